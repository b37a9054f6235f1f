#pragma once
// Whether a close request closes the transfer window now. An import runs
// inside its button's click and lets the window's events run between its
// units, so a close (the title bar's box, the window manager's close,
// Terminar) can arrive while it works. The imports cannot be interrupted
// (their progress window offers no "Cancelar"), so the request waits: the
// window stays, with the progress, until the import has ended and let its
// tables go, and closes then. Plain state; GUI thread only.

class CierreAplazado {
 public:
  // An import starts (one may run inside another's events: they nest).
  void empieza() { ++trabajos_; }
  // An import has ended: true when a close waited for it and none runs any
  // more; the window closes now, and the request is spent.
  bool termina();
  // A close request: true when no import runs (the window closes now);
  // false while one runs, and the close then waits for its end.
  bool pide();

 private:
  int trabajos_ = 0;
  bool pedido_ = false;
};
