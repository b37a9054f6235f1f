/*
 * Builds pop-up menus from item arrays, shows them at the mouse and passes the chosen command to
 * the owner. Three function statics hold the state between calls: the set of menus, the command
 * counter and the last top menu. construyeMenu resets the counter and destroys the old set before
 * it builds, so pointers from an earlier call must not be kept. The set holds guarded pointers,
 * because Qt may delete a menu through its parent first.
 */
#include "core/windows/LanzaMenu.h"

#include <QAction>
#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>

#include "core/Log.h"
#include "platform/gui/QtWindow.h"

namespace {

QPointer<QMenu>& ultimo() {
  static QPointer<QMenu> m;
  return m;
}

std::vector<QPointer<QMenu>>& conjunto() {
  static std::vector<QPointer<QMenu>> menus;
  return menus;
}

std::uint16_t& contador() {
  static std::uint16_t c = 0;
  return c;
}

// A menu of the set; a submenu belongs to its parent menu, so that both go
// together.
QMenu* nuevoMenu(QWidget* padre) {
  auto* m = new QMenu(padre);
  conjunto().push_back(m);
  return m;
}

void destruyeConjunto() {
  // Deleting a menu takes its submenus with it: their pointers turn null.
  for (QPointer<QMenu>& m : conjunto()) delete m.data();
  conjunto().clear();
}

// Each submenu joins the set before its own entries are filled in, which gives the depth-first
// order that positions rely on.
void llena(QMenu* menu, const std::vector<ElementoMenu>& elementos, const QIcon& peligro, const QIcon& escribe) {
  for (const ElementoMenu& e : elementos) {
    switch (e.tipo) {
      case ElementoMenu::Tipo::Separador:
        menu->addSeparator();
        break;
      case ElementoMenu::Tipo::Submenu: {
        QMenu* sub = nuevoMenu(menu);
        sub->setTitle(gui::qs(e.texto));
        menu->addMenu(sub);
        llena(sub, e.elementos, peligro, escribe);
        break;
      }
      case ElementoMenu::Tipo::Opcion: {
        QAction* a = menu->addAction(gui::qs(e.texto));
        a->setData(static_cast<int>(e.comando));
        if (e.marcado) {
          a->setCheckable(true);
          a->setChecked(true);
        }
        if (e.gris) a->setEnabled(false);
        if (e.bitmap == BitmapMenu::Peligro) a->setIcon(peligro);
        if (e.bitmap == BitmapMenu::Escribe) a->setIcon(escribe);
        break;
      }
    }
  }
}

}  // namespace

QIcon iconoMenu(BitmapMenu bitmap) {
  if (bitmap == BitmapMenu::Ninguno) return {};
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (bitmap == BitmapMenu::Peligro) {
    QPainterPath triangulo;
    triangulo.moveTo(8, 1);
    triangulo.lineTo(15, 14);
    triangulo.lineTo(1, 14);
    triangulo.closeSubpath();
    p.fillPath(triangulo, QColor(255, 200, 0));
    p.setPen(QPen(Qt::black, 1));
    p.drawPath(triangulo);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(8, 5), QPointF(8, 9.5));
    p.drawPoint(QPointF(8, 12));
  } else {
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(230, 180, 60));
    const QPointF lapiz[] = {{3, 11}, {11, 3}, {13, 5}, {5, 13}};
    p.drawPolygon(lapiz, 4);
    p.setBrush(Qt::black);
    const QPointF punta[] = {{3, 11}, {5, 13}, {2, 14}};
    p.drawPolygon(punta, 3);
  }
  // The painter has to let go of the pixmap before the icon takes it.
  p.end();
  return QIcon(pm);
}

std::size_t LANZAMENUUNO(const Array& items, bool lSubmenu) {
  QMenu* menu = nuevoMenu(nullptr);
  // Taken before llena adds submenus, so it is this menu's own 1-based place: after construyeMenu
  // has made the root, the top pop-up gets 2.
  const std::size_t posicion = conjunto().size();
  llena(menu, definicionMenu(items, lSubmenu, contador()), iconoMenu(BitmapMenu::Peligro),
        iconoMenu(BitmapMenu::Escribe));
  return posicion;
}

QMenu* menuDelConjunto(std::size_t posicion) {
  if (posicion == 0 || posicion > conjunto().size()) return nullptr;
  return conjunto()[posicion - 1].data();
}

QMenu* construyeMenu(ui::Window* owner, const Array& items, std::uint16_t first) {
  contador() = first;
  destruyeConjunto();
  QMenu* raiz = nuevoMenu(gui::widgetOf(owner));
  QMenu* menu = menuDelConjunto(LANZAMENUUNO(items, false));
  // Held by the root, so the owner's widget takes the whole set with it.
  menu->setParent(raiz, menu->windowFlags());
  menu->setTitle(QStringLiteral("base"));
  raiz->addMenu(menu);
  ultimo() = menu;
  return menu;
}

QMenu* menuLanzado() { return ultimo().data(); }

void LANZAMENU(ui::Window* owner, const Array& items, std::uint16_t first) {
  // exec runs its own event loop, during which the menu can be deleted; the guard then reads null
  // and neither the action nor the owner is touched. A dismissed menu gives a null action, and an
  // action without data carries no command. A null owner simply fails the cast.
  QPointer<QMenu> menu = construyeMenu(owner, items, first);
  QAction* elegida = menu->exec(QCursor::pos());
  // The owner may have gone while the menu was open.
  if (elegida && menu && elegida->data().isValid()) {
    const auto comando = static_cast<std::uint16_t>(elegida->data().toInt());
    if (auto* propietario = dynamic_cast<PropietarioMenu*>(owner)) propietario->MENUCOMMAND(comando);
  }
  LIMPIAMEMORIA();
}
