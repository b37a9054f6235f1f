// The transfer window asked to close while "Asientos" imports, as a window
// manager asks it (the message WM_DELETE_WINDOW, which its close box and
// Alt+F4 send), with the import started by real clicks and keys through the
// X server. The window hid at once and the import went on unseen for
// seconds, holding the company's tables; Alt+F4 or Escape on the progress
// window, which has the keyboard while the import runs, hid it and left its
// owner disabled, then its close was lost; and the company's tables were
// held after an import. Runs on an X display (CTest gives it a virtual
// one); elsewhere it is skipped.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/EjecucionPrograma.h"
#include "controls/windows/VDesdeHasta.h"
#include "core/Globals.h"
#include "core/Servidores.h"
#include "core/windows/CorePresenter.h"
#include "core/windows/VMENSESPERA.h"
#include "grid/windows/AltLista.h"
#include "ledger/TablasLedger.h"
#include "platform/gui/testing/Modal.h"
#include "platform/runtime/Settings.h"
#include "support/TempDir.h"
#include "transfer/Arranque.h"
#include "transfer/windows/VConversionCtas.h"
#include "transfer/windows/VFentorix.h"

#include "x11/ManoX.h"

namespace {

using testsupport::ejecuta;
using testsupport::Ejecucion;

// The program's presenter, progress window and all; a message box, which
// none of these steps expects, is failed instead of waiting for a hand.
class SinCajas : public CorePresenter {
 public:
  void error(ui::Window*, const std::string& texto) override { ADD_FAILURE() << "un mensaje: " << texto; }
  void information(ui::Window*, const std::string&, const std::string& texto) override {
    ADD_FAILURE() << "un mensaje: " << texto;
  }
  void warning(ui::Window*, const std::string&, const std::string& texto) override {
    ADD_FAILURE() << "un mensaje: " << texto;
  }
  bool question(ui::Window*, const std::string&, const std::string& texto) override {
    ADD_FAILURE() << "una pregunta: " << texto;
    return false;
  }
};

// Counts the close requests a window gets and the Escape keys typed into
// it, before its handlers see them.
class EventosVistos : public QObject {
 public:
  explicit EventosVistos(QWidget* ventana) : ventana_(ventana) { qApp->installEventFilter(this); }
  ~EventosVistos() override { qApp->removeEventFilter(this); }
  int cierres = 0, escapes = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == ventana_ && e->type() == QEvent::Close) ++cierres;
    auto* w = qobject_cast<QWidget*>(o);
    if (w && w->window() == ventana_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
      ++escapes;
    return false;
  }

 private:
  QWidget* ventana_;
};

class CierreTrasvase : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef VRK_CLIC_X
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
      const std::string paquete = dir.path() + "/Fentorix";
      herramienta(PAQUETE_EXE, {paquete, "1", "300", "7", "--demostracion"});
      herramienta(PRODUCTO_EXE, {producto, "1", "--importacion", paquete, "--tipos"});
      const ResultadoArranque arranque = ARRANCA("1", producto + "/bin");
      ASSERT_EQ(arranque.estado, ResultadoArranque::Abierta) << arranque.mensaje;
      antes_ = ui::install(&presentador_);
      return;
    }
