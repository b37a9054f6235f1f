#include "platform/gui/QtWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace gui {

void WidgetControl::SETFOCUS() {
  if (!w_) return;
  // Focus may only be taken by the active window; ask for it too so that the
  // control has it as soon as its window comes back in front.
  w_->activateWindow();
  w_->setFocus(Qt::OtherFocusReason);
}

bool WidgetControl::isSingleLineEdit() const { return qobject_cast<QLineEdit*>(w_.data()) != nullptr; }

void WidgetControl::SETSELECTION(int from, int to) {
  auto* edit = qobject_cast<QLineEdit*>(w_.data());
  if (!edit) return;
  const int len = static_cast<int>(edit->text().size());
  if (to < 0 || to > len) to = len;
  if (from < 0) from = 0;
  if (from > to) from = to;
  edit->setSelection(from, to - from);
}

namespace {

// A top-level window's frame as the window system has it. The widget keeps
// a copy of the frame's margins that can lag behind the window manager's
// framing (the frame then reads as the client area); the native window
// asks the window system.
QRect frameGeometryOf(const QWidget* w) {
  if (w->isWindow())
    if (const QWindow* native = w->windowHandle()) return native->frameGeometry();
  return w->frameGeometry();
}

// Moves a window so that its frame's corner is at `corner` (a top-level
// window's on the screen, a child's in its parent). move() takes a
// top-level window's corner for the frame's only while the widget knows the
// frame: a window made but not yet framed (a dialog placed as it shows), or
// one whose copy of the margins lags, would have its client area put there
// and its frame a title bar higher, so that a place read back and given
// again crept up at each opening. Its native window tells the window
// manager the corner is the frame's.
void moveFrame(QWidget* w, const QPoint& corner) {
  w->move(corner);
  if (w->isWindow())
    if (QWindow* native = w->windowHandle()) native->setFramePosition(corner);
}

}  // namespace

ui::Rect QtWindow::frameRect() const {
  QWidget* w = widget();
  if (!w) return {};
  // A top-level window's frame geometry is on the screen already; a child's
  // is in its parent's coordinates.
  QRect r = frameGeometryOf(w);
  if (!w->isWindow() && w->parentWidget()) r.moveTopLeft(w->parentWidget()->mapToGlobal(r.topLeft()));
  return {r.left(), r.top(), r.width(), r.height()};
}

void QtWindow::setFrameRect(const ui::Rect& r) {
  QWidget* w = widget();
  if (!w) return;
  // The frame's share is what the frame geometry adds to the client's; a
  // window not yet shown has none that Qt knows, so it is taken as none.
  const QSize marco = frameGeometryOf(w).size() - w->geometry().size();
  QPoint esquina(r.left, r.top);
  if (!w->isWindow() && w->parentWidget()) esquina = w->parentWidget()->mapFromGlobal(esquina);
  w->resize(std::max(0, r.width - marco.width()), std::max(0, r.height - marco.height()));
  // Under Wayland the compositor places windows, so the position is only a
  // request there.
  moveFrame(w, esquina);
  w->update();
}

ui::Rect QtWindow::screenArea(const ui::Rect& r) const {
  QWidget* w = widget();
  if (!w || !w->isWindow()) return {};
  return availableArea(QRect(r.left, r.top, r.width, r.height));
}

ui::Rect availableArea(const QRect& frame) {
  QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QRect a = screen->availableGeometry();
  return {a.left(), a.top(), a.width(), a.height()};
}

void moveOnScreen(QWidget* w, const QPoint& topLeft) {
  const QSize size = frameGeometryOf(w).size();
  const ui::Rect r = ui::keepWithin({topLeft.x(), topLeft.y(), size.width(), size.height()},
                                    availableArea(QRect(topLeft, size)));
  moveFrame(w, QPoint(r.left, r.top));
}

int captionBarWidth(const QString& caption, int captionHeight) {
  QFont font = QApplication::font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  // The icon, up to three buttons (a window manager may show minimise and
  // maximise boxes whatever the window asks) and the margins between them,
  // which grow with the bar's font as much as with its height; the window
  // manager's own font may be drawn somewhat wider than ours.
  return metrics.horizontalAdvance(caption) + std::max(5 * captionHeight, 8 * metrics.lineSpacing());
}

QWidget* widgetOf(ui::Window* w) {
  auto* qw = dynamic_cast<QtWindow*>(w);
  return qw ? qw->widget() : nullptr;
}

QString qtext(const std::string& s) {
  QString t = qs(s);
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

}  // namespace gui
