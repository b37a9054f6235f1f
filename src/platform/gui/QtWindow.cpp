#include "platform/gui/QtWindow.h"

#include <QLineEdit>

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