#endif
    GTEST_SKIP() << "sin pantalla X: el cierre se prueba en la pantalla virtual de CTest";
  }
  void TearDown() override {
    if (antes_) ui::install(antes_);
    CIERRA();
    resetCoreGlobals();
    resetSettings();
  }
  void herramienta(const std::string& programa, const std::vector<std::string>& argumentos) {
    const Ejecucion r = ejecuta(programa, argumentos, dir.path(), {}, salidas.path());
    ASSERT_EQ(r.estado, 0) << programa << ": " << r.errores;
  }

  // Shown maximized, as the program shows it, and holding the keyboard.
  static bool enPantalla(VFENTORIX& v) {
    v.MUESTRA();
    v.activateWindow();
    return QTest::qWaitForWindowExposed(&v, 10000) && QTest::qWaitForWindowActive(v.windowHandle(), 10000);
  }
  static VMENSESPERA* progreso() { return dynamic_cast<VMENSESPERA*>(GMENSESPERA.get()); }
  static long asientos() { return GSERVIDORES->N<FEXTRAS>(7)->RECCOUNT(); }

  // The package's company typed as the README does.
  static void tecleaEmpresa(VFENTORIX& v) {
    QLineEdit* empresa = v.EMPRESAFENTORIX();
    ASSERT_TRUE(manox::clicEn(empresa));
    ASSERT_TRUE(QTest::qWaitFor([empresa] { return empresa->hasFocus(); }, 5000));
    ASSERT_TRUE(manox::teclea("1"));
    ASSERT_TRUE(QTest::qWaitFor([empresa] { return empresa->text() == "1"; }, 5000));
  }

  // Keys typed into a dialog, which they close.
  static void tecleaYCierra(QDialog* d, const std::string& teclas) {
    EXPECT_TRUE(manox::tecleaEn(d, teclas)) << d->objectName().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([d] { return !d->isVisible(); }, 20000)) << d->objectName().toStdString();
  }
  // The conversion dialog's proposed template, taken by Enter.
  static void plantillaPropuesta(QDialog* d) {
    EXPECT_NE(dynamic_cast<VCONVERSIONCTAS*>(d), nullptr);
    tecleaYCierra(d, "\n");
  }

  // The button clicked, each dialog it opens answered by the next act;
  // `enUnidad` runs inside every unit of the import. Returns once the
  // import has ended.
  static void importa(VFENTORIX& v, const char* boton, std::vector<std::function<void(QDialog*)>> actos,
                      std::function<void(long)> enUnidad = {}) {
    const std::size_t dialogos = actos.size();
    gui::testing::SyncModal modal(std::move(actos));
    v.ponAntesDeConfirmar(std::move(enUnidad));
    bool terminada = false;
    const auto c = QObject::connect(v.boton(boton), &QPushButton::clicked, [&] { terminada = true; });
    ASSERT_TRUE(manox::clicEn(v.boton(boton)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return terminada; }, 300000)) << "the import never ended";
    QObject::disconnect(c);
    EXPECT_EQ(modal.runs(), static_cast<int>(dialogos));
  }
  // "Asientos" clicked with the company typed, its dialogs answered by keys
  // as the README does (the proposed template, the entries between two
  // dates that take the package's 300).
  static void importaAsientos(VFENTORIX& v, std::function<void(long)> enUnidad = {}) {
    importa(v, "ASIENTOSIMPORTAR",
            {plantillaPropuesta,
             [](QDialog* d) {
               // "Asientos entre dos fechas", the first.
               EXPECT_NE(dynamic_cast<VALTLISTA*>(d), nullptr);
               tecleaYCierra(d, "\n");
             },
             [](QDialog* d) {
               auto* fechas = dynamic_cast<VDESDEHASTA*>(d);
               ASSERT_NE(fechas, nullptr);
               EXPECT_TRUE(manox::tecleaEn(d, "01/01/2024\n"));
               EXPECT_TRUE(QTest::qWaitFor([&] { return fechas->edicionHasta()->hasFocus(); }, 5000));
               tecleaYCierra(d, "31/12/2024\n");
             }},
            std::move(enUnidad));
  }

  // Inside each unit until `llego`: the import goes slowly, letting the
  // window system's events in as it does (every tenth of a second), so
  // that one sent now arrives while it works.
  static void esperaEnUnidad(const std::function<bool()>& llego) {
    if (!llego()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  testsupport::TempDir dir, salidas;
  const std::string producto = dir.path() + "/VRK";
  SinCajas presentador_;
  ui::Presenter* antes_ = nullptr;
};

// Idle, the close ends the program at once; while "Asientos" runs, the
// window stays with its progress, which says why, and closes once the
// import has ended, whole, and let the company's tables go.
TEST_F(CierreTrasvase, UnCierreDuranteLaImportacionEsperaASuFin) {
  {
    int cierres = 0;
    VFENTORIX v(nullptr, [&] { ++cierres; });
    ASSERT_TRUE(enPantalla(v));
    ASSERT_TRUE(manox::pideCierre(&v));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cierres > 0; }, 10000)) << "idle, not closed";
    EXPECT_FALSE(v.isVisible());
  }
  int cierres = 0;
  VFENTORIX v(nullptr, [&] { ++cierres; });
  ASSERT_TRUE(enPantalla(v));
  EventosVistos vigia(&v);
  struct {
    bool enviado = false, llego = false, visible = false, enPantalla = false, conProgreso = false;
    int cierres = -1;
    std::string principal;
  } visto;
  tecleaEmpresa(v);
  importaAsientos(v, [&](long unidad) {
    if (unidad == 5) visto.enviado = manox::pideCierre(&v);
    if (!visto.enviado || visto.llego) return;
    esperaEnUnidad([&] { return vigia.cierres > 0; });
    if (vigia.cierres == 0) return;
    visto.llego = true;
    visto.visible = v.isVisible();
    const std::vector<unsigned long> enX = manox::ventanasVisibles();
    visto.enPantalla = std::find(enX.begin(), enX.end(), v.winId()) != enX.end();
    visto.conProgreso = progreso() && progreso()->isVisible();
    visto.principal = progreso() ? progreso()->ODCPRINCIPAL->text().toStdString() : "";
    visto.cierres = cierres;
  });
  ASSERT_TRUE(visto.enviado);
  ASSERT_TRUE(visto.llego) << "the close never reached the window during the import";
  EXPECT_TRUE(visto.visible) << "hidden while the import went on";
  EXPECT_TRUE(visto.enPantalla);
  EXPECT_TRUE(visto.conProgreso);
  EXPECT_EQ(visto.principal, kCierreAlTerminar);
  EXPECT_EQ(visto.cierres, 0) << "the program told to end during the import";
  EXPECT_TRUE(QTest::qWaitFor([&] { return cierres > 0; }, 10000)) << "not closed after the import";
  EXPECT_EQ(cierres, 1);
  EXPECT_FALSE(v.isVisible());
  EXPECT_EQ(asientos(), 300) << "the import whole";
  // Nothing held: another program checks every table.
  CIERRA();
  const Ejecucion comprobacion = ejecuta(DBFTOOL_EXE, {"check", producto + "/VRK001"}, dir.path(), {}, salidas.path());
  EXPECT_EQ(comprobacion.estado, 0) << comprobacion.salida << comprobacion.errores;
}

