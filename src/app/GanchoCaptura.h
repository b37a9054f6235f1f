#pragma once
// The capture hook of the programs (TRASVASE_CAPTURA, ADMINISTRA_CAPTURA):
// a window is saved to a PNG file once the window system has put it on the
// screen, then dismissed, so that a run with the hook ends by itself. Every
// box that shows before the main window (a start-up message) is saved and
// dismissed in turn; then the main window, which is closed as "Terminar"
// closes it. The last picture saved is the one left; one that could not be
// saved fails the run.
// GUI thread only; lives as long as the run's event loop.

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <string>

class GanchoCaptura {
 public:
  // programa: the name that a failure to save is said under on standard error.
  GanchoCaptura(std::string ruta, std::string programa);
  void ponPrincipal(QWidget* ventana) { principal_ = ventana; }
  // A picture could not be saved (said on standard error when it happened).
  bool fallida() const { return fallida_; }

 private:
  void mira();
  void guarda(QWidget* w);

  std::string ruta_, programa_;
  QTimer reloj_;
  QPointer<QWidget> principal_;
  bool fallida_ = false;
};

// The window as the program draws it, at its own size (its client area,
// without the desktop's frame): Qt renders it, rather than reading the
// screen, which holds every other window and stays black where the server
// has not painted yet. Empty when the file was written, otherwise why not
// (a file another program holds, or one that cannot be written whole, is
// left as it was).
std::string guardaCaptura(QWidget* ventana, const std::string& ruta);

// Shown and exposed by the window system: a picture taken earlier would
// have the size the window had before the desktop placed and sized it.
bool enPantalla(const QWidget* ventana);
