// The run: every row read once from the suppliers into the data table, the
// page flow beside it and, at the end, the totals table.
//
// Data table, for n print columns (created anew for each run):
//   C1..Cn   character  the cells, by print position (InformeCeldas.h widths)
//   Ni       numeric 20 with column i's decimals, for each summed column i:
//            its running total after the row
//   DCON     memo       the row's control lines (ColumnaInforme.h)
//   SIDCON   logic      true on a control row, whose cells stay empty
// Totals table: CONCEPTO C 30 (heading), TOTAL C 30 (total, right-aligned to
// 20 and wider so that no total of many decimals is ever cut),
// DCON M, SIDCON L; one record per summed print column.

#include <algorithm>

#include "core/JServer.h"
#include "core/Mensajes.h"
#include "core/MensEspera.h"
#include "core/Numeros.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/Path.h"
#include "platform/runtime/Text.h"
#include "printing/InformeCeldas.h"
#include "printing/JImpReport.h"

namespace {

void creaTabla(const std::string& fichero, const std::vector<FieldDef>& campos) { DbfTable::create(fichero, campos); }

}  // namespace

std::string JIMPREPORT::campoQueFalta() const {
  if (!servidor_) return {};
  for (const COLUMNAINFORME& c : columnasImpresion_) {
    if (c.origen != "C" || servidor_->FIELDPOS(c.clave) > 0) continue;
    // A blank key names no field at all: not a field the table lacks.
    if (AllTrim(c.clave).empty())
      return "La columna " + AllTrim(c.descripcion) + " no nombra ningún campo: su clave está en blanco" +
             (diccionario_.empty() ? std::string() : " en el diccionario " + os::fileName(diccionario_));
    DbfTable* t = servidor_->dbfTable();
    const std::string tabla = t ? " " + os::fileName(t->FILESPEC()) : std::string();
    return "La columna " + AllTrim(c.descripcion) + " lee el campo " + AllTrim(c.clave) +
           ", que no existe en la tabla" + tabla;
  }
  return {};
}

