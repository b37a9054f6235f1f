/*
 * Lays out and draws a report table page by page. CALCULAVARIABLES fixes the line and column
 * geometry, then CALCULAPAGINAS turns the flow list into hojas_, which holds for each page the
 * records it consumes and the lines it fills. Printing keeps no page start of its own:
 * IMPRIMEREGISTROS and saltaPagina both move the table on by the page's record count, so pages
 * must be taken in order and the table must stand where the last one left it. Headings changed by
 * control rows are written into columnas_, where IMPRIMETITULOS reads them.
 */
#include "printing/JImpReportPrinter.h"

#include <algorithm>

#include "core/Numeros.h"
#include "platform/dbf/DataServer.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"
#include "printing/InformeCeldas.h"

namespace {

// The text without its last character (UTF-8).
void quitaUltimo(std::string& s) {
  std::size_t n = s.size();
  while (n > 0) {
    --n;
    // Bytes of the form 10xxxxxx continue a character, so the walk back stops at its first byte:
    // for "añ" (61 C3 B1) it passes B1, stops at C3 and leaves "a".
    if ((static_cast<unsigned char>(s[n]) & 0xC0) != 0x80) break;
  }
  s.resize(n);
}

// True for exactly one UTF-8 character, whatever its byte count. The cutting loop of
// IMPRIMECOLUMNA stops there, so it ends even in a column too narrow for one character.
bool unCaracter(const std::string& s) {
  if (s.empty()) return false;
  std::size_t i = 1;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i == s.size();
}

bool esNumerica(const COLUMNAINFORME& c) { return c.tipo == "N" || c.tipo == "S"; }

}  // namespace

JIMPREPORTPRINTER::JIMPREPORTPRINTER(const AjustesImpresion& ajustes, ui::PrintDevice& dispositivo,
                                     std::vector<COLUMNAINFORME> columnas, std::vector<TRAMOIMPRESION> tramos,
                                     DataServer& tabla, bool conLineas, bool marcoCompleto)
    : IMPRESORAPAGINAS(ajustes, dispositivo),
      columnas_(std::move(columnas)),
      tramos_(std::move(tramos)),
      tabla_(&tabla),
      conLineas_(conLineas),
      marcoCompleto_(marcoCompleto) {
  // Read from the member, because the parameter has already been moved from.
  conTotales_ = std::any_of(columnas_.begin(), columnas_.end(), [](const COLUMNAINFORME& c) { return c.campoTotal > 0; });
  posDcon_ = tabla_->FIELDPOS("DCON");
  posSidcon_ = tabla_->FIELDPOS("SIDCON");
}

// With the pointer null, saltaPagina and IMPRIMEREGISTROS return at once, so a late call cannot
// reach a table its opener has closed.
void JIMPREPORTPRINTER::alTerminar() { tabla_ = nullptr; }

bool JIMPREPORTPRINTER::CALCULAVARIABLES() {
  const POSICIONIMPRESION& registros = ajustes_.posicion(5);
  lineaCabecera_ = registros.fila + 1;
  lineasRegistro_ = lineasPagina_ - 4 - lineaCabecera_;
  geometria_.clear();
  // Each column has mediaSeparacion_ on both sides and one unit for its rule. With a half gap of 3
  // and widths 50 and 30, the columns start at 4 and 61, their left rules (XD) fall at 0 and 57,
  // and the table is 95 wide.
  int x = mediaSeparacion_ + 1;
  for (const COLUMNAINFORME& c : columnas_) {
    const int ancho = (c.tipo == "N" ? anchoDigito_ : anchoLetra_) * std::max(c.ancho, 0);
    geometria_.push_back({x, ancho});
    x += ancho + 2 * mediaSeparacion_ + 1;
  }
  anchoTabla_ = x - mediaSeparacion_;
  switch (registros.horizontal) {
    case 'I': izquierda_ = registros.margen + 5; break;
    case 'C': izquierda_ = (anchoPagina_ - anchoTabla_) / 2; break;
    case 'D': izquierda_ = anchoPagina_ - anchoTabla_ - (registros.margen + 5); break;
    default: izquierda_ = 0;
  }
  // A table wider than the page would get a negative start when centred or set right; from 0, the
  // width check below sees its real right edge.
  izquierda_ = std::max(izquierda_, 0);
  if (lineasRegistro_ < 1) {
    // The heading's line is the records' row + 1, so row 0 leaves the most.
    sinLineasParaRegistros(lineasPagina_ - 4 - 1);
    return false;
  }
  // The frame's right rule, the last thing to the right, must be on the page.
  if (izquierda_ + anchoTabla_ > anchoPagina_) {
    demasiadoAncho(izquierda_ + anchoTabla_);
    return false;
  }
  // Runs only after the checks above: CALCULAPAGINAS2 divides by lineasRegistro_, which must be at
  // least 1.
  CALCULAPAGINAS();
  return true;
}

