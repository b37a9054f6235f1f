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

  // A key as the window system delivers it to the focused widget of w's window.
  static void tecla(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QApplication::setActiveWindow(w->window());
    QWidget* destino = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QTest::keyClick(destino, k, m);
  }
  static void muestra(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
};

}  // namespace testventanas
