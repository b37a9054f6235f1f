/*
 * Runs a job inside a temporary set of globals: folders, presenter, print dialogs, GVIDEO and, for
 * a capture, a modal runner that answers each dialog in the user's place. The earlier values are
 * kept in locals before the job and put back after it, whether it ended well or threw an Error. An
 * Error becomes status 1 here and goes no further.
 */
#include "VentanasInforme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "core/DatosVideo.h"
#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/windows/CorePresenter.h"
#include "platform/gui/DataDialog.h"
#include "platform/gui/Snapshot.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "core/Mensajes.h"
#include "core/TextoError.h"
#include "printing/CarpetaTemporal.h"
#include "printing/DialogosInforme.h"
#include "printing/windows/DialogosImpresion.h"
#include "printing/windows/VControlImpresion.h"
#include "printing/windows/VJImpQueImprimir.h"

namespace {

// The capture's modal runner: the chooser continues, the print control
// dialog is painted, saved and closed, anything else is cancelled.
// `fallida` is set when the picture could not be saved.
gui::ModalRunner capturador(std::string png, bool& fallida) {
  // The path is copied but fallida is held by reference, so this runner must be replaced before
  // the caller's flag goes out of scope.
  return [png, &fallida](QDialog* d) {
    d->show();
    d->raise();
    d->activateWindow();
    if (auto* c = dynamic_cast<VJIMPQUEIMPRIMIR*>(d)) {
      c->SEGUIR();
    } else if (auto* ci = dynamic_cast<VCONTROLIMPRESION*>(d)) {
      QElapsedTimer t;
      // Events are pumped for 800 ms so the dialog is laid out and painted before its picture is
      // taken.
      t.start();
      while (t.elapsed() < 800) QApplication::processEvents(QEventLoop::AllEvents, 50);
      if (const std::string causa = gui::savePng(ci, png); !causa.empty()) {
        std::cerr << "informe: no se ha podido guardar " << png << ": " << causa << "\n";
        fallida = true;
      }
      ci->COMANDO(comandos_impresion::kTerminar);
    }
    // A dialog its own branch has already closed keeps its result; one still open is rejected.
    if (d->isVisible()) d->reject();
    return d->result();
  };
}

}  // namespace

int conVentanas(const std::string& comun, const std::function<void()>& trabajo) {
  const std::string temporalAntes = GDIRTEMPORAL, comunAntes = GDIRCOMUN;
  std::unique_ptr<CarpetaTemporalInforme> propia;
  if (GDIRTEMPORAL.empty()) {
    try {
      propia = std::make_unique<CarpetaTemporalInforme>();
    } catch (const Error& e) {
      std::cerr << INFORMAERROR(e) << "\n";
      return 1;
    }
    GDIRTEMPORAL = propia->ruta();
  }
  // The closing slash matters because "Video" is appended as plain text below: "/datos" gives
  // "/datos/Video".
  GDIRCOMUN = comun.empty() ? GDIRTEMPORAL : os::withSlash(comun);

  CorePresenter presentador;
  ui::Presenter* presentadorAntes = ui::install(&presentador);
  DialogosInforme* dialogosAntes = instalaDialogosImpresion();
  gui::ModalRunner runnerAntes;
  const char* captura = std::getenv("INFORME_CAPTURA");
  bool capturaFallida = false;
  if (captura && *captura) runnerAntes = gui::setModalRunner(capturador(captura, capturaFallida));
  int estado = 0;
  try {
    // An Error raised here skips the box and goes straight to the outer catch.
    GVIDEO = std::make_unique<DATOSVIDEO>(GDIRCOMUN + "Video");
    try {
      trabajo();
    } catch (const Error& e) {
      // Told in a box before the tool ends; a capture runs unattended.
      if (!(captura && *captura)) MUESTRAERROR(nullptr, INFORMAERROR(e));
      throw;
    }
  } catch (const Error& e) {
    std::cerr << INFORMAERROR(e) << "\n";
    estado = 1;
  }
  if (capturaFallida) estado = 1;
  // Released while propia still holds the folder it may stand in.
  GVIDEO.reset();
  if (captura && *captura) gui::setModalRunner(runnerAntes);
  instalaDialogosInforme(dialogosAntes);
  ui::uninstall(&presentador);
  if (presentadorAntes) ui::install(presentadorAntes);
  GDIRCOMUN = comunAntes;
  GDIRTEMPORAL = temporalAntes;
  return estado;
}
