#pragma once
// LANZAMENU: the pop-up menu of a window (the "Otros" and configuration
// menus, the calculator choices of the masked edits, the export choices),
// drawn with QMenu from the entries core/MenuEmergente.h gives. The choice
// is not returned: it reaches the owner as a menu command, before
// LANZAMENU returns, when the owner is a PropietarioMenu.
// The menu set: the menus of one call (a hidden root, the top pop-up, one
// per submenu), with their bitmaps, and those LANZAMENUUNO built since,
// belong to this module until the next call destroys them (or the owner's
// widget goes first). GUI thread only.

#include <QIcon>
#include <QMenu>
#include <cstddef>
#include <cstdint>

#include "core/MenuEmergente.h"
#include "platform/runtime/Value.h"
#include "platform/ui/Window.h"

// A window that takes the commands of its pop-up menus.
class PropietarioMenu {
 public:
  virtual ~PropietarioMenu() = default;
  virtual void MENUCOMMAND(std::uint16_t comando) = 0;
};

// Shows the pop-up of the items at the mouse for owner (may be null) and
// hands the command chosen, if any, to the owner.
void LANZAMENU(ui::Window* owner, const Array& items, std::uint16_t first);

// Builds the pop-up without showing it: the menus of the previous call are
// destroyed first. Each plain item's action carries its command number as
// its data. The result stays valid until the next call.
QMenu* construyeMenu(ui::Window* owner, const Array& items, std::uint16_t first);
// The top pop-up of the last call, or null.
QMenu* menuLanzado();

// Builds the menu of items (from the second element when lSubmenu, the
// first being the title its parent shows), numbering plain items on from the
// command counter, which LANZAMENU sets to its first number and which keeps
// its value between calls. The menu goes to the end of the menu set, its
// submenus after it, depth first; the result is its 1-based position there.
std::size_t LANZAMENUUNO(const Array& items, bool lSubmenu);
// The menu at a 1-based position of the menu set; null when out of range or
// already gone.
QMenu* menuDelConjunto(std::size_t posicion);

// The 16 x 16 pictures of the marks "?" (danger) and "[" (write), drawn here.
QIcon iconoMenu(BitmapMenu bitmap);
