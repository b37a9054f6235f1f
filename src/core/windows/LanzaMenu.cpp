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

void llena(QMenu* menu, const std::vector<ElementoMenu>& elementos, const QIcon& peligro, const QIcon& escribe) {
  for (const ElementoMenu& e : elementos) {
    switch (e.tipo) {
      case ElementoMenu::Tipo::Separador:
        menu->addSeparator();
        break;
      case ElementoMenu::Tipo::Submenu:
        llena(menu->addMenu(gui::qs(e.texto)), e.elementos, peligro, escribe);
        break;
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
  p.end();
  return QIcon(pm);
}

QMenu* construyeMenu(ui::Window* owner, const Array& items, std::uint16_t first) {
  if (ultimo()) delete ultimo().data();
  auto* menu = new QMenu(gui::widgetOf(owner));
  llena(menu, definicionMenu(items, first), iconoMenu(BitmapMenu::Peligro), iconoMenu(BitmapMenu::Escribe));
  ultimo() = menu;
  return menu;
}

QMenu* menuLanzado() { return ultimo().data(); }

void LANZAMENU(ui::Window* owner, const Array& items, std::uint16_t first) {
  QPointer<QMenu> menu = construyeMenu(owner, items, first);
  QAction* elegida = menu->exec(QCursor::pos());
  // The owner may have gone while the menu was open.
  if (elegida && menu && elegida->data().isValid()) {
    const auto comando = static_cast<std::uint16_t>(elegida->data().toInt());
    if (auto* propietario = dynamic_cast<PropietarioMenu*>(owner)) propietario->MENUCOMMAND(comando);
  }
  LIMPIAMEMORIA();
}