void JIMPREPORTPRINTER::CALCULAPAGINAS() {
  hojas_.clear();
  std::size_t primero = 0;
  for (std::size_t i = 0; i < tramos_.size(); ++i) {
    if (tramos_[i].codigo != "SP") continue;
    // The "SP" entry itself is included, so its record is consumed by the page it ends. A list
    // that ends in "SP" gets no blank page after it.
    CALCULAPAGINAS1(primero, i);
    primero = i + 1;
  }
  if (primero < tramos_.size()) CALCULAPAGINAS1(primero, tramos_.size() - 1);
  // A flow list always makes a page; an empty one still prints its titles.
  if (hojas_.empty()) hojas_.push_back({});
  paginas_ = static_cast<int>(hojas_.size());
}

// Opens a page and fills it with the entries from primero to ultimo, both included. Codes other
// than "RG" and "LI" consume one record and no line, so they fit even on a full page.
void JIMPREPORTPRINTER::CALCULAPAGINAS1(std::size_t primero, std::size_t ultimo) {
  hojas_.push_back({});
  for (std::size_t i = primero; i <= ultimo; ++i) {
    const TRAMOIMPRESION& t = tramos_[i];
    if (t.codigo == "RG") CALCULAPAGINAS2(t.cuenta);
    else if (t.codigo == "LI") CALCULAPAGINAS2(1);
    else hojas_.back().registros++;
  }
}

// Spreads n records of one line each over the current page and as many new ones as needed. With 50
// lines a page and 45 used, n = 120 puts 5 here, then two full pages and one of 15. The reference
// to the last page must not be used after the push_back calls, which may move the vector.
void JIMPREPORTPRINTER::CALCULAPAGINAS2(long n) {
  HOJAIMPRESION& ultima = hojas_.back();
  const long libres = lineasRegistro_ - ultima.lineas;
  if (n <= libres) {
    ultima.lineas += static_cast<int>(n);
    ultima.registros += n;
    return;
  }
  ultima.lineas += static_cast<int>(libres);
  ultima.registros += libres;
  const long resto = n - libres;
  for (long k = resto / lineasRegistro_; k > 0; --k) hojas_.push_back({lineasRegistro_, lineasRegistro_});
  if (const long r = resto % lineasRegistro_; r > 0) hojas_.push_back({r, static_cast<int>(r)});
}

// A page left out must still consume its records, or the next printed page would start with them.
void JIMPREPORTPRINTER::saltaPagina(int p) {
  if (!tabla_ || p < 1 || p > paginas_) return;
  const long registros = hojas_[static_cast<std::size_t>(p - 1)].registros;
  if (registros > 0) tabla_->SKIP(registros);
}

