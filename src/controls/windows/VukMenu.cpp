/*
 * Keeps registration rows beside a live menu tree and uses them to find and delete entries.
 * Deletion takes from the id's first row the menu to search and the text to match, then walks that
 * menu's actions as they stand now, so the position it works with is current even if entries have
 * moved since registration. When the row leads nowhere, it searches the whole tree by id.
 */
#include "controls/windows/VukMenu.h"

#include "platform/runtime/Text.h"

namespace {

// The text of a fixed buffer of 30 with its terminating zero.
constexpr long kLargoTexto = 29;

// Submenu entries are only descended into, never removed here. The walk stops at the first match,
// so a call removes at most one action.
bool quitaPorId(QMenu* menu, int id) {
  for (QAction* a : menu->actions()) {
    if (!a->menu() && VUKMENU::idDe(a) == id) {
      menu->removeAction(a);
      if (a->parent() == menu) delete a;
      return true;
    }
    if (a->menu() && quitaPorId(a->menu(), id)) return true;
  }
  return false;
}

}  // namespace

int VUKMENU::idDe(const QAction* a) {
  if (a->menu()) return -1;
  return a->data().isValid() ? a->data().toInt() : 0;
}

void VUKMENU::REGISTERITEM(int id, const std::string& etiqueta, QMenu* menu, std::optional<int> posicion) {
  etiquetas_.emplace_back(id, etiqueta);
  Registro r{id, menu, menu ? posicion : std::nullopt, {}};
  if (menu) r.texto = GETMENUSTRING(menu, posicion.value_or(0));
  registrados_.push_back(std::move(r));
}

std::string VUKMENU::GETMENUSTRING(QMenu* menu, int posicion) {
  if (!menu) return {};
  const auto acciones = menu->actions();
  if (posicion < 0 || posicion >= acciones.size()) return {};
  return Left(acciones[posicion]->text().toStdString(), kLargoTexto);
}

int VUKMENU::GETREGITEMPOS(int id) const {
  for (std::size_t i = 0; i < registrados_.size(); ++i)
    if (registrados_[i].id == id) return static_cast<int>(i) + 1;
  return 0;
}

std::optional<VUKMENU::InfoItem> VUKMENU::GETITEMINFO1(int id) const {
  return GETITEMINFO3(id, GETREGITEMPOS(id), const_cast<VUKMENU*>(this));
}

std::optional<VUKMENU::InfoItem> VUKMENU::GETITEMINFO2(int id, int fila) const {
  if (fila < 1 || fila > static_cast<int>(registrados_.size()) || !registrados_[fila - 1].menu) return std::nullopt;
  return GETITEMINFO3(id, fila, registrados_[fila - 1].menu);
}

std::optional<VUKMENU::InfoItem> VUKMENU::GETITEMINFO3(int id, int fila, QMenu* menu) const {
  if (!menu) return std::nullopt;
  const auto acciones = menu->actions();
  for (int i = 0; i < acciones.size(); ++i) {
    const int suyo = idDe(acciones[i]);
    if (suyo == id) return InfoItem{id, menu, i};
    if (suyo == -1) {
      // The text is compared before descending, so a submenu entry matching the row wins over an
      // action with the id inside it.
      if (fila >= 1 && fila <= static_cast<int>(registrados_.size()) &&
          GETMENUSTRING(menu, i) == registrados_[fila - 1].texto)
        return InfoItem{id, menu, i};
      if (auto dentro = GETITEMINFO3(id, fila, acciones[i]->menu())) return dentro;
    }
  }
  return std::nullopt;
}

bool VUKMENU::DELETEITEM(int id) {
  if (const auto info = GETITEMINFO2(id, GETREGITEMPOS(id))) {
    QAction* a = info->menu->actions().at(info->posicion);
    // removeAction only detaches. The action is deleted just when this menu is its parent; one
    // owned elsewhere is left to its owner.
    info->menu->removeAction(a);
    if (a->parent() == info->menu) delete a;
    return true;
  }
  return quitaPorId(this, id);
}

std::string VUKMENU::etiqueta(int id) const {
  for (const auto& [suyo, texto] : etiquetas_)
    if (suyo == id) return texto;
  return {};
}
