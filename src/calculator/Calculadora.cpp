/*
 * Holds a running calculation as pairs of text and double (CIMPORTE with NIMPORTE, CTOTAL with
 * NTOTAL) plus the pending COPERACION. Which texts are empty tells the state, while the doubles
 * feed the arithmetic. CALCULA takes the entry, updates the pairs, adds tape rows and ends in
 * PONBIEN, which sets the labels and tells the view. The last tape row mirrors the state, so
 * ponEstado can resume a saved calculation from it.
 */
#include "calculator/Calculadora.h"

#include <cmath>

#include "calculator/NumerosCalculadora.h"
#include "core/Monedas.h"
#include "platform/runtime/Text.h"

namespace {

Array estructuraTape() {
  return Array{Array{Value("OPERACION"), Value("C"), Value(5.0), Value(0.0)},
               Array{Value("IMPORTE"), Value("C"), Value(20.0), Value(0.0)},
               Array{Value("TOTAL"), Value("C"), Value(20.0), Value(0.0)}};
}

bool contiene(const std::string& s, std::string_view parte) { return s.find(parte) != std::string::npos; }

}  // namespace

// A null view is replaced by the member sinVista_, so vista_ can be called without a null test.
Calculadora::Calculadora(VistaCalculadora* vista) : vista_(vista ? vista : &sinVista_) { nuevoTape(); }

void Calculadora::ponVista(VistaCalculadora* vista) { vista_ = vista ? vista : &sinVista_; }

void Calculadora::nuevoTape() {
  tape_.PONSTRU(estructuraTape());
  for (long i = 0; i < kFilasBlancas; ++i) filaBlanca();
}

void Calculadora::filaBlanca() { tape_.APPEND(); }

// Reads through DATA, so the table's current row stays put. Rows and fields count from 1 here, and
// an unknown name has position 0.
std::string Calculadora::campo(long fila, std::string_view nombre) const {
  const int pos = tape_.FIELDPOS(nombre);
  if (fila < 1 || fila > tape_.RECCOUNT() || pos == 0) return {};
  const Array& r = tape_.DATA().at(static_cast<std::size_t>(fila)).asArray();
  return static_cast<std::size_t>(pos) <= r.size() ? r.at(static_cast<std::size_t>(pos)).toText() : std::string();
}

// --- entry line -----------------------------------------------------------------

void Calculadora::enfocarEntrada() { vista_->enfocar(kIdEntrada); }

void Calculadora::resetEntrada() {
  ENTRADA.RESET();
  enfocarEntrada();
}

void Calculadora::hardResetEntrada() {
  ENTRADA.HARDRESET();
  enfocarEntrada();
}

// --- numbers ----------------------------------------------------------------------

int Calculadora::decimalesFijos() const {
  return NDECIMALES >= 0 && NDECIMALES <= kMaxDecimales ? NDECIMALES : -1;
}

// Anything within 0.00000001 of zero counts as zero, and so does a NaN because the test is
// negated. An empty entry and a typed 0 therefore act alike in CALCULA.
bool Calculadora::ESCERO(double n) { return !(std::fabs(n) > 0.00000001); }

std::string Calculadora::VAL2STR(double n) const {
  std::string s;
  const int dec = decimalesFijos();
  if (dec >= 0) {
    s = Left(LTrim(numeroEnTexto(n, dec, 18)), 18);
  } else {
    // Floating decimals: 12,500000000000 is trimmed to 12,5, and 3,000000000000 loses its zeros
    // and then its decimal sign.
    s = LTrim(numeroEnTexto(n, 12, 28));
    const std::string signo = signoDecimal();
    if (contiene(s, signo)) {
      // The binary noise of a sum such as 2 + 0,000000000001 shows as a last 1.
      if (Right(s, 8) == "00000001") s = Left(s, static_cast<long>(Len(s)) - 8);
      while (!s.empty() && s.back() == '0') s.pop_back();
      if (s.ends_with(signo)) s.resize(s.size() - signo.size());
      // Cutting at 18 characters may only lose decimals. When the sign lies further right the cut
      // would drop whole digits, so the text becomes empty instead.
      if (Len(s) > 18) s = contiene(Left(s, 18), signo) ? Left(s, 18) : std::string();
    }
  }
  return contiene(s, "*") ? std::string() : s;
}

