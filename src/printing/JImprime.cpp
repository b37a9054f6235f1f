/*
 * Prints pages described as lists of order records on a grid of rows and columns. PRINTEREXPOSE
 * measures the grid on the first page, then asks the owner for each page's orders, and
 * IMPRIMEORDENES sends every valid one to the text, block, line, grid or picture method. Those
 * turn cells into device points through X and Y, where row 1 has the largest y, so text moves down
 * by subtracting. Text methods share one current font: PONFUENTE must run before anything is
 * measured, because anchoTexto uses whatever font is set.
 */
#include "printing/JImprime.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "controls/BibliotecaImagen.h"
#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/Texto.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Text.h"
#include "platform/ui/MulDiv.h"

namespace {

// Positions far off the page are pinned so that no conversion overflows.
long entero(double v) {
  // Written as a negated test so that NaN, which fails every comparison, is pinned here too
  // instead of reaching the cast.
  if (!(v > -1e9)) return -1000000000L;
  if (v > 1e9) return 1000000000L;
  return static_cast<long>(std::trunc(v));
}

// Infinite and NaN values count as no number, so the coordinates and counts read through it are
// finite.
std::optional<double> numeroOpcional(const Value& v) {
  if (!v.isNumber() || !std::isfinite(v.asNumber())) return std::nullopt;
  return v.asNumber();
}

// Anything outside 0 to 0xFFFFFFFF gives no colour rather than a wrapped one.
std::optional<std::uint32_t> colorDe(const Value& v) {
  const auto n = numeroOpcional(v);
  if (!n || *n < 0 || *n > 0xFFFFFFFF) return std::nullopt;
  return static_cast<std::uint32_t>(*n);
}

int enteroCorto(const Value& v, int siNo) {
  const auto n = numeroOpcional(v);
  return n ? static_cast<int>(std::clamp(*n, -1e6, 1e6)) : siNo;
}

// The text without its last character (by characters, not bytes).
std::string sinUltimo(const std::string& s) { return s.substr(0, utf8Offset(s, utf8Length(s) - 1)); }

// A run of four dots in a text marks where justified lines are filled with more dots, as between
// an entry and its amount.
constexpr const char* kCuatroPuntos = "....";

}  // namespace

// --- fonts -----------------------------------------------------------------

bool ESPECFUENTE::igual(const ESPECFUENTE& o) const {
  // A stock font number and a face name never match, even if the name is written as the same
  // digits.
  if (cara.isNumber() != o.cara.isNumber()) return false;
  if (cara.isNumber() ? cara.asNumber() != o.cara.asNumber() : cara.toText() != o.cara.toText()) return false;
  return puntos == o.puntos && negrita == o.negrita && cursiva == o.cursiva && subrayado == o.subrayado;
}

std::optional<ESPECFUENTE> ESPECFUENTE::de(const Value& v) {
  if (!v.isArray()) return std::nullopt;
  const Array& a = v.asArray();
  // Array positions count from 1: face, points, bold, italic, underline. A shorter list or an
  // unusable face gives no specification; a size that is not a number becomes 0.
  if (a.size() < 5) return std::nullopt;
  if (!a.at(1).isText() && !numeroOpcional(a.at(1))) return std::nullopt;
  ESPECFUENTE e;
  e.cara = a.at(1);
  e.puntos = numeroOpcional(a.at(2)).value_or(0);
  e.negrita = a.at(3).toLogic();
  e.cursiva = a.at(4).toLogic();
  e.subrayado = a.at(5).toLogic();
  return e;
}

// --- creation and the page loop ---------------------------------------------

