/*
 * Makes live Qt controls from a dialog resource and keeps them findable by id and name.
 * buildDialog sets the font first, because the dialog units that scale each position come from it,
 * then creates the controls in id order, which also settles tab order and stacking, and last puts
 * the frames underneath. The host is the parent of the controls and so owns them; BuiltDialog
 * holds plain pointers. replace swaps a single control afterwards, and useClassicKeys adds
 * keyboard movement to a window whose controls already exist.
 */
#include "platform/gui/DialogResource.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <stdexcept>

#include "platform/gui/Fonts.h"
#include "platform/gui/QtWindow.h"

namespace gui {

QWidget* BuiltDialog::byId(int id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

QWidget* BuiltDialog::byName(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

// Puts w where the control with this id stood and deletes the old one, so pointers to it taken
// earlier become invalid. Signal connections of the old control are not carried over. With an
// unknown id or a null w nothing changes and the answer is null.
QWidget* BuiltDialog::replace(int id, QWidget* w) {
  auto it = byId_.find(id);
  if (it == byId_.end() || !w) return nullptr;
  QWidget* old = it->second;
  w->setParent(old->parentWidget());
  w->setGeometry(old->geometry());
  w->setObjectName(old->objectName());
  // w enters the tab chain right behind the old control, and so holds its place once that one is
  // deleted.
  if (w->focusPolicy() & Qt::TabFocus) QWidget::setTabOrder(old, w);
  // isVisible would be false for each control of a dialog not yet shown, so isHidden is asked
  // instead.
  w->setVisible(!old->isHidden());
  w->setEnabled(old->isEnabled());
  w->stackUnder(old);  // the old one's place among overlapping controls
  for (auto& [name, widget] : byName_)
    if (widget == old) widget = w;
  it->second = w;
  delete old;
  return w;
}

namespace {

// A multi-line edit that keeps Return: even when read-only, Return stays in
// it instead of reaching the dialog's default button.
class KeepReturn final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    auto* edit = qobject_cast<QPlainTextEdit*>(watched);
    if (edit && !edit->isReadOnly()) return false;  // the edit breaks the line itself
    event->accept();
    return true;
  }
};

QWidget* makeControl(QWidget* host, const ControlDef& c, const Operations& ops) {
  const QString caption = qtext(c.caption);
  switch (c.kind) {
    case ControlKind::PushButton: {
      auto* b = new QPushButton(caption, host);
      // Inside a QDialog, Qt makes push buttons auto-default, and Return could then press
      // whichever has the focus or comes next. With this off, only the DefaultButton setting makes
      // a default.
      b->setAutoDefault(false);
      if (c.settings & DefaultButton) b->setDefault(true);
      // An entry with an empty function is passed over. The host is the context of the connection,
      // so the link ends with it.
      if (auto op = ops.find(c.name); op != ops.end() && op->second)
        QObject::connect(b, &QPushButton::clicked, host, op->second);
      return b;
    }
    case ControlKind::CheckBox: return new QCheckBox(caption, host);
    case ControlKind::RadioButton: return new QRadioButton(caption, host);
    case ControlKind::Edit: {
      if (c.settings & MultiLine) {
        auto* e = new QPlainTextEdit(caption, host);
        e->setReadOnly(c.settings & ReadOnly);
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        e->setTabChangesFocus(true);
        // The filter is a child of the edit and is deleted with it.
        if (c.settings & WantReturn) e->installEventFilter(new KeepReturn(e));
        return e;
      }
      auto* e = new QLineEdit(caption, host);
      e->setReadOnly(c.settings & ReadOnly);
      if (c.settings & Password) e->setEchoMode(QLineEdit::Password);
      return e;
    }
    case ControlKind::FixedText: {
      auto* l = new QLabel(caption, host);
      Qt::Alignment a = Qt::AlignVCenter;
      // Centring wins when both alignment bits are set.
      a |= (c.settings & AlignCenter) ? Qt::AlignHCenter : (c.settings & AlignRight) ? Qt::AlignRight : Qt::AlignLeft;
      l->setAlignment(a);
      if (c.settings & (StaticEdge | ClientEdge)) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setLineWidth(c.settings & ClientEdge ? 2 : 1);
      }
      return l;
    }
    case ControlKind::GroupBox: return new QGroupBox(caption, host);
    case ControlKind::ProgressBar: {
      auto* p = new QProgressBar(host);
      p->setRange(0, 100);
      p->setValue(0);
      p->setTextVisible(false);
      return p;
    }
    case ControlKind::Custom: return new QWidget(host);
  }
  // A kind outside the enumerators still gets a plain widget, so buildDialog can use the result
  // without a null test.
  return new QWidget(host);
}

// Shared edges count as enclosed: a control at 10,10 of 100 by 50 holds one at 20,20 of 30 by 10,
// since 110 >= 50 and 60 >= 30. The address test keeps a control from enclosing itself, which
// would turn every static text into a frame.
bool encloses(const ControlDef& outer, const ControlDef& inner) {
  return &outer != &inner && outer.x <= inner.x && outer.y <= inner.y &&
         outer.x + outer.width >= inner.x + inner.width && outer.y + outer.height >= inner.y + inner.height;
}

// A group box, or a static text drawn round other controls.
bool isFrame(const ControlDef& c, const std::vector<ControlDef>& all) {
  if (c.kind == ControlKind::GroupBox) return true;
  return c.kind == ControlKind::FixedText &&
         std::any_of(all.begin(), all.end(), [&](const ControlDef& other) { return encloses(c, other); });
}

// Lets Return, Enter and Down go to the next control and Up to the previous one. These keys are
// consumed even when there is nowhere to go, so a filtered edit does not pass Return on to the
// default button.
class ClassicKeys final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys of the numeric pad carry KeypadModifier and must still count; with Shift, Ctrl or Alt
    // held the key goes to the control as usual.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    QWidget* window = control->window();
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Down: moveFocus(window, control, true); return true;
      case Qt::Key_Up: moveFocus(window, control, false); return true;
      default: return false;
    }
  }

 private:
  static void moveFocus(QWidget* window, QWidget* from, bool forward) {
    QWidget* w = from;
    // Walk the tab chain to the next control that takes the focus.
    for (int guard = 0; guard < 1000; ++guard) {
      w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
      if (!w || w == from) return;
      if (w->window() == window && w->isVisibleTo(window) && w->isEnabled() &&
          (w->focusPolicy() & Qt::TabFocus)) {
        // Qt marks a keyboard move for Tab and the arrows only; without the
        // mark the style draws no focus frame after Enter.
        window->setAttribute(Qt::WA_KeyboardFocusChange);
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
      }
    }
  }
};

}  // namespace