// Escape typed on the progress window, and the window manager's close
// sent to it, hid it: the import went on unseen behind a disabled window.
// It stays (its "Cancelar" does not show: an import cannot be
// interrupted). Escape then does nothing; the close, lost there while the
// same close asked of the window was kept, is the program's close: kept
// and told on the progress, and done once the import has ended.
TEST_F(CierreTrasvase, ElCierreDelProgresoEsElDelProgramaYEscapeNoHaceNada) {
  int cierres = 0;
  VFENTORIX v(nullptr, [&] { ++cierres; });
  ASSERT_TRUE(enPantalla(v));
  std::unique_ptr<EventosVistos> vigia;
  struct Visto {
    bool llego = false, conProgreso = false, visible = false;
    std::string principal;
    int cierres = -1;
  };
  bool enviados[2] = {};
  Visto vistos[2];  // after Escape, after the close
  const auto mira = [&](Visto& visto) {
    visto.llego = true;
    visto.conProgreso = progreso() && progreso()->isVisible();
    visto.visible = v.isVisible();
    visto.principal = progreso() ? progreso()->ODCPRINCIPAL->text().toStdString() : "";
    visto.cierres = cierres;
  };
  tecleaEmpresa(v);
  importaAsientos(v, [&](long unidad) {
    if (unidad == 5) {
      if (!progreso()) return;
      vigia = std::make_unique<EventosVistos>(progreso());
      progreso()->activateWindow();
      enviados[0] = manox::tecleaEn(progreso(), "") && manox::pulsaAcorde({"Escape"});
    }
    if (!enviados[0] || vistos[1].llego) return;
    if (!vistos[0].llego) {
      esperaEnUnidad([&] { return vigia->escapes > 0; });
      if (vigia->escapes == 0) return;
      mira(vistos[0]);
      enviados[1] = manox::pideCierre(progreso());
      return;
    }
    esperaEnUnidad([&] { return vigia->cierres > 0; });
    if (vigia->cierres > 0) mira(vistos[1]);
  });
  ASSERT_TRUE(enviados[0]) << "the progress window never had the keyboard";
  ASSERT_TRUE(vistos[0].llego) << "Escape never reached the progress window during the import";
  EXPECT_TRUE(vistos[0].conProgreso) << "the progress hidden by Escape while the import went on";
  EXPECT_TRUE(vistos[0].visible);
  EXPECT_NE(vistos[0].principal, kCierreAlTerminar) << "Escape taken for a close";
  ASSERT_TRUE(enviados[1]);
  ASSERT_TRUE(vistos[1].llego) << "the close never reached the progress window during the import";
  EXPECT_TRUE(vistos[1].conProgreso) << "the progress hidden while the import went on";
  EXPECT_TRUE(vistos[1].visible);
  EXPECT_EQ(vistos[1].principal, kCierreAlTerminar);
  EXPECT_EQ(vistos[1].cierres, 0) << "the program told to end during the import";
  EXPECT_TRUE(QTest::qWaitFor([&] { return cierres > 0; }, 10000)) << "not closed after the import";
  EXPECT_EQ(cierres, 1);
  EXPECT_FALSE(v.isVisible());
  EXPECT_EQ(asientos(), 300) << "the import whole";
}

// "Clientes" and "Proveedores" kept the company's customers or suppliers
// and its VAT and operation types once they had ended, until "Terminar":
// the README's check beside the program found them in use by another
// program. After each import, clicked, another program checks every table.
TEST_F(CierreTrasvase, TrasCadaImportacionOtroProgramaUsaLasTablas) {
  int cierres = 0;
  VFENTORIX v(nullptr, [&] { ++cierres; });
  ASSERT_TRUE(enPantalla(v));
  tecleaEmpresa(v);
  for (const char* boton : {"CUENTAS", "CLIENTES", "PROVEEDORES", "ASIENTOSIMPORTAR"}) {
    SCOPED_TRACE(boton);
    if (std::string(boton) == "ASIENTOSIMPORTAR")
      importaAsientos(v);
    else
      importa(v, boton, {plantillaPropuesta});
    const Ejecucion comprobacion =
        ejecuta(DBFTOOL_EXE, {"check", producto + "/VRK001"}, dir.path(), {}, salidas.path());
    EXPECT_EQ(comprobacion.estado, 0) << comprobacion.salida << comprobacion.errores;
    EXPECT_NE(comprobacion.salida.find("clean: 46 tables"), std::string::npos) << comprobacion.salida;
  }
  EXPECT_EQ(cierres, 0);
}

}  // namespace
