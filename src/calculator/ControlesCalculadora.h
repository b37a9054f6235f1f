#pragma once
// The controls of the calculator window "vCalcuDW" (326 x 147 dialog units,
// "MS Shell Dlg" 8, caption "Calculadora") as data, for the window to build
// and for the model's names to match. Places are in dialog units.
// Ids 100 to 135 are the calculator proper, hidden while formulas are
// defined; the formula edits 142 to 146 are shown only then.

#include <array>
#include <string>
#include <string_view>

enum class TipoControlCalculadora { Tape, Entrada, Boton, BotonMultilinea, Etiqueta, EdicionFormula };
enum class FuenteCalculadora { Dialogo, F12, F8 };  // F12, F8: "MS Sans Serif" 12 and 8 bold
enum class AlineacionCalculadora { Izquierda, Centro, Derecha };

struct ControlCalculadora {
  int id;
  std::string_view nombre;
  TipoControlCalculadora tipo;
  std::string_view caption;
  int x, y, w, h;
  FuenteCalculadora fuente;
  AlineacionCalculadora alineacion = AlineacionCalculadora::Centro;
};

inline constexpr int kAnchoVentanaCalculadora = 326;
inline constexpr int kAltoVentanaCalculadora = 147;
inline constexpr const char* kCaptionCalculadora = "Calculadora";
inline constexpr int kFondoCalculadora = 0 + 112 * 256 + 166 * 65536;           // RGB(0, 112, 166)
inline constexpr int kFondoEtiquetasCalculadora = 187 + 193 * 256 + 187 * 65536;  // RGB(187, 193, 187)

const std::array<ControlCalculadora, 47>& CONTROLESCALCULADORA();
const ControlCalculadora* controlCalculadora(std::string_view nombre);
// The caption to show: the currencies' names on PESETAS and EUROS (GMONEDA0,
// GMONEDA2), the table's caption on the rest.
std::string captionControlCalculadora(const ControlCalculadora& control);
// Hidden while formulas are defined.
inline bool esDelTeclado(int id) { return id >= 100 && id <= 135; }