JIMPRIME::JIMPRIME(PropietarioImpresion& propietario, const std::string& nombreTrabajo, ui::PrintDevice& dispositivo,
                   const Value& especFuente, double filas, double columnas)
    : PRINTER(nombreTrabajo, dispositivo), propietario_(&propietario) {
  // The grid divides the printable area by rows and columns.
  if (!(filas >= 1 && columnas >= 1 && filas < 1e6 && columnas < 1e6)) {
    invalida(kMensajeRejillaSinCeldas);
    return;
  }
  filas_ = static_cast<std::uint32_t>(filas);
  columnas_ = static_cast<std::uint32_t>(columnas);
  const auto espec = ESPECFUENTE::de(especFuente);
  // The first font gets number 1, the one PONFUENTE falls back to when an order has no usable
  // specification.
  NUEVAFUENTE(espec.value_or(ESPECFUENTE{Value(0), 0, false, false, false}));
}

// True asks for another page. The geometry is taken from the first page's area and kept for the
// rest of the job; BORRAGRAFICOS runs only after the last page, because earlier pages may still
// draw pictures by number.
bool JIMPRIME::PRINTEREXPOSE(const ui::PrintSize& area) {
  if (primeraPagina_) {
    CALCULAVARIABLES(area);
    primeraPagina_ = false;
  }
  const bool otra = IMPRIMEPAGINA();
  if (!otra) BORRAGRAFICOS();
  return otra;
}

void JIMPRIME::CALCULAVARIABLES(const ui::PrintSize& area) {
  // Whole units per cell, the remainder left unused: an area 4850 wide with 80 columns gives cells
  // of 60 and 50 units over.
  anchoCelda_ = static_cast<std::uint32_t>(std::max(0, area.width) / columnas_);
  altoCelda_ = static_cast<std::uint32_t>(std::max(0, area.height) / filas_);
  // Must come before SIZETEXT, so that the offsets are those of font 1. A "Z" 30 wide and 50 high
  // gives despX_ = 31 / 2 = 15 and despY_ = 17 / 2 = 8, the shift that keeps text off the cell's
  // edges.
  ponFuenteNumero(1);
  const ui::PrintSize z = SIZETEXT("Z");
  const int w = z.width + 1;
  int t = z.height / 3;
  if (t % 2 == 0) ++t;
  despY_ = static_cast<std::uint32_t>(std::max(0, t / 2));
  despX_ = static_cast<std::uint32_t>(std::max(0, w / 2));
}

bool JIMPRIME::IMPRIMEPAGINA() { return IMPRIMEORDENES(propietario_->ordenesPagina(selector_)); }

// Runs the orders in list order and returns false if one of them is kind 4, which marks the last
// page. Orders after a kind 4 are still printed, so its place in the list does not matter.
bool JIMPRIME::IMPRIMEORDENES(const Array& ordenes) {
  bool resultado = true;
  for (const Value& r : ordenes.items()) {
    if (!r.isArray()) continue;
    const Array& o = r.asArray();
    const std::size_t n = o.size();
    const auto tipo = n >= 1 ? numeroOpcional(o.at(1)) : std::nullopt;
    if (!tipo) continue;
    // A record must hold every element its kind lists, with numbers where
    // positions are read; otherwise it is skipped.
    auto numeros = [&](std::size_t desde, std::size_t hasta) {
      // Reads elements without checking the size, so each case tests n first.
      for (std::size_t i = desde; i <= hasta; ++i)
        if (!numeroOpcional(o.at(i))) return false;
      return true;
    };
    // A kind with a fraction becomes 0 and is skipped like an unknown one; 1.5 is not taken as 1.
    switch (static_cast<int>(*tipo == std::trunc(*tipo) ? *tipo : 0)) {
      case 1:
        if (n >= 7 && o.at(2).isText() && numeros(3, 5))
          IMPRIMETEXTO(o.at(2).asText(), o.at(3).asNumber(), o.at(4).asNumber(), o.at(5).asNumber(),
                       numeroOpcional(o.at(6)).value_or(2), o.at(7));
        break;
      case 2:
        if (n >= 6 && numeros(2, 6))
          IMPRIMEGRAFICO(o.at(2).asNumber(), o.at(3).asNumber(), o.at(4).asNumber(), o.at(5).asNumber(),
                         o.at(6).asNumber());
        break;
      case 3:
        if (n >= 8 && numeros(2, 5))
          IMPRIMELINEA(o.at(2).asNumber(), o.at(3).asNumber(), o.at(4).asNumber(), o.at(5).asNumber(),
                       colorDe(o.at(6)), enteroCorto(o.at(7), 0), enteroCorto(o.at(8), 1));
        break;
      case 4:
        // Without this mark on some page PRINTEREXPOSE would go on asking for pages.
        resultado = false;
        break;
      case 5:
        if (n >= 3)
          CUADRO(o.at(2).toText(), o.at(3).toText(), n > 3 ? colorDe(o.at(4)) : std::nullopt);
        break;
      case 6:
        if (n >= 8 && o.at(2).isText() && numeros(3, 5)) {
          const double presupuesto = numeroOpcional(o.at(8)).value_or(0);
          // With room for one line the text is cut to its width like a kind 1 order; from there up
          // it is wrapped.
          if (presupuesto <= 1)
            IMPRIMETEXTO(o.at(2).asText(), o.at(3).asNumber(), o.at(4).asNumber(), o.at(5).asNumber(),
                         numeroOpcional(o.at(6)).value_or(2), o.at(7));
          else
            IMPRIMEBLOQUE(o.at(2).asText(), o.at(3).asNumber(), o.at(4).asNumber(), o.at(5).asNumber(),
                          numeroOpcional(o.at(6)).value_or(2), o.at(7), presupuesto);
        }
        break;
      default:
        break;
    }
  }
  return resultado;
}