void JIMPREPORTPRINTER::IMPRIMEREGISTROS() {
  if (!tabla_) return;
  const HOJAIMPRESION& hoja = hojas_.at(static_cast<std::size_t>(pagina_ - 1));
  const int n = static_cast<int>(columnas_.size());
  int linea = 0;
  // Record number of the page's last data row, which holds the running totals to print; 0 when the
  // page has control rows only.
  long ultimoDato = 0;
  std::vector<COLUMNAINFORME> fila;
  for (long r = 0; r < hoja.registros && !tabla_->EOF_(); ++r) {
    const std::vector<LINEADCON> dcon =
        posDcon_ > 0 ? LEEDCON(tabla_->FIELDGET(posDcon_).toText()) : std::vector<LINEADCON>{};
    const bool control = posSidcon_ > 0 && tabla_->FIELDGET(posSidcon_).toLogic();
    if (control) {
      for (const LINEADCON& e : dcon) {
        if (e.codigo == "CA") {
          if (e.columna >= 1 && e.columna <= n) columnas_[static_cast<std::size_t>(e.columna - 1)].cabecera = e.texto;
        } else if (e.codigo == "LI") {
          ++linea;
          // Here the column number of the entry carries the pen style of a rule through the middle
          // of the line; 999 leaves the line blank.
          if (e.columna != 999) {
            const int y = (YS(lineaCabecera_ + linea) + YI(lineaCabecera_ + linea)) / 2;
            DRAW({{izquierda_ + 1, y}, {izquierda_ + anchoTabla_, y}, {std::nullopt, e.columna, 2}});
          }
        }
      }
    } else {
      ++linea;
      ultimoDato = tabla_->RECNO();
      const bool cambia = !dcon.empty();
      // Row changes go to a copy, so alignment and margin return to the column's own on the next
      // row, while a "CA" heading stays in columnas_.
      if (cambia) fila = columnas_;
      std::vector<COLUMNAINFORME>& cols = cambia ? fila : columnas_;
      bool resalte = false;
      for (const LINEADCON& e : dcon) {
        const bool enRango = e.columna >= 1 && e.columna <= n;
        COLUMNAINFORME* c = enRango ? &cols[static_cast<std::size_t>(e.columna - 1)] : nullptr;
        if (e.codigo == "AI" || e.codigo == "AD" || e.codigo == "AC") {
          if (c) c->alineacion = e.codigo.substr(1);
        } else if (e.codigo == "MT") {
          if (c) c->margen = static_cast<int>(Val(e.texto));
        } else if (e.codigo == "NE") {
          resalte = true;
          // Chosen before the cells are printed, because IMPRIMECOLUMNA measures with the current
          // font; font 3 comes back after the row.
          seleccionaFuente(4);
        } else if (e.codigo == "LE") {
          LINEAH(YS(lineaCabecera_ + linea), e.columna, 1);
        } else if (e.codigo == "LD") {
          LINEAH(YI(lineaCabecera_ + linea), e.columna, 1);
        }
      }
      for (int j = 1; j <= n; ++j) {
        const COLUMNAINFORME& c = cols[static_cast<std::size_t>(j - 1)];
        IMPRIMECOLUMNA(tabla_->FIELDGET(j).toText(), lineaCabecera_ + linea, j, c.alineacion, c.margen, true);
      }
      if (cambia && resalte) seleccionaFuente(3);
    }
    if (cancelado()) return;
    tabla_->SKIP(1);
  }
  if (conTotales_ && ultimoDato > 0) lineaTotales(ultimoDato, hoja.lineas);
}

// Prints the totals one line below the frame, reading them from the last data row, and then puts
// the table back where it was so the next page goes on from there.
void JIMPREPORTPRINTER::lineaTotales(long ultimoDato, int lineasUsadas) {
  const long actual = tabla_->EOF_() ? 0 : tabla_->RECNO();
  tabla_->GOTO(ultimoDato);
  const int fondo = marcoCompleto_ ? lineasRegistro_ : lineasUsadas;
  for (std::size_t j = 0; j < columnas_.size(); ++j) {
    const COLUMNAINFORME& c = columnas_[j];
    if (c.campoTotal <= 0) continue;
    const double valor = tabla_->FIELDGET(c.campoTotal).toNumber();
    std::string texto;
    if (c.tipo == "S") {
      texto = PONDEC(valor, static_cast<unsigned>(std::max(c.decimales, 0)));
    } else {
      COLUMNAINFORME numero = c;
      numero.tipo = "N";
      texto = textoCelda(numero, Value(valor));
    }
    IMPRIMECOLUMNA(texto, lineaCabecera_ + fondo + 1, static_cast<int>(j + 1), c.alineacion, 0, true);
  }
  // Past the end there is no record number to return to, so the end is reached again by stepping
  // beyond the last record.
  if (actual == 0) {
    tabla_->GOBOTTOM();
    tabla_->SKIP(1);
  } else {
    tabla_->GOTO(actual);
  }
}

