// Calculadora: formulas, the letter and button routers, keys and the tape
// view's callbacks.
#include <array>
#include <string_view>

#include "calculator/Calculadora.h"
#include "calculator/NumerosCalculadora.h"
#include "platform/runtime/Text.h"

namespace {

// The position is the digit: PULSADO adds it to '0', so the order must stay.
constexpr std::array<std::string_view, 10> kDigitos = {"CERO", "UNO", "DOS", "TRES", "CUATRO",
                                                       "CINCO", "SEIS", "SIETE", "OCHO", "NUEVE"};

constexpr int rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

bool esUno(char32_t c, std::u32string_view de) { return c != 0 && de.find(c) != std::u32string_view::npos; }

// Formulas are indexed by their key number, 2 to 6, with no shift; callers check the range first.
std::size_t slot(int n) { return static_cast<std::size_t>(n); }

}  // namespace

// --- formulas ---------------------------------------------------------------------------

Array Calculadora::FUNCIONEVALUA(int n, const std::string& valor) const {
  // The leading :: picks the free function; without it the name would find this member.
  return ::FUNCIONEVALUA(AFUNCIONES, n, valor, NMEMORIA);
}

void Calculadora::FUNCION(int n) {
  if (n < 2 || n > 6) return;  // 0: the buttons' state is read through formulaHabilitada
  if (LDEFINIENDO) {
    // While defining, the key moves the focus to its edit instead of evaluating: F3 goes to 142 +
    // 3 - 2 = 143.
    vista_->enfocar(kIdEF2 + n - 2);
    return;
  }
  const std::string& formula = AFUNCIONES[slot(n)];
  if (formula.empty()) return;
  // Same order of preference as textoResultado: entry, total, last operand.
  std::string v = ENTRADA.texto();
  if (v.empty()) v = CTOTAL;
  if (v.empty()) v = CIMPORTE;
  // TOTAL gets a number text, never the entry's raw characters.
  v = VAL2STR(textoEnNumero(v));
  // VAL2STR gives an empty text for a number it cannot fit, and the formula still needs a value.
  if (v.empty()) v = "0";
  const Array r = FUNCIONEVALUA(n, v);
  // Only a numeric, non-zero result reaches the entry; anything else leaves it empty. Indexing
  // with [] counts from 0, unlike at() in campo.
  if (r.size() >= 2 && r[0].toText() == "N" && !ESCERO(r[1].toNumber())) ENTRADA.PONTEXTO(VAL2STR(r[1].toNumber()));
  else ENTRADA.BORRA();
  hardResetEntrada();
}

// Works as a switch. The first call copies the formulas to editadas_, where edits gather; the
// second trims them back into AFUNCIONES. Until then estado() still reports the old formulas.
void Calculadora::FUNCIONEDITA() {
  LDEFINIENDO = !LDEFINIENDO;
  if (LDEFINIENDO) {
    for (int n = 2; n <= 6; ++n) editadas_[slot(n)] = AFUNCIONES[slot(n)];
    vista_->enfocar(kIdEF2);
    return;
  }
  for (int n = 2; n <= 6; ++n) AFUNCIONES[slot(n)] = AllTrim(editadas_[slot(n)]);
  FUNCION(0);
  hardResetEntrada();
}

void Calculadora::PONFORMULAEDITADA(int n, const std::string& texto) {
  if (n >= 2 && n <= 6) editadas_[slot(n)] = Upper(texto);
}

const std::string& Calculadora::formulaEditada(int n) const {
  // Static, so the reference returned for a number outside 2 to 6 stays valid.
  static const std::string vacia;
  return n >= 2 && n <= 6 ? editadas_[slot(n)] : vacia;
}

bool Calculadora::formulaHabilitada(int n) const {
  if (n < 2 || n > 6) return false;
  // While defining, empty formulas are enabled too, or they could not be given a text.
  return LDEFINIENDO || !AFUNCIONES[slot(n)].empty();
}

// --- routers -----------------------------------------------------------------------------

void Calculadora::OPERACION(char32_t letra) {
  switch (upperChar(letra)) {
    case U'+': CALCULA("+"); break;
    case U'-': CALCULA("-"); break;
    case U'/': CALCULA("/"); break;
    case U'=': CALCULA("="); break;
    case U'%': CALCULA("%"); break;
    case U'X':
    // Both letters become the lower-case "x" that CALCULA compares with.
    case U'*': CALCULA("x"); break;
    case U'I': CALCULA("I"); break;
    case U'C': ENTRADA.BORRA(); enfocarEntrada(); break;
    case U'A': INICIALIZAR(); break;
    case U'H': BORRARHISTORICO(); break;
    case U'R': MEMORIA("MR"); break;
    case U'M':
      // Clearing first turns the addition into a store: with 20 in memory and 7 in the entry, 7
      // remains. With no entry, NTOTAL is stored.
      NMEMORIA = 0;
      MEMORIA("MMAS");
      break;
    case U'G':
      // The result is handed over and the state saved before the view is told to close.
      GRABACLIPBOARD();
      GRABADB();
      vista_->cerrar();
      break;
    case U'S':
      GRABADB();
      vista_->cerrar();
      break;
    default: break;
  }
}

