#pragma once
// What Qt-free code knows of a window and of a control: enough to disable an
// owner while a progress window runs and to put the focus back on a faulty
// field. The GUI layer implements these over its widgets; a window that
// cannot be disabled keeps the base's "not handled" behaviour.
// Objects are owned by the windows they stand for.

namespace ui {

class Window {
 public:
  virtual ~Window() = default;
  virtual void DISABLE() {}
  virtual void ENABLE() {}
};

class Control {
 public:
  virtual ~Control() = default;
  virtual void SETFOCUS() = 0;
  // A single-line edit or a class derived from it (the masked edits).
  virtual bool isSingleLineEdit() const { return false; }
  // Selection from..to in characters; to -1 means up to the end.
  virtual void SETSELECTION(int from, int to) { (void)from; (void)to; }
};

}  // namespace ui
