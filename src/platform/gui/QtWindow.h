#pragma once
// The Qt side of ui::Window and ui::Control: a window of ours names its
// widget so that boxes and dialogs can be parented to it, and a widget can
// stand in for a control whose focus code outside the GUI moves.
// Adapters hold guarded pointers: a widget destroyed under them turns every
// call into nothing. Also the conversions between our UTF-8 texts and Qt's.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

#include "platform/ui/Window.h"

namespace gui {

class QtWindow : public ui::Window {
 public:
  virtual QWidget* widget() const = 0;
  void DISABLE() override {
    if (QWidget* w = widget()) w->setEnabled(false);
  }
  void ENABLE() override {
    if (QWidget* w = widget()) w->setEnabled(true);
  }
  ui::Rect frameRect() const override;
  void setFrameRect(const ui::Rect& r) override;
  ui::Rect screenArea(const ui::Rect& r) const override;
};

// A ui::Window over any widget (owned elsewhere), with the owner it names.
class WidgetWindow final : public QtWindow {
 public:
  explicit WidgetWindow(QWidget* w, ui::Window* owner = nullptr) : w_(w), owner_(owner) {}
  QWidget* widget() const override { return w_.data(); }
  ui::Window* owner() const override { return owner_; }

 private:
  QPointer<QWidget> w_;
  ui::Window* owner_;
};

// A ui::Control over any widget; QLineEdit and classes derived from it are
// the single-line edits.
class WidgetControl final : public ui::Control {
 public:
  explicit WidgetControl(QWidget* w) : w_(w) {}
  void SETFOCUS() override;
  bool isSingleLineEdit() const override;
  void SETSELECTION(int from, int to) override;

 private:
  QPointer<QWidget> w_;
};

// The available area (the screen less the desktop's panels) of the screen
// that frame stands on, by its centre; the primary screen's when it stands
// on none. Empty without a screen.
ui::Rect availableArea(const QRect& frame);
// Moves the top-level window w by its frame to topLeft, or as near to it as
// keeps the window within the available area of its screen. Every window
// the program places itself goes through here or through PONPOSWINDOW.
void moveOnScreen(QWidget* w, const QPoint& topLeft);

// The width a window needs for its caption to show whole in the desktop's
// title bar: the caption in the desktop's font, bold as title bars draw it,
// beside the bar's icon and buttons, each about captionHeight square. The
// window manager draws the bar with fonts of its own, so this is an ample
// guess, not a measure.
int captionBarWidth(const QString& caption, int captionHeight);

// The widget to parent a box to: the window's widget, or null.
QWidget* widgetOf(ui::Window* w);

inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string str(const QString& s) { return s.toStdString(); }
// Texts of the system break lines with CR LF; Qt wants LF alone.
QString qtext(const std::string& s);

}  // namespace gui
