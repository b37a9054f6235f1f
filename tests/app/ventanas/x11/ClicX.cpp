/*
 * Moves the mouse, presses keys and asks about windows by talking straight to the X server,
 * outside the toolkit. Each public function opens its own connection, works through it and closes
 * it, so calls share no state and can come in any order; a display that does not open gives false,
 * 0 or an empty list. The input functions check for XTest before they send, and the two that take
 * keys also find all key codes first, so a failure there leaves nothing half pressed. Senders
 * finish with XSync: the server has then taken the requests, but the window that gets the events
 * may not have handled them yet.
 */
#include "ClicX.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// The call demands the four output addresses, but only its yes or no matters here.
bool hayExtension(Display* pantalla) {
  int evento = 0, error = 0, mayor = 0, menor = 0;
  return XTestQueryExtension(pantalla, &evento, &error, &mayor, &menor);
}

// The process that made the window, as the window says; 0 when it says not.
long pidDe(Display* pantalla, Window ventana, Atom pid) {
  Atom tipo = None;
  int formato = 0;
  unsigned long cuantos = 0, quedan = 0;
  unsigned char* datos = nullptr;
  long valor = 0;
  if (XGetWindowProperty(pantalla, ventana, pid, 0, 1, False, XA_CARDINAL, &tipo, &formato, &cuantos, &quedan,
                         &datos) == Success &&
      datos) {
    // Xlib hands over format 32 data as an array of long, even where long has 64 bits, so the
    // value is read as a long and not as a 32-bit integer. A window without the property also
    // answers Success, with type None and no items, and keeps the 0.
    if (tipo == XA_CARDINAL && formato == 32 && cuantos == 1) valor = *reinterpret_cast<long*>(datos);
    XFree(datos);
  }
  return valor;
}

// Below `ventana`, a window the server shows: the shown ones of this process.
// A window manager puts each top-level window in a frame of its own, so
// they lie a level or two down.
void buscaVisibles(Display* pantalla, Window ventana, Atom pid, int nivel, std::vector<unsigned long>& halladas) {
  Window raiz = None, padre = None, *hijas = nullptr;
  unsigned int cuantas = 0;
  // The root comes in as level 0 and level 4 is the last one searched, so windows up to five
  // levels below the root are found.
  if (nivel > 4 || !XQueryTree(pantalla, ventana, &raiz, &padre, &hijas, &cuantas)) return;
  for (unsigned int i = 0; i < cuantas; ++i) {
    XWindowAttributes atributos;
    // IsViewable requires every ancestor to be mapped, so a hidden child can be skipped with all
    // that lies under it.
    if (!XGetWindowAttributes(pantalla, hijas[i], &atributos) || atributos.map_state != IsViewable) continue;
    if (pidDe(pantalla, hijas[i], pid) == static_cast<long>(getpid())) halladas.push_back(hijas[i]);
    // The search goes on below a match too, so an inner window that carries the same process id is
    // listed after its parent.
    buscaVisibles(pantalla, hijas[i], pid, nivel + 1, halladas);
  }
  if (hijas) XFree(hijas);
}

}  // namespace