// --- coordinates --------------------------------------------------------------

double JIMPRIME::X(double n, int codigo) const {
  const double w = anchoCelda_;
  switch (codigo) {
    case 5: return w * n;
    case 2: return w * (n - 1) + anchoCelda_ / 2;
    case 6: return w * (n - 1) + despX_;
    default: return w * (n - 1);
  }
}

// Rows are counted from the top but y grows upwards. Code 1 is the row's top edge, 2 its middle, 6
// the text position, any other its bottom edge. With 66 rows of 100, row 1 has its top at 6600 and
// its bottom at 6500, and row 66 ends at 0.
double JIMPRIME::Y(double n, int codigo) const {
  const double h = altoCelda_;
  const double m = filas_ - n;
  switch (codigo) {
    case 1: return h * (m + 1);
    case 2: return h * m + altoCelda_ / 2;
    case 6: return h * m + despY_;
    default: return h * m;
  }
}

ui::PrintPoint JIMPRIME::PUNTO(double fila, int codigoFila, double columna, int codigoColumna) const {
  return {static_cast<int>(entero(X(columna, codigoColumna))), static_cast<int>(entero(Y(fila, codigoFila)))};
}

// --- fonts ----------------------------------------------------------------------

void JIMPRIME::NUEVAFUENTE(const ESPECFUENTE& espec) {
  ui::PrintFont f;
  if (espec.cara.isNumber()) {
    f.stock = static_cast<int>(std::clamp(espec.cara.asNumber(), -1.0, 1e6));
    // A stock number out of range takes the last stock font instead of indexing past the table.
    if (f.stock < 0 || f.stock >= ui::kStockPrintFonts) f.stock = ui::kStockPrintFonts - 1;
  } else {
    f.face = espec.cara.toText();
    const auto puntos = static_cast<std::int32_t>(std::clamp(std::trunc(espec.puntos), -1e6, 1e6));
    // Points become device units through the resolution: 12 points at 600 dots per inch give 12 *
    // 600 / 72 = 100, stored as -100.
    f.height = -ui::mulDiv(puntos, LOGPIXELSY(), 72);
  }
  f.bold = espec.negrita;
  f.italic = espec.cursiva;
  f.underline = espec.subrayado;
  fuentes_.push_back(f);
  especs_.push_back(espec);
}