bool JIMPREPORT::LCREAFICHERO() {
  // A column whose field the table lacks would fail at the first row.
  if (const std::string falta = campoQueFalta(); !falta.empty()) {
    MUESTRAERROR(owner_, falta);
    return false;
  }
  MENSESPERA(owner_, "Leyendo la información a imprimir ...", true, 0);
  tramos_ = {{"RG", 0}};
  hayTotales_ = false;
  std::size_t actual = 0;

  std::vector<FieldDef> campos;
  const int n = static_cast<int>(columnasImpresion_.size());
  for (int i = 1; i <= n; ++i)
    campos.push_back({"C" + std::to_string(i), 'C', anchoCampoCelda(columnasImpresion_[static_cast<std::size_t>(i - 1)]), 0});
  for (int i = 1; i <= n; ++i) {
    COLUMNAINFORME& c = columnasImpresion_[static_cast<std::size_t>(i - 1)];
    c.campoTotal = 0;
    c.total = 0;
    if (!c.suma) continue;
    campos.push_back({"N" + std::to_string(i), 'N', kAnchoTotalCorriente, std::clamp(c.decimales, 0, 15)});
    c.campoTotal = static_cast<int>(campos.size());
  }
  campos.push_back({"DCON", 'M', 10, 0});
  campos.push_back({"SIDCON", 'L', 1, 0});
  const int posDcon = n + 1 + static_cast<int>(std::count_if(columnasImpresion_.begin(), columnasImpresion_.end(),
                                                             [](const COLUMNAINFORME& c) { return c.suma; }));
  const int posSidcon = posDcon + 1;

  bool cancelado = false;
  try {
    creaTabla(ficheroDatos_, campos);
    JSERVER datos(ficheroDatos_);
    if (servidor_) MENSESPERATOTAL(static_cast<std::int32_t>(servidor_->ORDERKEYCOUNT()));
    // The server's field of each column, looked up once for the run.
    std::vector<int> posiciones(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i)
      if (servidor_ && columnasImpresion_[static_cast<std::size_t>(i)].origen == "C")
        posiciones[static_cast<std::size_t>(i)] = servidor_->FIELDPOS(columnasImpresion_[static_cast<std::size_t>(i)].clave);
    bool primero = true;
    long filasDatos = 0;
    std::int32_t llamadas = 0;
    for (;;) {
      if (MENSESPERACANCELADO()) {
        cancelado = true;
        break;
      }
      if (servidor_) MENSESPERAPOSICION(++llamadas);
      const Value respuesta = siguiente_(primero);
      primero = false;
      int codigo = static_cast<int>(respuesta.isArray() ? respuesta.asArray().at(1).toNumber() : respuesta.toNumber());
      if (codigo == 0) break;
      const bool acumula = codigo != 50;
      const bool aCero = codigo == 51;
      if (codigo == 50 || codigo == 51) codigo = 1;
      datos.APPEND();
      datos.FIELDPUT(posSidcon, Value(codigo == 2));
      if (codigo == 2) {
        const std::string texto = respuesta.isArray() && respuesta.asArray().size() >= 2
                                      ? respuesta.asArray().at(2).toText()
                                      : std::string();
        tramos_.push_back({Left(texto, 2), 1});
        tramos_.push_back({"RG", 0});
        actual = tramos_.size() - 1;
        datos.FIELDPUT(posDcon, Value(texto));
        continue;
      }
      tramos_[actual].cuenta++;
      ++filasDatos;
      for (int i = 1; i <= n; ++i) {
        COLUMNAINFORME& c = columnasImpresion_[static_cast<std::size_t>(i - 1)];
        const int pos = posiciones[static_cast<std::size_t>(i - 1)];
        const Value valor = c.origen == "C" && servidor_ ? (pos > 0 ? servidor_->FIELDGET(pos) : servidor_->FIELDGET(c.clave))
                            : valor_                     ? valor_(c.clave)
                                                         : Value();
        if ((c.tipo == "N" || c.tipo == "S") && c.campoTotal > 0) {
          if (aCero) c.total = 0;
          if (acumula) c.total += valor.toNumber();
          datos.FIELDPUT(c.campoTotal, Value(c.total));
        }
        const std::string celda = textoCelda(c, valor);
        if (!celda.empty()) datos.FIELDPUT(i, Value(celda));
      }
      if (conDcon_ && valor_) {
        const Value t = valor_("DCON");
        if (t.isText() && !t.asText().empty()) datos.FIELDPUT(posDcon, Value(COMPRUEBADCON(t.asText())));
      }
    }
    datos.CLOSE();

    // A run without data rows has nothing to total.
    const bool sumadas = std::any_of(columnasImpresion_.begin(), columnasImpresion_.end(),
                                     [](const COLUMNAINFORME& c) { return c.suma; });
    if (!cancelado && sumadas && filasDatos > 0) {
      creaTabla(ficheroTotales_, {{"CONCEPTO", 'C', 30, 0}, {"TOTAL", 'C', 30, 0}, {"DCON", 'M', 10, 0}, {"SIDCON", 'L', 1, 0}});
      JSERVER totales(ficheroTotales_);
      long registros = 0;
      for (const COLUMNAINFORME& c : columnasImpresion_) {
        if (c.campoTotal == 0) continue;
        totales.APPEND();
        totales.FIELDPUT(1, Value(c.cabecera));
        // Padded to 20, never cut: PadL would take the end of a longer total away.
        std::string total = CPNUMERO(Value(c.total), 0, c.decimales);
        if (Len(total) < 20) total = PadL(total, 20);
        totales.FIELDPUT(2, Value(total));
        ++registros;
      }
      totales.CLOSE();
      COLUMNAINFORME concepto, importe;
      concepto.cabecera = "Concepto";
      concepto.tipo = "C";
      concepto.ancho = 30;
      concepto.alineacion = "I";
      importe.cabecera = "Importe";
      importe.tipo = "C";
      importe.ancho = 20;
      importe.alineacion = "D";
      columnasTotales_ = {concepto, importe};
      tramosTotales_ = {{"RG", registros}};
      hayTotales_ = true;
    }
  } catch (...) {
    FINMENSESPERA();
    throw;
  }
  FINMENSESPERA();
  return !cancelado;
}
