#pragma once
// A click of the mouse's first button at a point of the screen, and keys
// typed, sent through the X server's test extension (XTest) as a hand on
// the mouse or the keyboard would: the server routes them to whatever
// window lies there or has the keyboard. Kept apart from Qt's headers,
// which X's macros would break.

#include <string>
#include <vector>

// False without an X display or the extension.
bool clicEnPantalla(int x, int y);
// The mouse's first button held down at one point of the screen, the mouse
// moved in a few steps to another and the button let go there: a drag.
bool arrastraEnPantalla(int desdeX, int desdeY, int hastaX, int hastaY);
// Each character of `texto` as its key ('\n' Return, '\t' Tab), with Shift
// where the server's keyboard map needs it. False without an X display, the
// extension or a key for a character (nothing is typed then).
bool tecleaEnPantalla(const std::string& texto);
// Keys held down together and let go in the reverse order, by their X
// names ("Alt_L", "F4"): a shortcut as a hand presses it. False without an
// X display, the extension or a key for a name (nothing is pressed then).
bool pulsaAcordeEnPantalla(const std::vector<std::string>& teclas);
// The window manager's request to close a top-level window (the client
// message WM_DELETE_WINDOW of its WM_PROTOCOLS), sent as a window manager
// sends it for its close box or Alt+F4. False without an X display.
bool pideCierreDeVentana(unsigned long ventana);
// The window the server sends the keyboard to (0 none, 1 whichever lies
// under the pointer); 0 without an X display.
unsigned long ventanaConElTeclado();
// The windows of this process (by their _NET_WM_PID) that the server shows
// on the screen: mapped, and every window above them mapped too; none
// without an X display.
std::vector<unsigned long> ventanasVisiblesDelProceso();
// A window manager runs on the display: the root window names the window
// that proves it (the desktop standard's supporting-WM check). False
// without an X display.
bool hayGestorDeVentanas();