void JIMPRIME::PONFUENTE(const Value& espec) {
  const auto e = ESPECFUENTE::de(espec);
  std::size_t elegida = 1;
  if (e) {
    // Font numbers start at 1, so 0 can mean not found. A specification met for the first time is
    // created once and reused by later orders.
    elegida = 0;
    for (std::size_t i = 0; i < especs_.size(); ++i)
      if (especs_[i].igual(*e)) {
        elegida = i + 1;
        break;
      }
    if (elegida == 0) {
      NUEVAFUENTE(*e);
      elegida = fuentes_.size();
    }
  }
  ponFuenteNumero(elegida);
}

void JIMPRIME::ponFuenteNumero(std::size_t n) {
  // Skips the device call when the font is already set, so fuenteActual_ must follow every FONT
  // call. Numbers outside the list leave the current font as it is.
  if (n == fuenteActual_ || n == 0 || n > fuentes_.size()) return;
  FONT(fuentes_[n - 1]);
  fuenteActual_ = n;
}

long JIMPRIME::anchoTexto(const std::string& texto) { return SIZETEXT(texto).width; }

// --- text ----------------------------------------------------------------------

void JIMPRIME::IMPRIMETEXTO(const std::string& texto, double fila, double columna, double celdas, double alineacion,
                            const Value& espec) {
  // No fonts means the constructor refused the grid.
  if (fuentes_.empty()) return;
  PONFUENTE(espec);
  const double ancho = static_cast<double>(anchoCelda_) * celdas;
  std::string t = RTrim(texto);
  while (utf8Length(t) > 1 && anchoTexto(t) > ancho) t = sinUltimo(t);
  IMPRIMEUNTEXTO(t, entero(Y(fila, 6)), entero(X(columna, 6)), ancho, static_cast<int>(alineacion));
}

// Places one line in a box that starts at x: 3 centres it, 1 sets it right, 4 justifies it, others
// start at the left. With x 100, a box of 600 and a text of 400, centred starts at 200 and right
// at 300. Trailing blanks go first, or they would push right and centred text to the left.
void JIMPRIME::IMPRIMEUNTEXTO(const std::string& texto, long y, long x, double ancho, int alineacion) {
  const std::string t = RTrim(texto);
  const long tw = anchoTexto(t);
  long inicio = x;
  switch (alineacion) {
    case 3: inicio = x + entero((ancho - tw) / 2); break;
    case 1: inicio = x + entero(ancho - tw); break;
    case 4: IMPRIMEJUSTIFICADO(t, y, x, ancho, tw); return;
    default: break;
  }
  TEXTPRINT(t, {static_cast<int>(inicio), static_cast<int>(y)});
}

// Widens a line to exactly ancho, first with dots where it has a run of four, then by spreading
// what is left between the words. tw must be the width of texto in the current font.
void JIMPRIME::IMPRIMEJUSTIFICADO(const std::string& texto, long y, long x, double ancho, long tw) {
  std::string t = texto;
  std::vector<std::string> palabras = DIVPALABRAS(t);
  if (palabras.empty()) return;
  const long w = entero(ancho);
  // One word has no gap to widen, and a line already full has nothing to share out. Beyond this
  // point there is at least one gap, so the division by k - 1 is valid.
  if (palabras.size() == 1 || w <= tw) {
    TEXTPRINT(t, {static_cast<int>(x), static_cast<int>(y)});
    return;
  }
  long extra = w - tw;
  if (const std::size_t p = t.find(kCuatroPuntos); p != std::string::npos) {
    const long punto = anchoTexto(".");
    // With a box of 1000, a text of 700 and dots 20 wide, 15 dots go in. The width and the words
    // are then taken again, because the word holding the dots has grown.
    const long d = punto > 0 ? extra / punto : 0;
    if (d > 0) {
      t = t.substr(0, p) + std::string(static_cast<std::size_t>(d), '.') + t.substr(p);
      extra = w - anchoTexto(t);
      palabras = DIVPALABRAS(t);
      if (palabras.size() == 1 || extra < 1) {
        TEXTPRINT(t, {static_cast<int>(x), static_cast<int>(y)});
        return;
      }
    }
  }
  const long k = static_cast<long>(palabras.size());
  // Whole units for each gap, with the remainder given one by one to the first gaps: 10 units over
  // 5 words make 4 gaps of 3, 3, 2 and 2.
  const long cada = extra / (k - 1);
  const long resto = extra % (k - 1);
  long pluma = x;
  for (long i = 1; i <= k; ++i) {
    const std::string pieza = palabras[i - 1] + (i < k ? " " : "");
    TEXTPRINT(pieza, {static_cast<int>(pluma), static_cast<int>(y)});
    pluma += anchoTexto(pieza) + cada + (i <= resto ? 1 : 0);
  }
}