bool clicEnPantalla(int x, int y) {
  Display* pantalla = XOpenDisplay(nullptr);
  if (!pantalla) return false;
  const bool hay = hayExtension(pantalla);
  if (hay) {
    // Screen -1 means the one the pointer is on. In XTest calls the last argument is a delay in
    // milliseconds, and CurrentTime is 0: no wait.
    XTestFakeMotionEvent(pantalla, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(pantalla, 1, True, CurrentTime);
    XTestFakeButtonEvent(pantalla, 1, False, CurrentTime);
    XSync(pantalla, False);
  }
  XCloseDisplay(pantalla);
  return hay;
}

bool arrastraEnPantalla(int desdeX, int desdeY, int hastaX, int hastaY) {
  Display* pantalla = XOpenDisplay(nullptr);
  if (!pantalla) return false;
  const bool hay = hayExtension(pantalla);
  if (hay) {
    // At a hand's pace: a window manager that sees the button and the
    // moves all at once may take them for a click.
    const auto pausa = [] { std::this_thread::sleep_for(std::chrono::milliseconds(40)); };
    XTestFakeMotionEvent(pantalla, -1, desdeX, desdeY, CurrentTime);
    // Without a sync at each step the events would stay in Xlib's buffer and reach the server
    // together, whatever the pauses.
    XSync(pantalla, False);
    pausa();
    XTestFakeButtonEvent(pantalla, 1, True, CurrentTime);
    XSync(pantalla, False);
    constexpr int kPasos = 8;
    for (int i = 1; i <= kPasos; ++i) {
      pausa();
      // Multiplying before dividing makes the last step land exactly on the target: from 0 to 10,
      // step 1 gives 10 * 1 / 8 = 1 and step 8 gives 10, where 10 / 8 * 8 would stop at 8.
      XTestFakeMotionEvent(pantalla, -1, desdeX + (hastaX - desdeX) * i / kPasos, desdeY + (hastaY - desdeY) * i / kPasos,
                           CurrentTime);
      XSync(pantalla, False);
    }
    pausa();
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
    // Through a signed char, an accented letter such as 0xE9 would turn negative and become a
    // wrong key symbol.
    const unsigned char c = static_cast<unsigned char>(texto[i]);
    // Printable Latin-1 characters are their own key symbols.
    const KeySym simbolo = c == '\n' ? XK_Return : c == '\t' ? XK_Tab : static_cast<KeySym>(c);
    const KeyCode codigo = XKeysymToKeycode(pantalla, simbolo);
    if (codigo == 0) {
      bien = false;
      break;
    }
    // Shift is needed when the key's plain symbol is another one: 'a' equals it and goes alone,
    // 'A' shares that key but differs, so it gets Shift.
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

bool pulsaAcordeEnPantalla(const std::vector<std::string>& teclas) {
  Display* pantalla = XOpenDisplay(nullptr);
  if (!pantalla) return false;
  std::vector<KeyCode> codigos;
  bool bien = hayExtension(pantalla);
  for (std::size_t i = 0; bien && i < teclas.size(); ++i) {
    const KeySym simbolo = XStringToKeysym(teclas[i].c_str());
    const KeyCode codigo = simbolo == NoSymbol ? 0 : XKeysymToKeycode(pantalla, simbolo);
    // The first name without a key ends the loop, and the 0 stored for it is never sent because
    // `bien` is false.
    bien = codigo != 0;
    codigos.push_back(codigo);
  }
  if (bien) {
    for (KeyCode c : codigos) XTestFakeKeyEvent(pantalla, c, True, CurrentTime);
    for (auto c = codigos.rbegin(); c != codigos.rend(); ++c) XTestFakeKeyEvent(pantalla, *c, False, CurrentTime);
    XSync(pantalla, False);
  }
  XCloseDisplay(pantalla);
  return bien;
}

bool pideCierreDeVentana(unsigned long ventana) {
  Display* pantalla = XOpenDisplay(nullptr);
  if (!pantalla) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = ventana;
  e.xclient.message_type = XInternAtom(pantalla, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(pantalla, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window. True means
  // only that it was sent: the program may still refuse to close or ask first.
  const bool enviado = XSendEvent(pantalla, ventana, False, NoEventMask, &e) != 0;
  XSync(pantalla, False);
  XCloseDisplay(pantalla);
  return enviado;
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

std::vector<unsigned long> ventanasVisiblesDelProceso() {
  std::vector<unsigned long> halladas;
  Display* pantalla = XOpenDisplay(nullptr);
  if (!pantalla) return halladas;
  // With True the atom is looked up but not created; None means that no client has ever named it,
  // so no window can carry the property.
  const Atom pid = XInternAtom(pantalla, "_NET_WM_PID", True);
  if (pid != None) buscaVisibles(pantalla, DefaultRootWindow(pantalla), pid, 0, halladas);
  XCloseDisplay(pantalla);
  return halladas;
}

bool hayGestorDeVentanas() {
  Display* pantalla = XOpenDisplay(nullptr);
  if (!pantalla) return false;
  const Atom comprobacion = XInternAtom(pantalla, "_NET_SUPPORTING_WM_CHECK", True);
  bool hay = false;
  if (comprobacion != None) {
    Atom tipo = None;
    int formato = 0;
    unsigned long n = 0, resto = 0;
    unsigned char* datos = nullptr;
    if (XGetWindowProperty(pantalla, DefaultRootWindow(pantalla), comprobacion, 0, 1, False, XA_WINDOW, &tipo,
                           &formato, &n, &resto, &datos) == Success) {
      // A root without the property leaves the type None and n at 0, which gives false.
      hay = tipo == XA_WINDOW && n == 1;
      if (datos) XFree(datos);
    }
  }
  XCloseDisplay(pantalla);
  return hay;
}
