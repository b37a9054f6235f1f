// The demonstration as the README tells a user to run it: the product
// folder and the source package that scripts/demo writes, the program's
// start-up from the product's "bin", and the transfer window driven by real
// clicks and keys through the window system: the company number, the four
// imports with the proposed conversion template, the entries by the dates
// typed as the README gives them. Runs on an X display (CTest gives it a
// virtual one); elsewhere it is skipped.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "app/EjecucionPrograma.h"
#include "controls/windows/VDesdeHasta.h"
#include "core/Globals.h"
#include "core/Parametros.h"
#include "core/Servidores.h"
#include "core/windows/CorePresenter.h"
#include "core/tablas/TablasCore.h"
#include "grid/windows/AltLista.h"
#include "ledger/TablasLedger.h"
#include "platform/gui/testing/Modal.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Settings.h"
#include "support/TempDir.h"
#include "transfer/Arranque.h"
#include "transfer/windows/VConversionCtas.h"
#include "transfer/windows/VFentorix.h"

#include "x11/ManoX.h"

namespace {

using manox::clicEn;
using manox::teclea;
using manox::tecleaEn;
using testsupport::ejecuta;
using testsupport::Ejecucion;

// The program's own presenter, progress window and all; a message box,
// which none of these steps expects, is failed and kept instead of waiting
// for a hand.
class PresentadorSinCajas : public CorePresenter {
 public:
  std::vector<std::string> mensajes;
  void error(ui::Window*, const std::string& texto) override { anota(texto); }
  void information(ui::Window*, const std::string&, const std::string& texto) override { anota(texto); }
  void warning(ui::Window*, const std::string&, const std::string& texto) override { anota(texto); }
  bool question(ui::Window*, const std::string&, const std::string& texto) override {
    anota(texto);
    return false;
  }

 private:
  void anota(const std::string& texto) {
    mensajes.push_back(texto);
    ADD_FAILURE() << "un mensaje: " << texto;
  }
};

// Keys typed into a dialog, then its own answer to them: it closes.
void tecleaYCierra(QDialog* d, const std::string& teclas) {
  EXPECT_TRUE(tecleaEn(d, teclas)) << d->objectName().toStdString();
  const bool ok = QTest::qWaitFor([d] { return !d->isVisible(); }, 20000);
  EXPECT_TRUE(ok) << d->objectName().toStdString();
}

class Demostracion : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef VRK_CLIC_X
    if (QGuiApplication::platformName() == QLatin1String("xcb")) return;
#endif
    GTEST_SKIP() << "sin pantalla X: la demostración se prueba en la pantalla virtual de CTest";
  }
  void TearDown() override {
    CIERRA();
    resetCoreGlobals();
    resetSettings();
  }
  // A tool of the build, as scripts/demo runs it.
  void herramienta(const std::string& programa, const std::vector<std::string>& argumentos) {
    const Ejecucion r = ejecuta(programa, argumentos, dir.path(), {}, salidas.path());
    ASSERT_EQ(r.estado, 0) << programa << ": " << r.errores;
  }
  testsupport::TempDir dir, salidas;
};