void Calculadora::PULSADO(std::string_view boton) {
  for (std::size_t d = 0; d < kDigitos.size(); ++d) {
    if (boton == kDigitos[d]) {
      // INSERTA takes a character, so "TRES", at position 3, arrives as '3'.
      ENTRADA.INSERTA(static_cast<char32_t>(U'0' + d));
      hardResetEntrada();
      return;
    }
  }
  // These end with no caret reset: the window may be closing, or the focus
  // belongs to a formula edit.
  if (boton == "GRABAR") return OPERACION(U'g');
  if (boton == "SALIR") return OPERACION(U's');
  if (boton == "FDEF") return FUNCIONEDITA();
  // The character's distance from '0' is the formula number: "F4" calls FUNCION(4).
  if (boton.size() == 2 && boton[0] == 'F' && boton[1] >= '2' && boton[1] <= '6') return FUNCION(boton[1] - '0');

  if (boton == "PORCENTAJE") OPERACION(U'%');
  else if (boton == "PUNTO") ENTRADA.INSERTA(U'.');
  else if (boton == "BORRARACTUAL") ENTRADA.BORRA();
  else if (boton == "SUMAR") OPERACION(U'+');
  else if (boton == "RESTAR") OPERACION(U'-');
  else if (boton == "MULTIPLICAR") OPERACION(U'x');
  else if (boton == "DIVIDIR") OPERACION(U'/');
  else if (boton == "IGUAL") OPERACION(U'=');
  else if (boton == "SIGNO") ENTRADA.CAMBIASIGNO();
  else if (boton == "DECIMALES") MIRADECIMALES();
  else if (boton == "MMAS" || boton == "MMENOS" || boton == "MR" || boton == "MC") MEMORIA(boton);
  else if (boton == "PESETAS") CONVMONEDA(true);
  else if (boton == "EUROS") CONVMONEDA(false);
  else if (boton == "INICIALIZAR") INICIALIZAR();
  else if (boton == "BORRARHISTORICO") BORRARHISTORICO();
  else if (boton == "INCREMENTO") CALCULA("I");
  hardResetEntrada();
}

std::string Calculadora::textoResultado() const {
  if (!ENTRADA.texto().empty()) return ENTRADA.texto();
  if (!CTOTAL.empty()) return CTOTAL;
  return CIMPORTE;
}

void Calculadora::GRABACLIPBOARD() {
  const std::string texto = textoResultado();
  // With nothing to hand over the view is not called.
  if (!texto.empty()) vista_->devolverResultado(texto);
}

// --- keys ----------------------------------------------------------------------------------

bool Calculadora::teclaEntrada(int vk) {
  switch (vk) {
    case kVkEsc:
      vista_->cerrar();
      return true;
    case kVkEnter:
      OPERACION(U'=');
      return true;
    case kVkSuprimir:
    case kVkRetroceso:
      ENTRADA.BORRACARACTER();
      return true;
    default:
      // Maps 113 to 117 onto formulas 2 to 6, as 114 - 113 + 2 = 3. The formula runs even though
      // the key is reported as not consumed.
      if (vk >= kVkF2 && vk <= kVkF6) FUNCION(vk - kVkF2 + 2);
      return false;  // then the platform's handling, as for any other key
  }
}

// Characters outside the three groups are swallowed, so only INSERTA puts typed text in the entry.
bool Calculadora::caracterEntrada(char32_t c) {
  if (esUno(c, U"=+-*xX/%iIcCaAhHmMgGsSrR")) OPERACION(c);
  else if (esUno(c, U"0123456789.,")) ENTRADA.INSERTA(c);
  else if (c == U'd' || c == U'D') MIRADECIMALES();
  return true;
}

bool Calculadora::teclaVentana(int vk) {
  if (vk == kVkEsc) {
    vista_->cerrar();
    return true;
  }
  if (vk == kVkF1) {
    vista_->ayuda(kTemaAyuda);
    return true;
  }
  return false;
}

bool Calculadora::MENUCOMMAND(int comando) {
  if (comando != kMenuAyuda) return false;  // Alt+1's 7300 and the rest: the platform's
  vista_->ayuda(kTemaAyuda);
  return true;
}

void Calculadora::GRIDTECLACONTROL(int vk) {
  if (vk == kVkEsc) vista_->cerrar();
  else if (vk == kVkEnter) OPERACION(U'=');
  else if (vk >= kVkF2 && vk <= kVkF6) FUNCION(vk - kVkF2 + 2);
}

// Typing on the tape works as on the entry line, except that the decimal signs and D do nothing.
// The focus then goes to the entry, even after an ignored character.
void Calculadora::GRIDTECLAPULSADA(char32_t c) {
  if (c >= U'0' && c <= U'9') ENTRADA.INSERTA(c);
  else if (esUno(c, U"+-/=%xX*iIcCaAhHmMgGsSrR")) OPERACION(c);
  hardResetEntrada();
}

// Takes the calculation back to the chosen row: later rows are deleted and the state is read from
// it. With rows + 5 5, = 3 8 and the result 8, choosing the first leaves 5 with "+" pending. Row
// 9, the last blank one, is accepted and gives the idle state.
void Calculadora::GRIDDOBLECLICK(long fila) {
  if (fila < kFilasBlancas || fila > tape_.RECCOUNT()) return;
  tape_.BORRADESDE(fila + 1);
  tape_.GOBOTTOM();
  CTOTAL = campo(fila, "TOTAL");
  CIMPORTE = campo(fila, "IMPORTE");
  COPERACION = campo(fila, "OPERACION");
  NIMPORTE = textoEnNumero(CIMPORTE);
  NTOTAL = textoEnNumero(CTOTAL);
  etiquetaResultado_ = CTOTAL;
  etiquetaOperacion_ = COPERACION;
  PONBIEN();
}

std::optional<Calculadora::ColoresFila> Calculadora::GRIDPREGUNTACOLOR(long fila, bool actual) const {
  // A result row is one with an amount but no operation. Blank rows, rows outside the tape and the
  // current row get no colours from here.
  if (actual || !AllTrim(campo(fila, "OPERACION")).empty() || AllTrim(campo(fila, "IMPORTE")).empty())
    return std::nullopt;
  return ColoresFila{rgb(28, 12, 12), rgb(226, 230, 226)};
}
