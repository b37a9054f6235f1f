/*
 * Prepares the data, size and place of a pick list, with a tick column when multiple is set, and
 * reads back the choice. tablaAltLista makes rows, structure and column definitions in one shared
 * column order; ensanchaAltLista then widens those definitions. The search and the reading of
 * ticks move through the table's records and return to where they began.
 */
#include "grid/LogicaAltLista.h"

#include <algorithm>

#include "core/Comandos.h"
#include "core/Globals.h"
#include "platform/runtime/Text.h"

TABLAALTLISTA tablaAltLista(const Array& items, const Value& columnas, bool multiple) {
  TABLAALTLISTA t;
  const bool varias = columnas.isArray();
  std::size_t ntextos = 1;
  // The first item decides the number of text columns: later items lose any extra texts, and
  // missing ones become "".
  if (varias && !items.empty() && items.at(1).isArray()) ntextos = items.at(1).asArray().size();
  const std::size_t offset = multiple ? 1 : 0;
  for (std::size_t i = 1; i <= items.size(); ++i) {
    Array fila = Array::ofSize(offset + ntextos);
    if (multiple) fila.at(1) = false;
    for (std::size_t j = 1; j <= ntextos; ++j) {
      Value v = varias ? (items.at(i).isArray() && j <= items.at(i).asArray().size() ? items.at(i).asArray().at(j) : Value(""))
                       : items.at(i);
      fila.at(j + offset) = v;
    }
    t.filas.add(fila);
  }
  if (multiple) {
    t.estructura.add(Array{"C1", "L", 1, 0});
    CLDLVCOLUMNA d;
    d.SIMBOLO = "C1";
    d.TIPO = 1;
    d.LONGITUD = 3;
    d.ALINEACION = 4;
    d.EDICION = 3;
    t.definiciones.push_back(d);
  }
  for (std::size_t j = 1; j <= ntextos; ++j) {
    // The tick column takes C1, so with multiple the texts start at C2.
    const std::string nombre = "C" + std::to_string(j + offset);
    int ancho = 0, alineacion = 2;
    if (varias) {
      const Value& par = j <= columnas.asArray().size() ? columnas.asArray().at(j) : Value();
      if (par.isArray() && par.asArray().size() >= 2) {
        ancho = static_cast<int>(par.asArray().at(1).toNumber());
        alineacion = static_cast<int>(par.asArray().at(2).toNumber());
      }
    } else {
      ancho = static_cast<int>(columnas.toNumber());
    }
    t.estructura.add(Array{nombre, "C", ancho, 0});
    CLDLVCOLUMNA d;
    d.SIMBOLO = nombre;
    d.TIPO = 2;
    d.LONGITUD = static_cast<std::uint32_t>(ancho);
    d.ALINEACION = alineacion;
    t.definiciones.push_back(d);
  }
  return t;
}

ALTURAALTLISTA alturaAltLista(int filas, int maxcly, int marco, bool multiple) {
  const int disponible = maxcly - (multiple ? 24 : 0);
  ALTURAALTLISTA a{20 * std::max(filas, kFilasMinimasAltLista) + marco, false};
  // Cuts the height to whole rows of 20: 30 rows, maxcly 400 and marco 4 need at least 604, so 19
  // rows fit and alto becomes 384.
  if (a.alto > disponible) {
    a.scroll = true;
    a.alto = ((disponible - marco) / 20) * 20 + marco;
  }
  return a;
}

void ensanchaAltLista(COLUMNASDLV& definiciones, const std::vector<int>& anchosTexto, int minimo) {
  int total = 0;
  for (std::size_t i = 0; i < definiciones.size(); ++i) {
    CLDLVCOLUMNA& d = definiciones[i];
    // The cell's text starts 3 pixels in and keeps as much free on its right.
    if (i < anchosTexto.size() && anchosTexto[i] > 0)
      d.LONGITUD = std::max(d.LONGITUD, static_cast<std::uint32_t>(anchosTexto[i] + 6));
    total += static_cast<int>(d.LONGITUD);
  }
  // The last column takes up the slack: widths 50 and 80 with minimo 200 make it 150.
  if (!definiciones.empty() && total < minimo) definiciones.back().LONGITUD += static_cast<std::uint32_t>(minimo - total);
}

std::pair<int, int> posicionAltLista(int x, int y, int ancho, int alto, int maxx, int maxcly, bool multiple) {
  const int disponible = maxcly - (multiple ? 24 : 0);
  const int izquierda = x + ancho <= maxx ? x : std::max(x - ancho, maxx - ancho);
  // Centred on y unless the lower half would not fit: y 300, alto 200 and 350 available give 150,
  // flush with the bottom.
  const int arriba = y + alto / 2 <= disponible ? y - alto / 2 : disponible - alto;
  return {izquierda, arriba};
}

long buscaTecleada(JTABLA& tabla, const std::string& campo, const std::string& tecla) {
  const long total = tabla.RECCOUNT();
  if (total == 0) return 0;
  const long inicio = tabla.EOF_() ? total : tabla.RECNO();
  const std::string buscado = Upper(Left(tecla, 1));
  const int pos = tabla.FIELDPOS(std::string_view(campo));
  long encontrado = 0;
  // Starts after the current record and wraps round: from 4 of 5 it tries 5, 1, 2, 3. The current
  // record itself is not tried, so 0 can also mean that it alone matches.
  for (long r = inicio % total + 1; r != inicio; r = r % total + 1) {
    tabla.GOTO(r);
    if (Left(tabla.FIELDGET(pos).toText(), 1) == buscado) {
      encontrado = r;
      break;
    }
  }
  // The cursor goes back even after a hit; moving to the returned record is up to the caller.
  tabla.GOTO(inicio);
  return encontrado;
}

// Field 1 must be the tick column, so the table has to come from tablaAltLista with multiple set.
// Record numbers equal item positions, as rows are added in item order.
Array marcadosAltLista(JTABLA& tabla) {
  Array r;
  const long actual = tabla.RECNO();
  for (long n = 1; n <= tabla.RECCOUNT(); ++n) {
    tabla.GOTO(n);
    if (tabla.FIELDGET(1).toLogic()) r.add(n);
  }
  tabla.GOTO(actual);
  return r;
}

Value resultadoAltLista(bool multiple) {
  // A list closed without data gives an empty array or 0, matching the kind of result the caller
  // expects.
  if (!GR_CONDATOS()) return multiple ? Value(Array{}) : Value(0);
  if (multiple) return GRESULTADO.clone();
  return GRESULTADO.at(1);
}
