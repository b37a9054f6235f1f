/*
 * Holds the calculator's controls in one constant table and answers lookups on it. The dialog
 * builder walks the whole table for ids, places and captions; the window walks it again for fonts,
 * colours and button handlers, and finds single entries by name. The table is read-only with
 * static storage, so references, pointers and names taken from it stay valid for the whole run,
 * and no call order is needed.
 */
#include "calculator/ControlesCalculadora.h"

#include "core/Globals.h"

namespace {

using T = TipoControlCalculadora;
using F = FuenteCalculadora;
using A = AlineacionCalculadora;

// Ids run from 100 to 146 without gaps, one per row. The formula edits cover x 2 to 304, over the
// tape and the keypad, so the two groups cannot be shown together; F2 to F6 and FDEF start at x
// 306 and belong to neither. A button's nombre is also what its click hands to the model, so
// renaming one here changes what the model receives.
constexpr std::array<ControlCalculadora, 47> kControles = {{
    {100, "HISTORICO", T::Tape, "", 2, 3, 208, 105, F::Dialogo},
    {101, "ENTRADA", T::Entrada, "", 2, 126, 208, 19, F::F12, A::Derecha},
    {102, "MMENOS", T::Boton, "M-", 270, 18, 16, 15, F::Dialogo},
    {103, "OCHO", T::Boton, "8", 234, 35, 16, 14, F::F8},
    {104, "NUEVE", T::Boton, "9", 252, 35, 16, 14, F::F8},
    {105, "DIVIDIR", T::Boton, "/", 270, 35, 16, 14, F::F8},
    {106, "DECIMALES", T::Boton, "D:?", 288, 84, 16, 15, F::Dialogo},
    {107, "SIETE", T::Boton, "7", 216, 35, 16, 14, F::F8},
    {108, "MR", T::Boton, "MR", 288, 18, 16, 15, F::Dialogo},
    {109, "MULTIPLICAR", T::Boton, "x", 288, 35, 16, 14, F::F8},
    {110, "SEIS", T::Boton, "6", 252, 51, 16, 15, F::F8},
    {111, "CINCO", T::Boton, "5", 234, 51, 16, 15, F::F8},
    {112, "CUATRO", T::Boton, "4", 216, 51, 16, 15, F::F8},
    {113, "BORRARACTUAL", T::Boton, "C", 216, 124, 16, 21, F::F8},
    {114, "RESTAR", T::Boton, "-", 270, 51, 16, 15, F::F8},
    {115, "TRES", T::Boton, "3", 252, 68, 16, 15, F::F8},
    {116, "DOS", T::Boton, "2", 234, 68, 16, 15, F::F8},
    {117, "UNO", T::Boton, "1", 216, 68, 16, 15, F::F8},
    {118, "IGUAL", T::Boton, "=", 270, 84, 16, 15, F::F8},
    {119, "SUMAR", T::Boton, "+", 288, 51, 16, 15, F::F8},
    {120, "PUNTO", T::Boton, ".", 252, 84, 16, 15, F::F8},
    {121, "SIGNO", T::Boton, "+/-", 216, 84, 16, 15, F::F8},
    {122, "CERO", T::Boton, "0", 234, 84, 16, 15, F::F8},
    {123, "MMAS", T::Boton, "M+", 252, 18, 16, 15, F::Dialogo},
    {124, "GRABAR", T::Boton, "Grabar", 234, 124, 42, 21, F::F8},
    {125, "SALIR", T::Boton, "Salir", 279, 124, 43, 21, F::F8},
    {126, "PORCENTAJE", T::Boton, "%", 270, 68, 16, 15, F::F8},
    {127, "MC", T::Boton, "MC", 234, 18, 16, 15, F::Dialogo},
    {128, "MEMORIA", T::Etiqueta, "", 216, 3, 88, 12, F::Dialogo, A::Derecha},
    {129, "INICIALIZAR", T::Boton, "AC", 216, 101, 16, 20, F::F8},
    {130, "BORRARHISTORICO", T::Boton, "HE", 216, 18, 16, 15, F::F8},
    {131, "PESETAS", T::BotonMultilinea, "Pesetas", 234, 101, 42, 20, F::Dialogo},
    {132, "EUROS", T::BotonMultilinea, "Euros", 279, 101, 43, 20, F::Dialogo},
    {133, "INCREMENTO", T::Boton, "Inc", 288, 68, 16, 15, F::F8},
    {134, "RESULTADO", T::Etiqueta, "", 2, 110, 188, 14, F::F12, A::Derecha},
    {135, "OPERACION", T::Etiqueta, "", 190, 110, 20, 14, F::F12, A::Centro},
    {136, "F6", T::Boton, "F6", 306, 84, 16, 15, F::Dialogo},
    {137, "F5", T::Boton, "F5", 306, 68, 16, 15, F::Dialogo},
    {138, "F4", T::Boton, "F4", 306, 51, 16, 15, F::Dialogo},
    {139, "F2", T::Boton, "F2", 306, 18, 16, 15, F::Dialogo},
    {140, "F3", T::Boton, "F3", 306, 35, 16, 14, F::Dialogo},
    {141, "FDEF", T::Boton, "DeF", 306, 3, 16, 12, F::Dialogo},
    {142, "EF2", T::EdicionFormula, "", 2, 18, 302, 15, F::F12, A::Izquierda},
    {143, "EF3", T::EdicionFormula, "", 2, 35, 302, 14, F::F12, A::Izquierda},
    {144, "EF4", T::EdicionFormula, "", 2, 51, 302, 15, F::F12, A::Izquierda},
    {145, "EF5", T::EdicionFormula, "", 2, 68, 302, 15, F::F12, A::Izquierda},
    {146, "EF6", T::EdicionFormula, "", 2, 84, 302, 15, F::F12, A::Izquierda},
}};

}  // namespace

const std::array<ControlCalculadora, 47>& CONTROLESCALCULADORA() { return kControles; }

// Exact, case-sensitive match by linear search; an unknown name gives nullptr. The pointer leads
// into the table, so the caller must not free it.
const ControlCalculadora* controlCalculadora(std::string_view nombre) {
  for (const auto& c : kControles)
    if (c.nombre == nombre) return &c;
  return nullptr;
}

// Reads the currency globals on each call, so a window shows the names in force when it is built.
std::string captionControlCalculadora(const ControlCalculadora& control) {
  if (control.nombre == "PESETAS") return GMONEDA0;
  if (control.nombre == "EUROS") return GMONEDA2;
  return std::string(control.caption);
}