// Splits at blanks but keeps the leading ones joined to the first word, so an indent survives
// wrapping and justifying: "  Total neto" gives "  Total" and "neto".
std::vector<std::string> JIMPRIME::DIVPALABRAS(const std::string& texto) {
  std::string t = texto;
  std::size_t blancos = 0;
  if (!t.empty() && t[0] == ' ') {
    while (blancos < t.size() && t[blancos] == ' ') ++blancos;
    if (blancos == t.size()) blancos = 0;  // only blanks: kept whole
    else t = t.substr(blancos);
  }
  std::vector<std::string> palabras;
  const Array partes = ADIVPALABRAS(t, " ");
  for (const Value& v : partes.items()) palabras.push_back(v.toText());
  if (!palabras.empty() && blancos > 0) palabras[0] = std::string(blancos, ' ') + palabras[0];
  return palabras;
}

// Wraps one paragraph into lines no wider than ancho, prints at most presupuesto of them from y
// down, and returns how many lines it takes. An empty paragraph returns 1 and so leaves a blank
// line.
long JIMPRIME::IMPRIMEFRASE(const std::string& parrafo, long y, long x, double ancho, int alineacion,
                            long presupuesto) {
  const long sp = anchoTexto(" ");
  std::vector<std::string> palabras = DIVPALABRAS(StrTran(parrafo, "\t", "        "));
  if (palabras.empty()) return 1;
  std::vector<std::size_t> cortes;
  long acumulado = 0;
  for (std::size_t i = 0; i < palabras.size(); ++i) {
    long ww = anchoTexto(palabras[i]);
    if (ww > ancho) {
      std::string cabe = palabras[i];
      while (ww > ancho) {
        // Also ends the cutting loop, and keeps sinUltimo from getting an empty text. The whole
        // paragraph is left out but still counts as one line.
        if (utf8Length(cabe) <= 1) return 1;  // not even one character fits
        cabe = sinUltimo(cabe);
        ww = anchoTexto(cabe);
      }
      // The part that did not fit becomes the next word, which the loop then visits and may cut
      // again. It is copied out before the word is overwritten with its shortened form.
      palabras.insert(palabras.begin() + static_cast<long>(i) + 1, palabras[i].substr(cabe.size()));
      palabras[i] = cabe;
    }
    // cortes holds the index of the first word after each line. With a width of 100, a blank of 5
    // and words of 40, 30 and 35, the first two take 75 and the third would reach 115, so the cut
    // is 2. Words are at most ancho wide by now, so a line holds at least one.
    if (acumulado + (acumulado > 0 ? sp : 0) + ww > ancho) {
      cortes.push_back(i);  // the line ends with word i (0-based i - 1)
      acumulado = 0;
    }
    acumulado += ww + (acumulado > 0 ? sp : 0);
  }
  cortes.push_back(palabras.size());
  // Lines beyond the budget are dropped without notice.
  const long lineas = std::min<long>(static_cast<long>(cortes.size()), presupuesto);
  const long paso = static_cast<long>(altoCelda_) + static_cast<long>(despY_);
  std::size_t desde = 0;
  for (long l = 1; l <= lineas; ++l) {
    std::string linea;
    for (std::size_t i = desde; i < cortes[l - 1]; ++i) linea += (i > desde ? " " : "") + palabras[i];
    desde = cortes[l - 1];
    int al = alineacion;
    // The last line of a justified paragraph goes to the left, or a few words would be stretched
    // across the box; with a run of dots it is still filled. When the budget cuts the paragraph,
    // the last line printed counts as the last.
    if (al == 4 && l == lineas && linea.find(kCuatroPuntos) == std::string::npos) al = 2;
    IMPRIMEUNTEXTO(linea, y, x, ancho, al);
    // The next line would fall below y 0. The count returned still includes the lines not printed,
    // so the same test in IMPRIMEBLOQUE stops the block as well.
    if (paso > y) break;
    y -= paso;
  }
  return lineas;
}