// Type and width come from columnas_, but alignment and margin are passed in because a row may
// change them. The margin is added as blanks on the aligned side after the trim, which would
// otherwise remove it on the right; centred text ignores it.
void JIMPREPORTPRINTER::IMPRIMECOLUMNA(std::string texto, int linea, int columna, const std::string& alineacion,
                                       int margen, bool importe) {
  texto = RTrim(texto);
  if (margen > 0) {
    if (alineacion == "I") texto = std::string(static_cast<std::size_t>(margen), ' ') + texto;
    else if (alineacion == "D") texto += std::string(static_cast<std::size_t>(margen), ' ');
  }
  if (texto.empty()) return;
  const COLUMNAINFORME& c = columnas_[static_cast<std::size_t>(columna - 1)];
  const int ancho = this->ancho(columna);
  int medida = mide(texto).width;
  if (importe && medida > ancho && esNumerica(c)) {
    // A cut number would read as another number.
    texto.assign(static_cast<std::size_t>(std::max(c.ancho, 1)), '*');
    medida = mide(texto).width;
  }
  // Also cuts the asterisks, since c.ancho of them can be wider than the column.
  while (medida > ancho && !unCaracter(texto)) {
    quitaUltimo(texto);
    medida = mide(texto).width;
  }
  int x = 0;
  if (alineacion == "C") x = X(columna) + (ancho - medida) / 2;
  else if (alineacion == "I") x = X(columna);
  else if (alineacion == "D") x = X(columna) + ancho - medida;
  TEXTPRINT(texto, {izquierda_ + x, Y(linea)});
}

// Headings are printed with importe false, so one too long for a numeric column is cut like text
// and not starred.
void JIMPREPORTPRINTER::IMPRIMETITULOS() {
  imprimeTitulosComunes();
  if (cancelado()) return;
  const int n = static_cast<int>(columnas_.size());
  for (int j = 1; j <= n; ++j)
    IMPRIMECOLUMNA(columnas_[static_cast<std::size_t>(j - 1)].cabecera, lineaCabecera_, j, "C", 0, false);
  if (cancelado()) return;
  const int fondo = marcoCompleto_ ? lineasRegistro_ : hojas_.at(static_cast<std::size_t>(pagina_ - 1)).lineas;
  LINEAH(YS(lineaCabecera_), 0, 2);
  LINEAH(YI(lineaCabecera_), 0, 2);
  // Stops one line short, because the frame's thicker bottom rule closes the last line.
  if (conLineas_)
    for (int k = 1; k <= fondo - 1; ++k) LINEAH(YI(lineaCabecera_ + k), 0, 1);
  LINEAH(YI(lineaCabecera_ + fondo), 0, 2);
  const int arriba = YS(lineaCabecera_), pie = YI(lineaCabecera_ + fondo);
  // Draws the rule to the left of each column, the first one thicker as the frame's edge; the
  // right edge follows separately at anchoTabla_.
  for (int j = 1; j <= n; ++j) LINEAV(XD(j), arriba, pie, 0, j == 1 ? 2 : 1);
  LINEAV(anchoTabla_, arriba, pie, 0, 2);
}

void JIMPREPORTPRINTER::LINEAH(int y, int estilo, int grosor) {
  DRAW({{izquierda_ + 1, y}, {izquierda_ + anchoTabla_, y}, {std::nullopt, estilo, grosor}});
}

void JIMPREPORTPRINTER::LINEAV(int x, int y1, int y2, int estilo, int grosor) {
  DRAW({{izquierda_ + x, y1}, {izquierda_ + x, y2}, {std::nullopt, estilo, grosor}});
}
