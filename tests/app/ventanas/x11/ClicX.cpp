#include "ClicX.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

bool clicEnPantalla(int x, int y) {
  Display* pantalla = XOpenDisplay(nullptr);
  if (!pantalla) return false;
  int evento = 0, error = 0, mayor = 0, menor = 0;
  const bool hay = XTestQueryExtension(pantalla, &evento, &error, &mayor, &menor);
  if (hay) {
    XTestFakeMotionEvent(pantalla, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(pantalla, 1, True, CurrentTime);
    XTestFakeButtonEvent(pantalla, 1, False, CurrentTime);
    XSync(pantalla, False);
  }
  XCloseDisplay(pantalla);
  return hay;
}