// Prints the paragraphs of a text one under another, all sharing one budget of lines.
void JIMPRIME::IMPRIMEBLOQUE(const std::string& texto, double fila, double columna, double celdas,
                             double alineacion, const Value& espec, double presupuestoInicial) {
  if (fuentes_.empty()) return;
  PONFUENTE(espec);
  const double ancho = static_cast<double>(anchoCelda_) * celdas;
  long y = entero(Y(fila, 6));
  const long x = entero(X(columna, 6));
  long presupuesto = entero(presupuestoInicial);
  const long paso = static_cast<long>(altoCelda_) + static_cast<long>(despY_);
  const Array parrafos = ADIVPALABRAS(texto, "\r\n");
  for (const Value& p : parrafos.items()) {
    const long usadas = IMPRIMEFRASE(p.toText(), y, x, ancho, static_cast<int>(alineacion), presupuesto);
    presupuesto -= usadas;
    if (presupuesto <= 0) break;
    const long salto = usadas * paso;
    if (salto > y) break;
    y -= salto;
  }
}

// --- lines and the layout grid ------------------------------------------------

void JIMPRIME::LINEA(ui::PrintPoint p1, ui::PrintPoint p2, std::optional<std::uint32_t> color, int estilo,
                     int grosor) {
  DRAW(LINEOBJECT{p1, p2, ui::PrintPen{color, estilo, grosor}});
}

void JIMPRIME::IMPRIMELINEA(double fila1, double columna1, double fila2, double columna2,
                            std::optional<std::uint32_t> color, int estilo, int grosor) {
  // Runs along the bottom edge of a row and the left edge of a column, so reaching the right edge
  // of column 80 takes column 81.
  LINEA(PUNTO(fila1, 3, columna1, 4), PUNTO(fila2, 3, columna2, 4), color, estilo, grosor);
}

void JIMPRIME::CUADRO(const std::string& lugaresFilas, const std::string& lugaresColumnas,
                      std::optional<std::uint32_t> color) {
  const double nf = filas_, nc = columnas_;
  for (std::uint32_t i = 1; i <= filas_; ++i) LINEA(PUNTO(i, 3, 1, 4), PUNTO(i, 3, nc, 5), color, 1, 1);
  // The loops draw the bottom edge of each row and the right edge of each column, so the top of
  // row 1 and the left of column 1 are drawn apart.
  LINEA(PUNTO(1, 1, 1, 4), PUNTO(1, 1, nc, 5), color, 1, 1);
  for (std::uint32_t j = 1; j <= columnas_; ++j) LINEA(PUNTO(1, 1, j, 5), PUNTO(nf, 3, j, 5), color, 1, 1);
  LINEA(PUNTO(1, 1, 1, 4), PUNTO(nf, 3, 1, 4), color, 1, 1);
  const long mc = columnas_ / 2, mf = filas_ / 2;
  for (char lugar : lugaresColumnas) {
    long fila = 0;
    if (lugar == 'A') fila = 1;
    else if (lugar == 'C') fila = mf;
    else if (lugar == 'D') fila = static_cast<long>(filas_) - 1;
    else continue;
    // The first two, middle two and last two columns are left free for the row numbers. The count
    // is made signed before subtracting, so a grid of one column gives an empty loop rather than a
    // wrapped limit.
    for (long l = 3; l <= static_cast<long>(columnas_) - 2; ++l) {
      if (l == mc || l == mc + 1) continue;
      // Digits are stacked, tens above units: column 27 prints 2 in one row and 7 in the row
      // below.
      if (l >= 10) IMPRIMETEXTO(std::to_string(l / 10), fila, l, 1, 2);
      IMPRIMETEXTO(std::to_string(l % 10), fila + 1, l, 1, 2);
    }
  }
  for (char lugar : lugaresFilas) {
    long columna = 0;
    if (lugar == 'I') columna = 1;
    else if (lugar == 'C') columna = mc;
    else if (lugar == 'D') columna = static_cast<long>(columnas_) - 1;
    else continue;
    for (long m = 3; m <= static_cast<long>(filas_) - 2; ++m) {
      if (m == mf || m == mf + 1) continue;
      if (m >= 10) IMPRIMETEXTO(std::to_string(m / 10), m, columna, 1, 2);
      IMPRIMETEXTO(std::to_string(m % 10), m, columna + 1, 1, 2);
    }
  }
}