TEST_F(Demostracion, LosPasosDelReadmeImportanLosAsientosDelPaquete) {
  const std::string paquete = dir.path() + "/Fentorix", producto = dir.path() + "/VRK";
  herramienta(PAQUETE_EXE, {paquete, "1", "300", "7", "--demostracion"});
  herramienta(PRODUCTO_EXE, {producto, "1", "--importacion", paquete, "--tipos"});

  const ResultadoArranque arranque = ARRANCA("1", producto + "/bin");
  ASSERT_EQ(arranque.estado, ResultadoArranque::Abierta) << arranque.mensaje;
  // The demonstration's company: four-digit years, and euros with cents as
  // the company list says.
  EXPECT_EQ(DToC(Date::fromYmd(2024, 12, 31)), "31/12/2024");
  EXPECT_TRUE(GPARAMETROS->ENEUROS());
  EXPECT_EQ(GDECIMALES, 2);

  PresentadorSinCajas presentador;
  ui::Presenter* antes = ui::install(&presentador);
  struct Restaura {
    ui::Presenter* p;
    ~Restaura() { ui::install(p); }
  } restaura{antes};

  bool cerrada = false;
  VFENTORIX v(nullptr, [&cerrada] { cerrada = true; });
  v.MUESTRA();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
  QLineEdit* empresa = v.EMPRESAFENTORIX();

  // Each import runs whole inside its button's click; this hears the click
  // after the window's own handler, so it marks the import's end.
  std::vector<std::string> terminadas;
  for (const char* b : {"CUENTAS", "CLIENTES", "PROVEEDORES", "ASIENTOSIMPORTAR"})
    QObject::connect(v.boton(b), &QPushButton::clicked, [&terminadas, b] { terminadas.push_back(b); });
  const auto importa = [&](const char* b) {
    EXPECT_TRUE(clicEn(v.boton(b))) << b;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !terminadas.empty() && terminadas.back() == b; }, 120000)) << b;
  };

  // The window opens holding the keyboard, as a desktop gives it.
  v.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.windowHandle()));
  ASSERT_TRUE(clicEn(empresa));
  ASSERT_TRUE(QTest::qWaitFor([empresa] { return empresa->hasFocus(); }, 5000));
  ASSERT_TRUE(teclea("1"));
  ASSERT_TRUE(QTest::qWaitFor([empresa] { return empresa->text() == "1"; }, 5000));

  // Each import asks first for the conversion template: Enter takes the
  // proposed one.
  const auto plantilla = [](QDialog* d) {
    EXPECT_NE(dynamic_cast<VCONVERSIONCTAS*>(d), nullptr) << d->objectName().toStdString();
    tecleaYCierra(d, "\n");
  };
  std::string desde, hasta;
  const auto queImportar = [](QDialog* d) {
    // "Asientos entre dos fechas", the first.
    EXPECT_NE(dynamic_cast<VALTLISTA*>(d), nullptr);
    tecleaYCierra(d, "\n");
  };
  const auto lasFechas = [&](QDialog* d) {
    auto* fechas = dynamic_cast<VDESDEHASTA*>(d);
    ASSERT_NE(fechas, nullptr);
    EXPECT_TRUE(tecleaEn(d, "01/01/2024\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return fechas->edicionHasta()->hasFocus(); }, 5000));
    desde = fechas->edicionDesde()->text().toStdString();
    tecleaYCierra(d, "31/12/2024\n");
    hasta = fechas->edicionHasta()->text().toStdString();
  };
  gui::testing::SyncModal modal({plantilla, plantilla, plantilla, plantilla, queImportar, lasFechas});
  for (const char* b : {"CUENTAS", "CLIENTES", "PROVEEDORES", "ASIENTOSIMPORTAR"}) importa(b);
  EXPECT_EQ(modal.runs(), 6);
  EXPECT_EQ(desde, "01/01/2024");
  EXPECT_EQ(hasta, "31/12/2024");
  EXPECT_EQ(terminadas, (std::vector<std::string>{"CUENTAS", "CLIENTES", "PROVEEDORES", "ASIENTOSIMPORTAR"}));
  EXPECT_EQ(presentador.mensajes, std::vector<std::string>{});

  EXPECT_GT(GSERVIDORES->N<FCUENTAS>(3)->RECCOUNT(), 0);
  EXPECT_GT(GSERVIDORES->N<FCLIENTES>(2)->RECCOUNT(), 0);
  EXPECT_GT(GSERVIDORES->N<FPROVEEDORES>(13)->RECCOUNT(), 0);
  EXPECT_EQ(GSERVIDORES->N<FEXTRAS>(7)->RECCOUNT(), 300);

  // "Terminar" closes the program, and the company's tables check clean.
  ASSERT_TRUE(clicEn(v.boton("TERMINAR")));
  EXPECT_TRUE(QTest::qWaitFor([&cerrada] { return cerrada; }, 5000));
  CIERRA();
  const Ejecucion comprobacion =
      ejecuta(DBFTOOL_EXE, {"check", producto + "/VRK001"}, dir.path(), {}, salidas.path());
  EXPECT_EQ(comprobacion.estado, 0) << comprobacion.salida << comprobacion.errores;
}

}  // namespace
