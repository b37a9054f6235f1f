// Windows as a desktop handles them: a window manager (Openbox) on the
// virtual display frames, places and maximizes them, and the windows are
// driven by real clicks and keys. The pictures the programs save, the place
// a dialog comes back to, and the size of the pick lists and of the
// one-value dialog. Runs on an X display with Openbox at hand (CTest gives
// both); elsewhere it is skipped.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "admin/TablasAdmin.h"
#include "admin/windows/EligeEmpresaVentana.h"
#include "admin/windows/VNEmpresas.h"
#include "admin/windows/VParGen.h"
#include "app/EjecucionPrograma.h"
#include "app/GanchoCaptura.h"
#include "app/ventanas/EntornoVentanas.h"
#include "controls/windows/JLee.h"
#include "controls/windows/VDesdeHasta.h"
#include "core/tablas/TablasCore.h"
#include "grid/windows/AltLista.h"
#include "grid/windows/JGride.h"
#include "platform/gui/Snapshot.h"
#include "platform/runtime/Date.h"
#include "support/TempDir.h"
#include "transfer/windows/EleccionesVentana.h"

#include "x11/GestorVentanas.h"
#include "x11/ManoX.h"

namespace fs = std::filesystem;

// Places and sizes as a reader of a failure wants them.
void PrintTo(const QPoint& p, std::ostream* os) { *os << "(" << p.x() << ", " << p.y() << ")"; }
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

  // Shown, exposed and framed by the window manager, whose frame the native
  // window reports (the widget's copy of its margins may lag behind).
  static bool enmarcada(QWidget* w) {
    return QTest::qWaitForWindowExposed(w, 10000) &&
           QTest::qWaitFor([w] { return !w->windowHandle()->frameMargins().isNull(); }, 10000);
  }
  static QRect marco(QWidget* w) { return w->windowHandle()->frameGeometry(); }
  // The frame's corner once the window manager has framed the window.
  static QPoint esquina(QWidget* w) { return enmarcada(w) ? marco(w).topLeft() : QPoint(-1, -1); }

  // A button of a dialog's toolbar, by its text without the mnemonic.
  static QToolButton* botonBarra(QWidget* d, const QString& texto) {
    for (QToolButton* b : d->findChildren<QToolButton*>())
      if (b->text().remove('&') == texto) return b;
    return nullptr;
  }
  // A real click on the button, and the dialog gone.
  static bool cierraCon(QDialog* d, QWidget* boton) {
    return boton && manox::clicEn(boton) && QTest::qWaitFor([d] { return !d->isVisible(); }, 10000);
  }

  // The screen where the window stands, frame and title bar included, for
  // a person to look at.
  static void fotoDePantalla(QWidget* w, const std::string& nombre) {
    QApplication::processEvents();
    const QRect f = marco(w);
    w->screen()->grabWindow(0, f.x(), f.y(), f.width(), f.height()).save(
        QString::fromStdString(gui::snapshotPath(nombre)), "PNG");
  }

  // The title bar as the window manager has drawn it, once it holds still
  // for a few looks in a row; a null picture if it never does.
  static QImage barra(QWidget* w) {
    const QRect f = marco(w);
    const int alto = w->windowHandle()->frameMargins().top();
    QImage antes;
    int iguales = 0;
    for (int intento = 0; intento < 200 && iguales < 3; ++intento) {
      QTest::qWait(50);
      const QImage ahora = w->screen()->grabWindow(0, f.x(), f.y(), f.width(), alto).toImage();
      iguales = ahora == antes ? iguales + 1 : 0;
      antes = ahora;
    }
    return iguales >= 3 ? antes : QImage();
  }
  // The window has the keyboard as the window manager sees it, which draws
  // its title bar as the active one.
  static bool conElTeclado(QWidget* w) {
#ifdef VRK_CLIC_X
    const unsigned long ventana = w->window()->winId();
    return QTest::qWaitFor([ventana] { return ventanaConElTeclado() == ventana; }, 10000);
#else
    (void)w;
    return false;
#endif
  }
  // How wide the window manager drew the caption's text: the columns of the
  // title bar that change when the caption is taken away. A caption cut
  // short (with an ellipsis in its middle) is drawn narrower than whole.
  static int rotuloDibujado(QWidget* w) {
    const QImage con = barra(w);
    const QString rotulo = w->windowTitle();
    w->setWindowTitle(QString());
    const bool cambio = QTest::qWaitFor([&] { return barra(w) != con; }, 10000);
    const QImage sin = barra(w);
    w->setWindowTitle(rotulo);
    if (con.isNull() || !cambio || sin.isNull()) return -1;
    int izquierda = sin.width(), derecha = -1;
    for (int y = 0; y < std::min(con.height(), sin.height()); ++y)
      for (int x = 0; x < std::min(con.width(), sin.width()); ++x)
        if (con.pixel(x, y) != sin.pixel(x, y)) {
          izquierda = std::min(izquierda, x);
          derecha = std::max(derecha, x);
        }
    return derecha - izquierda + 1;
  }
  // The same caption drawn whole, in a window far wider than it needs.
  static int rotuloEntero(const QString& rotulo) {
    QWidget ancha;
    ancha.setWindowTitle(rotulo);
    ancha.resize(1000, 60);
    ancha.show();
    ancha.activateWindow();
    if (!enmarcada(&ancha) || !conElTeclado(&ancha)) return -1;
    return rotuloDibujado(&ancha);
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

// ---- places -----------------------------------------------------------------

// "Nueva empresa" and the transfer's date range came back a title bar
// higher at each opening: the registry keeps the frame's corner, and a
// dialog placed before the desktop had framed it put its client area
// there. Opened and closed by a click on "Cancelar", dragged by its title
// bar the second time, opened again: it comes back where it was left.
TEST_F(ConGestor, UnDialogoReabiertoVuelveDondeSeCerro) {
  struct Caso {
    const char* nombre;
    std::function<void()> abre;
  };
  FEMPRESAS lista;
  const std::vector<Caso> casos = {
      {"Nueva empresa", [&lista] { PIDENUEVAEMPRESA(nullptr, lista, ""); }},
      {"Desde/hasta", [] { LEEDESDEHASTA(nullptr, Date(), Date()); }},
  };
  const QPoint paso(60, 40);
  for (const Caso& c : casos) {
    std::vector<QPoint> esquinas;
    for (int vez = 0; vez < 4; ++vez) {
      gui::testing::SyncModal modal({[&](QDialog* d) {
        esquinas.push_back(esquina(d));
        if (vez == 1) {
          // Managed whole by the window manager, which gave it the keyboard.
          EXPECT_TRUE(conElTeclado(d)) << c.nombre;
          const QPoint destino = esquinas.back() + paso;
          bool arrastrada = false;
          // A busy window manager may take a drag for a click; a hand would
          // drag again.
          for (int intento = 0; intento < 3 && !arrastrada; ++intento) {
            const QRect f = marco(d);
            const QPoint agarre(f.center().x(), f.top() + d->windowHandle()->frameMargins().top() / 2);
            arrastrada = manox::arrastra(agarre, agarre + paso) &&
                         QTest::qWaitFor([&] { return marco(d).topLeft() == destino; }, 5000);
          }
          EXPECT_TRUE(arrastrada) << c.nombre << ": not dragged";
        }
        EXPECT_TRUE(cierraCon(d, botonBarra(d, QStringLiteral("Cancelar")))) << c.nombre << " " << vez;
      }});
      c.abre();
      ASSERT_EQ(modal.runs(), 1) << c.nombre;
    }
    ASSERT_EQ(esquinas.size(), 4u);
    EXPECT_NE(esquinas[0], QPoint(-1, -1)) << c.nombre << ": never framed";
    EXPECT_EQ(esquinas[1], esquinas[0]) << c.nombre << ", opened again";
    EXPECT_EQ(esquinas[2], esquinas[0] + paso) << c.nombre << ", opened after the drag";
    EXPECT_EQ(esquinas[3], esquinas[0] + paso) << c.nombre << ", opened once more";
  }
}

// ---- pick lists ----------------------------------------------------------

// "¿ Qué importamos desde CONTAPLUS ?" was 195 pixels wide and cut its
// caption; "Elige una empresa" over one company was one row and a strip
// high. A pick list is wide enough for the window manager to draw its
// caption whole and for its rows' texts, and high enough to show its rows
// whole, three at least.
TEST_F(ConGestor, UnaListaDeEleccionCabeSuTituloYSusFilas) {
  struct Caso {
    const char* foto;
    std::function<void()> abre;
  };
  // One company besides the open one.
  {
    FEMPRESAS lista;
    lista.APPEND();
    lista.NUMERO(2);
    lista.NOMBRE("Otra empresa");
  }
  ui::Window* sinDueno = nullptr;
  const std::vector<Caso> casos = {
      {"altlista-que-importamos", [&] { EleccionesVentana(sinDueno).queImportar(); }},
      {"altlista-elige-empresa", [&] { ELIGEEMPRESA(sinDueno, false); }},
  };
  for (const Caso& c : casos) {
    int dibujado = 0;
    QString rotulo;
    gui::testing::SyncModal modal({[&](QDialog* d) {
      auto* lista = dynamic_cast<VALTLISTA*>(d);
      ASSERT_NE(lista, nullptr) << c.foto;
      ASSERT_TRUE(enmarcada(d)) << c.foto;
      // Active, as the one a user looks at, and as the wide one will be.
      ASSERT_TRUE(conElTeclado(d)) << c.foto;
      rotulo = d->windowTitle();
      fotoDePantalla(d, c.foto);
      dibujado = rotuloDibujado(d);
      JTABLA& tabla = *lista->tabla();
      const JGRIDE* grid = lista->DLV();
      ASSERT_EQ(grid->modelo().COLUMNASVISIBLES.size(), 1u);
      const int columna = grid->modelo().COLUMNASVISIBLES[0].ancho;
      EXPECT_LE(columna, grid->width());
      const long filas = tabla.RECCOUNT();
      for (long n = 1; n <= filas; ++n) {
        tabla.GOTO(n);
        const QString texto = QString::fromStdString(tabla.FIELDGET(1).toText()).trimmed();
        // Drawn 3 pixels into its cell.
        EXPECT_GE(columna, QFontMetrics(grid->fuente()).horizontalAdvance(texto) + 3)
            << c.foto << ": " << texto.toStdString();
      }
      // Every row whole above the grid's bottom strip.
      EXPECT_GE(grid->modelo().ROWCOUNT, std::max(3L, filas)) << c.foto;
      EXPECT_GE(grid->height(), grid->modelo().ROWCOUNT * 20 + 8) << c.foto;
      EXPECT_GE(d->height(), grid->height()) << c.foto;
      EXPECT_TRUE(manox::teclea("\n")) << c.foto;
      EXPECT_TRUE(QTest::qWaitFor([d] { return !d->isVisible(); }, 10000)) << c.foto;
    }});
    c.abre();
    ASSERT_EQ(modal.runs(), 1) << c.foto;
    const int entero = rotuloEntero(rotulo);
    EXPECT_GT(entero, 0) << c.foto;
    EXPECT_NEAR(dibujado, entero, 1) << c.foto << ": \"" << rotulo.toStdString() << "\" cut short";
  }
}

// The first entry number of "Asientos entre dos números" was asked in a
// dialog 216 pixels wide, its title bar cut to "Apunte... entorix". The
// one-value dialog is as wide as its caption needs.
TEST_F(ConGestor, ElDialogoDeUnValorCabeSuTitulo) {
  int dibujado = 0;
  QString rotulo;
  gui::testing::SyncModal modal({[&](QDialog* d) {
    ASSERT_NE(dynamic_cast<VJLEE*>(d), nullptr);
    ASSERT_TRUE(enmarcada(d));
    ASSERT_TRUE(conElTeclado(d));
    rotulo = d->windowTitle();
    fotoDePantalla(d, "jlee-desde-asiento");
    dibujado = rotuloDibujado(d);
    EXPECT_TRUE(cierraCon(d, botonBarra(d, "Cancelar")));
  }});
  ui::Window* sinDueno = nullptr;
  EXPECT_FALSE(EleccionesVentana(sinDueno).numeros());
  ASSERT_EQ(modal.runs(), 1);
  EXPECT_EQ(rotulo, "Apunte a importar desde Fentorix");
  const int entero = rotuloEntero(rotulo);
  EXPECT_GT(entero, 0);
  EXPECT_NEAR(dibujado, entero, 1) << "\"" << rotulo.toStdString() << "\" cut short";
}

}  // namespace