// --- pictures --------------------------------------------------------------------

int JIMPRIME::LEEGRAFICO(const std::string& fichero) {
  const std::string ruta = CONVIERTEIMG2BMP(fichero);
  if (ruta.empty()) return 0;
  auto imagen = QOZREADBMPFILE2DIB(ruta);
  if (!imagen) return 0;
  graficos_.push_back(imagen->paraDispositivo());
  return static_cast<int>(graficos_.size());
}

void JIMPRIME::IMPRIMEGRAFICO(double numeroOpcional, double fila, double columna, double alto, double ancho) {
  // Rejects NaN, 0 and numbers past the list, so an order for a picture that failed to load draws
  // nothing. The parameter hides the helper numeroOpcional inside this method.
  if (!(numeroOpcional >= 1 && numeroOpcional <= static_cast<double>(graficos_.size()))) return;
  const auto& imagen = graficos_[static_cast<std::size_t>(numeroOpcional) - 1];
  const long x = entero(X(columna, 4));
  // fila is the picture's lowest row. For row 10 and a height of 4 this is the bottom edge of row
  // 6, which is the top edge of row 7, so the picture's box is rows 7 to 10.
  const long y = entero(Y(fila - alto, 3));
  const long w = entero(ancho * anchoCelda_);
  const long h = entero(alto * altoCelda_);
  DRAWPICTURE(imagen, {static_cast<int>(x), static_cast<int>(y)}, static_cast<int>(w),
              static_cast<int>(h));
}

// Gives the path of a BMP with the picture, the file itself if it is one already, or an empty text
// when there is none to print, which LEEGRAFICO turns into 0.
std::string CONVIERTEIMG2BMP(const std::string& fichero) {
  const DATOSFICHERO datos(fichero);
  if (datos.SIZE == 0) return "";
  if (datos.EXTENSION == "BMP") return fichero;
  // Other picture kinds go through the image library; with none attached
  // (the default) they are not printed. The scratch BMP stays.
  static const char* const kOtras[] = {"PNG", "JPG", "TIF", "PCT", "DIB", "TGA", "PCX"};
  if (std::find(std::begin(kOtras), std::end(kOtras), datos.EXTENSION) == std::end(kOtras)) return "";
  const auto leida = ZDIBLEEPTR(fichero);
  if (!leida || leida->imagen == 0) return "";
  const std::string nombre = FICHEROTEMPORAL(GDIRTEMPORAL, "BMP");
  // Saved before it is released, because the handle is of no use afterwards.
  HLIBIMAGEN().IMGGRABABMP(leida->imagen, nombre);
  HLIBIMAGEN().IMGLIBERA(leida->imagen);
  return nombre;
}
