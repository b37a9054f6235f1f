#pragma once
// The start-up that every program and developer host runs, so that none
// misses a part of it: the application object, the data defaults of the run
// (deleted records hidden and the rest), Qt's own dialogs and buttons in
// Spanish (its texts and its locale), the table classes, the error log, and the windows that dialogs
// open (calendar, calculator, print windows). A host that works with windows
// gets the core's presenter; one that prints unattended leaves its messages
// on the error stream. Without a display Qt falls back to the offscreen
// platform rather than abort (Pantalla.h).
// GUI thread only; one per process, living as long as the run. Everything it
// installs is taken back when it goes, the presenter before the application.

#include <QTranslator>
#include <memory>
#include <string>
#include <vector>

#include "app/Aplicacion.h"
#include "app/Pantalla.h"

class CorePresenter;
class DialogosInforme;

class InicioPrograma {
 public:
  enum class Mensajes { EnVentanas, EnErrorEstandar };

  // carpetaTrabajo: the folder whose "error.log" takes the errors nothing
  // handled; empty: no log file.
  InicioPrograma(int& argc, char** argv, const std::string& carpetaTrabajo,
                 Mensajes mensajes = Mensajes::EnVentanas);
  ~InicioPrograma();
  InicioPrograma(const InicioPrograma&) = delete;
  InicioPrograma& operator=(const InicioPrograma&) = delete;

  APLICACION& aplicacion() { return app_; }
  // The presenter installed for the run; null with Mensajes::EnErrorEstandar.
  CorePresenter* presentador() { return presentador_.get(); }

 private:
  PlataformaConReserva plataforma_;  // made before the application object, which reads it
  APLICACION app_;
  std::vector<std::unique_ptr<QTranslator>> traducciones_;
  std::unique_ptr<CorePresenter> presentador_;
  DialogosInforme* dialogosAntes_ = nullptr;
  bool registro_ = false;
};

// Loads Qt's own Spanish texts (the standard buttons, the file, font, colour
// and print dialogs) from Qt's translations folder into `app`, keeping the
// translators in `en`. False when the system lacks them (the dialogs then
// speak English).
bool cargaTraduccionesQt(QCoreApplication& app, std::vector<std::unique_ptr<QTranslator>>& en);
