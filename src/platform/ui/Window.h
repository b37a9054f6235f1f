#pragma once
// What Qt-free code knows of a window and of a control: enough to disable an
// owner while a progress window runs, to put the focus back on a faulty
// field, and to read and set where a window stands on the screen (the
// screen-layout registry places every dialog and list window). The GUI layer
// implements these over its widgets; a window that cannot do one keeps the
// base's "not handled" behaviour (an empty rectangle, no move, no owner).
// Objects are owned by the windows they stand for.

namespace ui {

// A rectangle in screen pixels: the window's top-left corner and its size.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

// r moved, never resized, so that it lies within area; one larger than area
// keeps its top-left corner on area's, so that its caption can be reached.
// An empty area (not known) leaves r as it is.
Rect keepWithin(Rect r, const Rect& area);

class Window {
 public:
  virtual ~Window() = default;
  virtual void DISABLE() {}
  virtual void ENABLE() {}
  // The window's rectangle on the screen, its frame included.
  virtual Rect frameRect() const { return {}; }
  // Moves and sizes the window so that frameRect() gives r, and repaints
  // it. Some desktops (Wayland) place windows themselves: there the
  // position is a request the desktop may ignore.
  virtual void setFrameRect(const Rect& r) { (void)r; }
  // The part of the screen that r would stand on which windows may use (the
  // screen less the desktop's panels); empty when not known, as for a window
  // inside another.
  virtual Rect screenArea(const Rect& r) const {
    (void)r;
    return {};
  }
  // The window this one belongs to, or null for a window of its own.
  virtual Window* owner() const { return nullptr; }
  // A close asked by the desktop of a window that belongs to this one and
  // cannot close by itself (a progress window without "Cancelar"): true
  // when this window took it as a close asked of itself.
  virtual bool closeAskedOfOwned() { return false; }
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
