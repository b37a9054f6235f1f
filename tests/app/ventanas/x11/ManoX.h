#pragma once
// A hand on the mouse and the keyboard for the window tests, through the X
// server's test extension (ClicX.h). Each answers false, doing nothing,
// in a build without it.

#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#ifdef VRK_CLIC_X
#include "ClicX.h"
#endif

namespace manox {

// A click at the centre of `w`.
inline bool clicEn(QWidget* w) {
#ifdef VRK_CLIC_X
  const QPoint p = w->mapToGlobal(w->rect().center());
  return clicEnPantalla(p.x(), p.y());
#else
  (void)w;
  return false;
#endif
}

// A drag with the first button, between two points of the screen.
inline bool arrastra(const QPoint& desde, const QPoint& hasta) {
#ifdef VRK_CLIC_X
  return arrastraEnPantalla(desde.x(), desde.y(), hasta.x(), hasta.y());
#else
  (void)desde;
  (void)hasta;
  return false;
#endif
}

// Keys typed wherever the server sends the keyboard.
inline bool teclea(const std::string& texto) {
#ifdef VRK_CLIC_X
  return tecleaEnPantalla(texto);
#else
  (void)texto;
  return false;
#endif
}

// Keys typed into `w`'s window once the window system has given it the
// keyboard: the server sends them there (Qt's own idea of the active window
// may come first).
inline bool tecleaEn(QWidget* w, const std::string& teclas) {
#ifdef VRK_CLIC_X
  const unsigned long ventana = w->window()->winId();
  return QTest::qWaitFor([ventana] { return ventanaConElTeclado() == ventana; }, 5000) && teclea(teclas);
#else
  (void)w;
  (void)teclas;
  return false;
#endif
}

// Keys pressed together by their X names ({"Alt_L", "F4"}), wherever the
// server sends the keyboard.
inline bool pulsaAcorde(const std::vector<std::string>& teclas) {
#ifdef VRK_CLIC_X
  return pulsaAcordeEnPantalla(teclas);
#else
  (void)teclas;
  return false;
#endif
}

// The window manager's close request for `w`'s window, as a window
// manager sends it for its close box or Alt+F4.
inline bool pideCierre(QWidget* w) {
#ifdef VRK_CLIC_X
  return pideCierreDeVentana(w->window()->winId());
#else
  (void)w;
  return false;
#endif
}

// The windows of this process that the screen shows, by their X ids (a
// window's QWidget::winId()).
inline std::vector<unsigned long> ventanasVisibles() {
#ifdef VRK_CLIC_X
  return ventanasVisiblesDelProceso();
#else
  return {};
#endif
}

}  // namespace manox
