// Windows as a desktop handles them: a window manager (Openbox) on the
// virtual display frames, places and maximizes them, and the windows are
// driven by real clicks and keys. The pictures the programs save. Runs on an
// X display with Openbox at hand (CTest gives both); elsewhere it is
// skipped.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "admin/windows/VParGen.h"
#include "app/EjecucionPrograma.h"
#include "app/GanchoCaptura.h"
#include "app/ventanas/EntornoVentanas.h"
#include "platform/gui/Snapshot.h"
#include "support/TempDir.h"

#include "x11/GestorVentanas.h"

namespace fs = std::filesystem;

// Sizes as a reader of a failure wants them.
void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }

namespace {

using testsupport::ejecuta;
using testsupport::Ejecucion;

class ConGestor : public testventanas::EntornoVentanas {
 protected:
  static void SetUpTestSuite() { gestor_ = new manox::GestorVentanas; }
  static void TearDownTestSuite() {
    delete gestor_;
    gestor_ = nullptr;
  }
  void SetUp() override {
    if (!gestor_->activo())
      GTEST_SKIP() << "sin pantalla X con gestor de ventanas: se prueba en la pantalla virtual de CTest, con Openbox";
  }

  static manox::GestorVentanas* gestor_;
};

manox::GestorVentanas* ConGestor::gestor_ = nullptr;

// Distinct colours of a picture, up to a few: one is a blank (black) grab.
int colores(const QImage& imagen) {
  std::set<QRgb> vistos;
  for (int y = 0; y < imagen.height() && vistos.size() < 8; y += 3)
    for (int x = 0; x < imagen.width() && vistos.size() < 8; x += 3) vistos.insert(imagen.pixel(x, y));
  return static_cast<int>(vistos.size());
}

// ---- pictures -------------------------------------------------------------

// The capture hook saved the whole screen, before the window was painted
// (black under a window manager) or with the rest of the desktop around it
// on a bare display. It saves the window as drawn, at its size: a modal
// dialog (the first window administra shows) and a maximized main window.
TEST_F(ConGestor, LaCapturaEsLaVentanaDibujadaASuTamanoNoLaPantalla) {
  testsupport::TempDir salidas;
  const QSize pantalla = QGuiApplication::primaryScreen()->size();
  {
    const std::string png = salidas.path() + "/dialogo.png";
    GanchoCaptura gancho(png, "test");
    VPARGEN d(nullptr);
    d.SETUP(120);
    QSize tamano;
    QObject::connect(&d, &QDialog::finished, [&] { tamano = d.size() * d.devicePixelRatio(); });
    // Bound: a hook that never takes the picture ends the dialog itself.
    QTimer::singleShot(60000, &d, &QDialog::reject);
    d.exec();
    const QImage imagen(QString::fromStdString(png));
    ASSERT_FALSE(imagen.isNull()) << "no picture of the dialog";
    EXPECT_EQ(imagen.size(), tamano);
    EXPECT_NE(imagen.size(), pantalla);
    EXPECT_GT(colores(imagen), 2) << "a blank picture";
  }
  {
    const std::string png = salidas.path() + "/principal.png";
    GanchoCaptura gancho(png, "test");
    QWidget ventana;
    auto* texto = new QLabel(QStringLiteral("Trasvase VRK"), &ventana);
    texto->move(40, 40);
    QSize tamano;
    bool cerrada = false;
    struct Vigia : QObject {
      std::function<void()> alCerrar;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Close) alCerrar();
        return false;
      }
    } vigia;
    vigia.alCerrar = [&] {
      tamano = ventana.size() * ventana.devicePixelRatio();
      cerrada = true;
    };
    ventana.installEventFilter(&vigia);
    ventana.showMaximized();
    gancho.ponPrincipal(&ventana);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cerrada; }, 60000)) << "the hook never closed the main window";
    const QImage imagen(QString::fromStdString(png));
    ASSERT_FALSE(imagen.isNull()) << "no picture of the main window";
    EXPECT_EQ(imagen.size(), tamano);
    EXPECT_NE(imagen.size(), pantalla) << "maximized under a title bar, the window is smaller than the screen";
    EXPECT_GT(colores(imagen), 2) << "a blank picture";
  }
}

// The same through the programs as the README runs them: administra's
// "Parámetros generales" and the transfer's maximized window.
TEST_F(ConGestor, LosProgramasGuardanSuVentanaDibujada) {
  testsupport::TempDir dir, salidas;
  const std::string producto = dir.path() + "/VRK";
  const Ejecucion hecho = ejecuta(PRODUCTO_EXE, {producto, "1"}, dir.path(), {}, salidas.path());
  ASSERT_EQ(hecho.estado, 0) << hecho.errores;
  std::error_code ec;
  fs::create_hard_link(TRASVASE_EXE, producto + "/bin/trasvase", ec);
  if (ec) fs::copy_file(TRASVASE_EXE, producto + "/bin/trasvase");

  const QSize pantalla = QGuiApplication::primaryScreen()->size();
  struct Caso {
    std::string nombre, programa;
    std::vector<std::string> argumentos;
    std::string variable;
  };
  const std::vector<Caso> casos = {
      {"administra parametros", ADMINISTRA_EXE, {producto, "parametros"}, "ADMINISTRA_CAPTURA"},
      {"trasvase", producto + "/bin/trasvase", {"1"}, "TRASVASE_CAPTURA"},
  };
  for (const Caso& c : casos) {
    const std::string png = salidas.path() + "/" + c.variable + ".png";
    const Ejecucion r = ejecuta(c.programa, c.argumentos, dir.path(), {{"QT_QPA_PLATFORM", "xcb"}, {c.variable, png}},
                                salidas.path());
    EXPECT_EQ(r.estado, 0) << c.nombre << ": " << r.errores;
    const QImage imagen(QString::fromStdString(png));
    ASSERT_FALSE(imagen.isNull()) << c.nombre << ": no picture";
    EXPECT_NE(imagen.size(), pantalla) << c.nombre << ": the whole screen";
    EXPECT_LE(imagen.width(), pantalla.width()) << c.nombre;
    EXPECT_LT(imagen.height(), pantalla.height()) << c.nombre;
    EXPECT_GT(colores(imagen), 2) << c.nombre << ": a blank picture";
    imagen.save(QString::fromStdString(gui::snapshotPath("captura-" + c.variable)), "PNG");
  }
}

}  // namespace