// --- CALCULA ------------------------------------------------------------------------

void Calculadora::filaOperacion(const std::string& w) {
  // Reads the state members, so callers update them first. With a percentage, w is the amount it
  // came to and takes the TOTAL column: 200 + 10 % writes 20 here, and the 220 follows in the
  // result row.
  tape_.APPEND();
  tape_.SYMFIELDPUT("IMPORTE", CIMPORTE);
  tape_.SYMFIELDPUT("TOTAL", w.empty() ? CTOTAL : w);
  tape_.SYMFIELDPUT("OPERACION", COPERACION);
}

// Moves the total into CIMPORTE and empties CTOTAL and COPERACION, which is the result state.
// NIMPORTE is read back from the text, so a following operation starts from the rounded figure.
// NTOTAL keeps the result for MEMORIA.
void Calculadora::filaResultado() {
  tape_.APPEND();
  tape_.SYMFIELDPUT("IMPORTE", CTOTAL);
  tape_.SYMFIELDPUT("TOTAL", std::string());
  tape_.SYMFIELDPUT("OPERACION", std::string());
  COPERACION.clear();
  CIMPORTE = CTOTAL;
  CTOTAL.clear();
  NIMPORTE = textoEnNumero(CIMPORTE);
}

// For 5 + 3 = the "+" finds nothing pending and writes row + 5 5; the "=" then finds "+" pending,
// computes 8, writes = 3 8 and a result row with 8.
void Calculadora::CALCULA(std::string_view opVista) {
  const std::string op(opVista);
  // The branch that replaces the pending operation writes to the current row, which must be the
  // last.
  tape_.GOBOTTOM();
  // The operand is rounded to the calculator's decimals before it counts.
  const std::string L = VAL2STR(textoEnNumero(ENTRADA.texto()));
  // Taken from the rounded text, so the figure used equals the one on the tape.
  const double E = textoEnNumero(L);
  const bool Z = ESCERO(E);
  const bool cierra = op == "=" || op == "%" || op == "I";
  bool resultado = false;
  std::string W;

  if (COPERACION.empty()) {
    // Nothing to work on: the labels are refreshed and the entry stays as typed.
    if ((CIMPORTE.empty() && Z) || cierra) {
      PONBIEN();
      return;
    }
    if (Z) {  // goes on from the last result
      COPERACION = op;
      NTOTAL = NIMPORTE;
      CTOTAL = CIMPORTE;
    } else {
      CIMPORTE = L;
      NIMPORTE = E;
      COPERACION = op;
      NTOTAL = E;
      CTOTAL = L;
    }
    filaOperacion(W);
  } else if (Z) {  // another operation key for the pending one
    if (CTOTAL.empty() && op == "=") {
      PONBIEN();
      return;
    }
    // Corrects the last row instead of adding one: "x" after "+" turns + 5 5 into x 5 5. Only "="
    // goes on, closing with the total so far.
    tape_.SYMFIELDPUT("OPERACION", op);
    COPERACION = op;
    if (op != "=") {
      PONBIEN();
      return;
    }
    resultado = true;
  } else {
    if (CIMPORTE.empty() && op == "=") {
      PONBIEN();
      return;
    }
    const double T = NTOTAL;
    // A reference to COPERACION, which may therefore be overwritten only after the branches below.
    const std::string& P = COPERACION;
    double C = T;
    if (P == "+") {
      if (op == "%") {
        // 200 + 10 % gives B = 20 and C = 220; under "-" the same B leaves 180.
        const double B = T * E / 100;
        W = VAL2STR(B);
        C = T + B;
      } else if (op == "I") {
        // The change from T to E as a percentage of T: 200 and 250 give 25. A zero T is returned
        // as it is, which avoids the division.
        C = T == 0 ? T : (E - T) * 100 / T;
      } else {
        C = T + E;
      }
    } else if (P == "-") {
      if (op == "%") {
        const double B = T * E / 100;
        W = VAL2STR(B);
        C = T - B;
      } else if (op == "I") {
        // Here the change is a percentage of E: 200 and 250 give 20. E cannot be zero, as the Z
        // branch took that case.
        C = (E - T) * 100 / E;
      } else {
        C = T - E;
      }
    } else if (P == "x") {
      if (op == "%") {
        C = T * E / 100;
        W = VAL2STR(C);
      } else if (op == "I") {
        // As under "+", but a plain fraction: 200 and 250 give 0,25.
        C = T == 0 ? T : (E - T) / T;
      } else {
        C = T * E;
      }
    } else if (P == "/") {
      C = op == "I" ? (E - T) / E : T / E;
    }
    CTOTAL = VAL2STR(C);
    COPERACION = op;
    // Keeps the unrounded value while CTOTAL has the rounded text, so a chain does not pile up
    // rounding.
    NTOTAL = C;
    NIMPORTE = E;
    CIMPORTE = L;
    resultado = cierra;
    filaOperacion(W);
  }
  if (resultado) filaResultado();
  ENTRADA.BORRA();
  resetEntrada();
  PONBIEN();
}

