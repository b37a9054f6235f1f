#pragma once
// What the calculator model asks of its window: the things that are events
// rather than state. Everything else the window shows (labels, captions,
// enabled buttons, the mode, the entry line) it reads from the model after
// each call. The base does nothing, so the model runs without a window.

#include <string>

class VistaCalculadora {
 public:
  virtual ~VistaCalculadora() = default;
  // The tape view shows its last nine rows, none current (PONBIEN).
  virtual void ponBienTape() {}
  // The tape view rereads the page around its current row (REFRESH mode 2).
  virtual void refrescarTape() {}
  // Focus to a control by id (101 the entry line, 142..146 the formula edits).
  virtual void enfocar(int id) { (void)id; }
  // The result goes to the target edit, or to the clipboard without one.
  virtual void devolverResultado(const std::string& texto) { (void)texto; }
  // The window closes; the model has written the state file when due.
  virtual void cerrar() {}
  virtual void ayuda(const std::string& tema) { (void)tema; }
};
