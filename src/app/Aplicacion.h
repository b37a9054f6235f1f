#pragma once
// APP:START: the program from its first argument to its end. The company
// number is read before any Qt object exists, so that none, 0 or "abc" end
// the run with status 0 and nothing shown, written or deleted. Otherwise
// the start-up every program shares (InicioPrograma), the company opening
// (ARRANCA), the main window shown maximized, the event loop, and the
// closing of every company table.
// GUI thread only; once per process.

#include <QApplication>
#include <functional>
#include <memory>
#include <string>

#include "core/JServer.h"

class QWidget;
namespace ui {
class Presenter;
}

// The application object: an error that no handler caught is shown with the
// standard error box and appended to the error log of the working folder
// (when one is given), instead of ending the program.
class APLICACION : public QApplication {
 public:
  APLICACION(int& argc, char** argv, std::string carpetaTrabajo);
  bool notify(QObject* receptor, QEvent* evento) override;

 private:
  std::string carpetaTrabajo_;
};

struct OpcionesInicio {
  std::string carpetaTrabajo;  // the folder the program runs from; its parent is the product folder
  std::string passRespaldo;    // gPassRespaldo
  // Test hook: when not empty, each message box that shows is saved to this
  // PNG file and dismissed, then the main window once it shows, which is
  // then closed: the run ends by itself (GanchoCaptura.h).
  std::string captura;
  // The program's name in the messages it writes to standard error.
  std::string programa = "trasvase";
  // The company argument; when empty, the first argument of the command line.
  std::string empresa;
  // The main window is shown maximized; a tool's smaller window shows at its own size.
  bool maximizada = true;
  // A host that works without a window (a command-line order): this
  // presenter (not owned) takes every message and question of the run, the
  // company's opening included, and no box is shown; failures of the start
  // and the end go to standard error only; a table another program holds
  // is waited for as `espera` says instead of asked about. Null: the boxes.
  ui::Presenter* sinVentana = nullptr;
  // sinVentana takes the run only where no window of it can be seen
  // (ventanasVistas); where one can, the boxes.
  bool sinVentanaSoloSinPantalla = false;
  EsperaSinPregunta espera;
  // A run with windows whose windows nobody could see or answer ends at
  // once with status 1, saying so on standard error (textoSinPantalla,
  // naming `ventanas`), before the company is opened. A host that answers
  // its dialogs itself (a test) leaves it off.
  bool necesitaPantalla = false;
  std::string ventanas = "la ventana del programa";
};

// Once the application object exists: whether a window of the run can be
// seen and answered (a platform that shows windows, or the capture hook,
// which answers them itself).
bool ventanasVistas(const OpcionesInicio& opciones);
// Whether the run goes without windows, its sinVentana presenter in force.
bool sinVentanas(const OpcionesInicio& opciones);

// Makes the main window; alCerrar quits the event loop and must be called
// once when the window closes. A host whose work ran inside (a modal dialog,
// a job without a window) returns no window: the run then closes at once.
using CreaVentana = std::function<std::unique_ptr<QWidget>(std::function<void()> alCerrar)>;

// Returns the exit status: 0 when no company was named or the run ended
// normally, 1 when the company could not be opened or closed, when the run
// needed a screen it has not got, or when a capture could not be saved.
int APPSTART(int& argc, char** argv, const OpcionesInicio& opciones, const CreaVentana& creaVentana);