// After a result CTOTAL is empty and the figure is in CIMPORTE, hence the fallback.
void Calculadora::PONBIEN() {
  etiquetaResultado_ = CTOTAL.empty() ? CIMPORTE : CTOTAL;
  etiquetaOperacion_ = COPERACION;
  vista_->ponBienTape();
}

// --- memory, currency, decimals ---------------------------------------------------------

void Calculadora::MEMORIA(std::string_view nombre) {
  if (nombre == "MR") {
    ENTRADA.PONTEXTO(VAL2STR(NMEMORIA));
    hardResetEntrada();
  } else if (nombre == "MC") {
    NMEMORIA = 0;
    PONMEMORIA();
  } else if (nombre == "MMAS" || nombre == "MMENOS") {
    double v = textoEnNumero(ENTRADA.texto());
    // With no entry the running total or last result is added or subtracted.
    if (ESCERO(v)) v = NTOTAL;
    NMEMORIA += nombre == "MMAS" ? v : -v;
    PONMEMORIA();
  }
}

void Calculadora::PONMEMORIA() { etiquetaMemoria_ = (ESCERO(NMEMORIA) ? std::string() : VAL2STR(NMEMORIA)) + " "; }

void Calculadora::CONVMONEDA(bool aMoneda0) {
  // Takes the first non-zero of entry, total and last operand. The converted figure goes only to
  // the entry, so the calculation is unchanged until an operation key.
  double v = textoEnNumero(ENTRADA.texto());
  if (ESCERO(v)) v = textoEnNumero(CTOTAL);
  if (ESCERO(v)) v = textoEnNumero(CIMPORTE);
  if (ESCERO(v)) return;
  v = aMoneda0 ? EUROPTS(v) : PTSEURO(v);
  ENTRADA.PONTEXTO(VAL2STR(v));
  hardResetEntrada();
}

void Calculadora::MIRADECIMALES() {
  // The cycle -1, 0, 1, 2, 3, 4; a count outside it (from the file) goes to -1.
  NDECIMALES = NDECIMALES >= -1 && NDECIMALES < 4 ? NDECIMALES + 1 : -1;
  PONDECIMALES();
}

void Calculadora::PONDECIMALES() {
  const int dec = decimalesFijos();
  std::string caption = "?";
  if (dec >= 0) {
    caption = std::to_string(dec);
    // Rewritten from the double, not from the old text, so raising the decimals can bring digits
    // back: 10 / 3 goes from 3,33 to 3,333.
    if (!CIMPORTE.empty()) CIMPORTE = LTrim(numeroEnTexto(NIMPORTE, dec, 16));
    if (!CTOTAL.empty()) {
      CTOTAL = LTrim(numeroEnTexto(NTOTAL, dec, 16));
      etiquetaResultado_ = CTOTAL;
    }
  }
  captionDecimales_ = "D:" + caption;
}