// Throws std::invalid_argument when an operation names no control. That happens before a control
// is created, but the host already has its font, title, name and size by then.
BuiltDialog buildDialog(QWidget* host, const DialogResource& res, const Operations& ops) {
  BuiltDialog built;
  const QFont font = makeFont(res.face, res.points);
  host->setFont(font);
  built.units_ = DialogUnits::of(font);
  if (!res.caption.empty()) host->setWindowTitle(qtext(res.caption));
  if (!res.name.empty()) host->setObjectName(qs(res.name));
  // Without both measures the host keeps the size it has.
  if (res.width > 0 && res.height > 0) host->setFixedSize(built.units_.x(res.width), built.units_.y(res.height));

  std::vector<const ControlDef*> order;
  for (const auto& c : res.controls) order.push_back(&c);
  // The sort is stable, so controls with equal ids stay in resource order. The pointers refer into
  // res, which is not changed here.
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->id < b->id; });

  for (const auto& [name, op] : ops) {
    const bool known = std::any_of(res.controls.begin(), res.controls.end(), [&](const ControlDef& c) { return c.name == name; });
    if (!known) throw std::invalid_argument("operation \"" + name + "\" names no control of " + res.name);
  }

  QWidget* previous = nullptr;
  for (const ControlDef* c : order) {
    QWidget* w = makeControl(host, *c, ops);
    w->setObjectName(qs(c->name));
    w->setGeometry(built.units_.rect(c->x, c->y, c->width, c->height));
    if (c->settings & Hidden) w->hide();
    if (c->settings & Disabled) w->setEnabled(false);
    // With a repeated id or name the later control takes the entry; the earlier one still exists
    // in the host but can't be looked up by that key.
    built.byId_[c->id] = w;
    if (!c->name.empty()) built.byName_[c->name] = w;
    // Only controls that accept Tab are linked: a label with id 1, an edit with id 2 and a button
    // with id 5 give the order 2, 5.
    if (w->focusPolicy() & Qt::TabFocus) {
      if (previous) QWidget::setTabOrder(previous, w);
      previous = w;
    }
  }
  // Widgets stack in the order they are made, by id; a frame made after the
  // controls it surrounds would lie over them and take their clicks. Frames
  // go under every control, the larger of two nested ones lower.
  std::vector<const ControlDef*> frames;
  for (const ControlDef* c : order)
    if (isFrame(*c, res.controls)) frames.push_back(c);
  // lower() sends a widget to the very bottom, so the last one lowered lies deepest. With areas
  // 200 and 5000, the 200 goes down first and the 5000 then goes beneath it.
  std::stable_sort(frames.begin(), frames.end(),
                   [](auto* a, auto* b) { return a->width * a->height < b->width * b->height; });
  for (const ControlDef* f : frames) built.byId_[f->id]->lower();
  return built;
}

// Reaches the single-line edits, and on request the push buttons, that exist at the time of the
// call; a control put in later by replace has no filter. Multi-line edits are left out and keep
// their arrow keys. The window owns the filter.
void useClassicKeys(QWidget* window, bool buttonsToo) {
  auto* filter = new ClassicKeys(window);
  for (auto* edit : window->findChildren<QLineEdit*>()) edit->installEventFilter(filter);
  if (buttonsToo)
    for (auto* button : window->findChildren<QPushButton*>()) button->installEventFilter(filter);
}

}  // namespace gui
