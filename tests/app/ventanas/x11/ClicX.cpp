#include "ClicX.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <vector>

namespace {

bool hayExtension(Display* pantalla) {
  int evento = 0, error = 0, mayor = 0, menor = 0;
  return XTestQueryExtension(pantalla, &evento, &error, &mayor, &menor);
}

}  // namespace

bool clicEnPantalla(int x, int y) {
  Display* pantalla = XOpenDisplay(nullptr);
  if (!pantalla) return false;
  const bool hay = hayExtension(pantalla);
  if (hay) {
    XTestFakeMotionEvent(pantalla, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(pantalla, 1, True, CurrentTime);
    XTestFakeButtonEvent(pantalla, 1, False, CurrentTime);
    XSync(pantalla, False);
  }
  XCloseDisplay(pantalla);
  return hay;
}

bool tecleaEnPantalla(const std::string& texto) {
  Display* pantalla = XOpenDisplay(nullptr);
  if (!pantalla) return false;
  struct Tecla {
    KeyCode codigo;
    bool mayusculas;
  };
  std::vector<Tecla> teclas;
  bool bien = hayExtension(pantalla);
  for (std::size_t i = 0; bien && i < texto.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(texto[i]);
    // Printable Latin-1 characters are their own key symbols.
    const KeySym simbolo = c == '\n' ? XK_Return : c == '\t' ? XK_Tab : static_cast<KeySym>(c);
    const KeyCode codigo = XKeysymToKeycode(pantalla, simbolo);
    if (codigo == 0) {
      bien = false;
      break;
    }
    teclas.push_back({codigo, XkbKeycodeToKeysym(pantalla, codigo, 0, 0) != simbolo});
  }
  if (bien) {
    const KeyCode mayusculas = XKeysymToKeycode(pantalla, XK_Shift_L);
    for (const Tecla& t : teclas) {
      if (t.mayusculas) XTestFakeKeyEvent(pantalla, mayusculas, True, CurrentTime);
      XTestFakeKeyEvent(pantalla, t.codigo, True, CurrentTime);
      XTestFakeKeyEvent(pantalla, t.codigo, False, CurrentTime);
      if (t.mayusculas) XTestFakeKeyEvent(pantalla, mayusculas, False, CurrentTime);
    }
    XSync(pantalla, False);
  }
  XCloseDisplay(pantalla);
  return bien;
}

unsigned long ventanaConElTeclado() {
  Display* pantalla = XOpenDisplay(nullptr);
  if (!pantalla) return 0;
  Window ventana = None;
  int vuelta = 0;
  XGetInputFocus(pantalla, &ventana, &vuelta);
  XCloseDisplay(pantalla);
  return ventana;
}