void Calculadora::INICIALIZAR() {
  // Tested before CIMPORTE is cleared: the first call during a calculation keeps the typed number,
  // a second one erases it.
  if (CIMPORTE.empty()) ENTRADA.BORRA();
  CIMPORTE.clear();
  COPERACION.clear();
  CTOTAL.clear();
  NIMPORTE = NTOTAL = 0;
  // Being last, this blank row makes a saved state reload as idle.
  filaBlanca();
  vista_->refrescarTape();
  etiquetaResultado_.clear();
  etiquetaOperacion_.clear();
  enfocarEntrada();
}

void Calculadora::BORRARHISTORICO() {
  tape_.ZAP();
  for (long i = 0; i < kFilasBlancas; ++i) filaBlanca();
  tape_.GOBOTTOM();
  INICIALIZAR();
}

// --- the state file -------------------------------------------------------------------

void Calculadora::POSTINIT() {
  LEEDB();
  PONDECIMALES();
  PONMEMORIA();
  FUNCION(0);
}

void Calculadora::LEEDB() {
  // ponEstado appends to the tape it finds, so a fresh one comes first.
  nuevoTape();
  ponEstado(LEECALCUDAT(rutaCalcuDat()));
}

void Calculadora::ponEstado(const std::optional<EstadoCalculadora>& e) {
  // Defaults are set before the test, so an absent state still resets the members.
  NDECIMALES = -1;
  NMEMORIA = 0;
  AFUNCIONES = {};
  NIMPORTE = NTOTAL = 0;
  CTOTAL.clear();
  CIMPORTE.clear();
  COPERACION.clear();
  if (!e) return;
  NDECIMALES = e->decimales >= 0 && e->decimales <= kMaxDecimales ? e->decimales : -1;
  NMEMORIA = e->memoria;
  for (int n = 2; n <= 6; ++n) AFUNCIONES[static_cast<std::size_t>(n)] = e->formulas[static_cast<std::size_t>(n - 2)];
  const FilaTape* ultima = nullptr;
  for (const auto& fila : e->filas) {
    if (!tape_.APPEND()) break;  // the rest does not fit in the tape
    tape_.SYMFIELDPUT("OPERACION", fila.operacion);
    tape_.SYMFIELDPUT("IMPORTE", fila.importe);
    tape_.SYMFIELDPUT("TOTAL", fila.total);
    ultima = &fila;
  }
  // A last row + 5 5 resumes with "+" pending; one holding only 8 in IMPORTE resumes as a result.
  if (ultima) {
    COPERACION = ultima->operacion;
    CIMPORTE = ultima->importe;
    CTOTAL = ultima->total;
    NIMPORTE = textoEnNumero(CIMPORTE);
    NTOTAL = textoEnNumero(CTOTAL);
  }
}

EstadoCalculadora Calculadora::estado() const {
  EstadoCalculadora e;
  e.decimales = NDECIMALES;
  e.memoria = NMEMORIA;
  for (int n = 2; n <= 6; ++n) e.formulas[static_cast<std::size_t>(n - 2)] = AFUNCIONES[static_cast<std::size_t>(n)];
  const long n = tape_.RECCOUNT();
  // Skips the nine blank rows, or older ones beyond the limit: 1033 rows start at 10 and 1034 at
  // 11, both saving 1024.
  const long desde = n > kFilasBlancas + kMaxFilasGrabadas ? n - kMaxFilasGrabadas + 1 : kFilasBlancas + 1;
  for (long i = desde; i <= n; ++i) e.filas.push_back({campo(i, "OPERACION"), campo(i, "IMPORTE"), campo(i, "TOTAL")});
  return e;
}

bool Calculadora::GRABADB() { return GRABACALCUDAT(rutaCalcuDat(), estado()); }
