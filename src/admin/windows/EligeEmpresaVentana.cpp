/*
 * Supplies the list window to the ELIGEEMPRESA that takes a picker function.
 */
#include "admin/windows/EligeEmpresaVentana.h"

#include "grid/windows/AltLista.h"

std::optional<EmpresaElegida> ELIGEEMPRESA(ui::Window* owner, bool conBaseYModelos) {
  return ELIGEEMPRESA(owner, conBaseYModelos, [](ui::Window* o, const std::vector<std::string>& textos) {
    Array items;
    for (const std::string& t : textos) items.add(Value(t));
    const Value r = ALTLISTA(o, items, Value(60), "Elige una empresa", false);
    // A result that is not a number means no line was chosen and becomes 0.
    return r.isNumber() ? static_cast<int>(r.asNumber()) : 0;
  });
}
