#pragma once
// What the print dialog tests share: a product folder with "Comun" and the
// help folder, the scripted presenter, a recording engine, and a print
// control dialog set up over it as an engine does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <memory>

#include "core/Globals.h"
#include "platform/gui/testing/Modal.h"
#include "platform/os/Path.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "printing/MotorImpresionPrueba.h"
#include "printing/windows/VControlImpresion.h"
#include "support/TempDir.h"

class EntornoImpresion : public ::testing::Test {
 protected:
  void SetUp() override {
    GDIRPROGRAMA = os::withSlash(producto.path());
    GDIRCOMUN = GDIRPROGRAMA + "Comun/";
    std::filesystem::create_directories(GDIRCOMUN);
  }
  void TearDown() override { resetCoreGlobals(); }

  static const Array& menuExportar() {
    static const Array m{Value(Array{Value("En formato DBF (xBase)"), Value("Datos"), Value("Totales")})};
    return m;
  }
  std::unique_ptr<VCONTROLIMPRESION> dialogo(bool totales = true, bool datos = true,
                                             const Array& menu = menuExportar()) {
    auto d = std::make_unique<VCONTROLIMPRESION>(nullptr);
    d->setWindowTitle(QStringLiteral("Listado de cuentas"));
    d->SETUP(motor, "Empresa de prueba", "Listado de cuentas", totales, datos, menu);
    return d;
  }
  static void muestra(QWidget* w) { gui::testing::showActive(w); }
  static void tecla(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    gui::testing::sendKey(w, k, m);
  }

  testsupport::TempDir producto;
  ui::ScriptedUi pantalla;
  MotorGrabador motor;
};
