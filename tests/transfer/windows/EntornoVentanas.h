#pragma once
// The company of the importers' tests (transfer/EmpresaTransfer.h) with what
// the windows need besides: the screen-layout registry the dialogs use, the
// import folder stored in the company parameters, and keys sent as the
// window system sends them.

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>

#include "controls/Globals.h"
#include "core/DatosVideo.h"
#include "core/Parametros.h"
#include "platform/gui/testing/Modal.h"
#include "platform/runtime/Settings.h"
#include "transfer/EmpresaTransfer.h"
#include "transfer/windows/VFentorix.h"

namespace testventanas {

class EntornoVentanas : public testtransfer::EmpresaTransfer {
 protected:
  void SetUp() override {
    EmpresaTransfer::SetUp();
    resetControlsGlobals();
    setCentury(true);
    GVIDEO = std::make_unique<DATOSVIDEO>(producto->comun() + "Video");
  }
  void TearDown() override {
    GVIDEO.reset();
    resetControlsGlobals();
    EmpresaTransfer::TearDown();
  }

  // The import folder as DIRIMPORTAR stores it.
  void guardaCarpeta(const std::string& carpeta) {
    GPARAMETROS->ESCRIBIRCOMANDO(kClaveDirImportar, carpeta);
  }

  static void tecla(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    gui::testing::sendKey(w, k, m);
  }
  static void muestra(QWidget* w) { gui::testing::showActive(w); }
};

}  // namespace testventanas
