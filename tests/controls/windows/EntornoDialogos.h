#pragma once
// What the dialog tests share: a product folder with the layout registry
// GVIDEO, the scripted presenter for boxes, the globals reset, and keys
// sent the way the window system sends them (shortcuts included).

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "controls/DesdeHasta.h"
#include "controls/Globals.h"
#include "controls/windows/LanzaCalculadora.h"
#include "core/DatosVideo.h"
#include "core/Globals.h"
#include "platform/gui/testing/Modal.h"
#include "platform/runtime/Settings.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/producto/ProductoPrueba.h"

class EntornoDialogos : public ::testing::Test {
 protected:
  void SetUp() override {
    resetControlsGlobals();
    setCentury(true);
    GVIDEO = std::make_unique<DATOSVIDEO>(producto.comun() + "Video");
    ponGanchoCalculadora(nullptr);
    ponGanchoCalendario(nullptr);
  }
  void TearDown() override {
    GVIDEO.reset();
    ponGanchoCalculadora(nullptr);
    ponGanchoCalendario(nullptr);
    resetControlsGlobals();
  }

  static void tecla(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    gui::testing::sendKey(w, k, m);
  }
  static void muestra(QWidget* w) { gui::testing::showActive(w); }

  testsupport::ProductoPrueba producto;
  ui::ScriptedUi pantalla;
};
