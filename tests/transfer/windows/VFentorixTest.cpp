// VFENTORIX: the import folder, the source company number, the conversion
// settled before every import, an import run from its button, and closing.
#include <gmock/gmock.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <filesystem>

#include "controls/EligeDirectorio.h"
#include "core/windows/CorePresenter.h"
#include "platform/gui/Colours.h"
#include "platform/gui/FolderDialog.h"
#include "platform/gui/Snapshot.h"
#include "platform/runtime/Text.h"
#include "transfer/windows/EntornoVentanas.h"
#include "transfer/windows/VConversionCtas.h"

using gui::testing::SyncModal;
using ::testing::ElementsAre;
using ::testing::Pair;
using namespace testventanas;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

class Ventana : public EntornoVentanas {
 protected:
  // The folder is stored before any window is built, because the window captions its import button
  // from the parameters when it is created.
  void SetUp() override {
    EntornoVentanas::SetUp();
    guardaCarpeta(opciones.carpeta);
  }
  // The folder the import button names, whole in its tooltip; its caption
  // shows as much of it as fits (ALongImportFolderShowsItsEndAndWholeInTheTooltip),
  // and a scratch folder's path may not.
  static std::string carpetaDelBoton(const VFENTORIX& v) { return v.boton("DIRIMPORTAR")->toolTip().toStdString(); }
  // Goes through the keyboard, so the edit's own limits on what may be typed apply, which setText
  // could bypass.
  static void teclea(VFENTORIX& v, const std::string& texto) {
    v.EMPRESAFENTORIX()->clear();
    QTest::keyClicks(v.EMPRESAFENTORIX(), QString::fromStdString(texto));
  }
  // Writes a customer and a bank subaccount with a CTA field of the given width. The codes are cut
  // to at most 6 digits and never exceed the field: width 3 gives 430 and 572, width 6 gives
  // 430001 and 572000. In wider fields they stay short, and the import fills them up.
  void subcuentas(int ancho, const std::string& empresa = "01") {
    escribeSubcuentas(opciones.carpeta + "pscue" + empresa + ".dbf", ancho,
                      {{std::string("430001").substr(0, static_cast<std::size_t>(std::min(ancho, 6))), "Cliente uno"},
                       {std::string("572000").substr(0, static_cast<std::size_t>(std::min(ancho, 6))), "Banco"}});
  }
};

TEST_F(Ventana, CaptionAndTheImportFolderOnItsButton) {
  VFENTORIX v;
  EXPECT_EQ(v.windowTitle(), "Trasvase VRK - FENTORIX - Versión 3.0 (rev.1)");
  EXPECT_EQ(carpetaDelBoton(v), opciones.carpeta);
  // Each window reads the folder as it is being built, so changing the parameter between
  // constructions gives three different captions and leaves the first window as it was.
  guardaCarpeta("");
  VFENTORIX sinCarpeta;
  EXPECT_EQ(sinCarpeta.boton("DIRIMPORTAR")->text(), "Importar de ");
  guardaCarpeta("/datos/R&D/  ");
  VFENTORIX conSigno;
  // A single & in a button's text marks a shortcut letter in Qt, so the caption has to double it.
  // The tooltip keeps the folder with one &.
  EXPECT_EQ(conSigno.boton("DIRIMPORTAR")->text(), "Importar de /datos/R&&D/") << "trimmed, & shown as typed";
  EXPECT_EQ(carpetaDelBoton(sinCarpeta), "");
  EXPECT_EQ(carpetaDelBoton(conSigno), "/datos/R&D/");
  EXPECT_EQ(v.EMPRESAFENTORIX()->text(), "") << "nothing remembered between runs";
  // The frame round the edit comes after it in the table: it must not take
  // the edit's clicks.
  EXPECT_EQ(v.childAt(v.EMPRESAFENTORIX()->geometry().center()), v.EMPRESAFENTORIX());
  EXPECT_EQ(v.childAt(v.boton("CLIENTES")->geometry().center()), v.boton("CLIENTES"));
  for (const char* g : {"GROUPBOX1", "GROUPBOX4"})
    EXPECT_EQ(v.findChild<QGroupBox*>(g)->palette().color(QPalette::WindowText),
              gui::standardColour(gui::StandardColour::Blue));
}

// Maximized, the window keeps its controls where the template puts them:
// a long import folder was cut at both ends on its button, with no way to
// read it. The button shows its caption's start and the folder's end, its
// middle left out, and the whole folder as its tooltip; a wider button
// shows more, as much as fits.
TEST_F(Ventana, ALongImportFolderShowsItsEndAndWholeInTheTooltip) {
  const std::string larga =
      "/home/contabilidad/clientes/2024/asesoria-garcia-y-asociados/exportaciones/fentorix/empresa-01/";
  const struct {
    const char* que;
    std::string carpeta;
    bool cabe;
  } casos[] = {
      {"short", "/datos/", true},
      {"long", larga, false},
      {"long, with &", "/datos/R&D" + larga, false},
      {"long, like markup", "/datos/<b>negrita</b>" + larga, false},
  };
  // What the button draws: its text with "&&" as the "&" it shows.
  const auto dibujado = [](QPushButton* b) { return b->text().replace(QStringLiteral("&&"), QStringLiteral("&")); };
  // Its text fits the button's contents.
  const auto cabe = [&](QPushButton* b) {
    // Asks the style for the area left to the text, with the same features the button has, since a
    // default-button frame can take some of the room. The caption is measured as drawn, with &&
    // counted as one character.
    QStyleOptionButton o;
    o.initFrom(b);
    o.features = b->autoDefault() ? QStyleOptionButton::AutoDefaultButton : QStyleOptionButton::None;
    const QRect contenido = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b);
    return b->fontMetrics().horizontalAdvance(dibujado(b)) <= contenido.width();
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    // Stored first, since the window takes its caption from it on construction.
    guardaCarpeta(c.carpeta);
    VFENTORIX v;
    v.MUESTRA();
    // Lets the maximizing and its resizes take effect before the caption is measured.
    QApplication::processEvents();
    QPushButton* b = v.boton("DIRIMPORTAR");
    const QString entero = QStringLiteral("Importar de ") + QString::fromStdString(c.carpeta);
    // The tooltip as it reads.
    QTextDocument ayuda;
    // Qt shows a tooltip that looks like markup as rich text. A folder with <b> in its name must
    // still read literally, so the tooltip is turned back into the text the user would see before
    // it is compared.
    ayuda.setHtml(b->toolTip());
    EXPECT_EQ((Qt::mightBeRichText(b->toolTip()) ? ayuda.toPlainText() : b->toolTip()).toStdString(), c.carpeta);
    EXPECT_TRUE(cabe(b)) << dibujado(b).toStdString();
    if (c.cabe) {
      EXPECT_EQ(dibujado(b).toStdString(), entero.toStdString());
      continue;
    }
    const QString corto = dibujado(b);
    EXPECT_TRUE(corto.startsWith(QStringLiteral("Importar de /"))) << corto.toStdString();
    EXPECT_TRUE(corto.endsWith(QStringLiteral("/fentorix/empresa-01/"))) << corto.toStdString();
    // The character is the ellipsis that stands for the middle left out.
    EXPECT_TRUE(corto.contains(QChar(0x2026))) << corto.toStdString();
    // Grown, it shows more; as wide as the whole caption, all of it.
    b->resize(b->width() + 100, b->height());
    EXPECT_TRUE(cabe(b));
    EXPECT_GT(dibujado(b).size(), corto.size());
    // Adding the width of the whole caption to the present one leaves room for all of it, whatever
    // the font.
    b->resize(b->width() + b->fontMetrics().horizontalAdvance(entero), b->height());
    EXPECT_EQ(dibujado(b).toStdString(), entero.toStdString());
    v.close();
  }
}

// The folder chooser answered through the Qt presenter, as the program has it.
class VentanaCarpeta : public Ventana {
 protected:
  // Replaces the scripted presenter with the Qt one, so that the chooser is a real dialog a script
  // can answer. The previous presenter is kept to be put back.
  void SetUp() override {
    Ventana::SetUp();
    fs::create_directories(fs::path(origen.path()) / "Datos");
    antes_ = ui::install(&qt_);
  }
  // Put back before the base class tears down: the Qt presenter is a member of this fixture and
  // must not stay installed after it.
  void TearDown() override {
    ui::install(antes_);
    Ventana::TearDown();
  }
  CorePresenter qt_;
  ui::Presenter* antes_ = nullptr;
};

// The first dialog selects Datos and accepts; the second just notes where it starts and is
// rejected. The chooser works with folders without a final separator, while the stored value
// carries one, so "Datos" goes in and "Datos/" comes out.
TEST_F(VentanaCarpeta, ChosenFolderIsStoredWithItsSeparatorAndSavedAtOnce) {
  VFENTORIX v;
  const std::string datos = (fs::path(origen.path()) / "Datos").string();
  std::string inicio, titulo, rotulo;
  SyncModal modal({[&](QDialog* d) {
                     auto* elige = static_cast<gui::FolderDialog*>(d);
                     inicio = elige->selectedFolder().value_or("");
                     titulo = elige->titleLabel()->text().toStdString();
                     rotulo = elige->windowTitle().toStdString();
                     elige->select(datos);
                     elige->findChild<QPushButton*>("ok")->click();
                   },
                   [&](QDialog* d) {
                     auto* elige = static_cast<gui::FolderDialog*>(d);
                     inicio = elige->selectedFolder().value_or("");
                     d->reject();
                   }});
  v.boton("DIRIMPORTAR")->click();
  EXPECT_EQ(inicio, origen.path()) << "the stored folder less its separator";
  EXPECT_EQ(titulo, kTituloDirImportar);
  EXPECT_EQ(rotulo, kCaptionEligeDirectorio);
  EXPECT_EQ(GPARAMETROS->VALORCOMANDO(kClaveDirImportar), datos + "/");
  EXPECT_EQ(carpetaDelBoton(v), datos + "/");
  // Saved: the parameter table holds it, read afresh.
  GPARAMETROS->ESCRIBIRCOMANDO(kClaveDirImportar, "otra cosa");
  GPARAMETROS->LEER();
  EXPECT_EQ(GPARAMETROS->VALORCOMANDO(kClaveDirImportar), datos + "/");

  v.boton("DIRIMPORTAR")->click();  // cancelled: nothing changes
  // The second chooser starts at the folder chosen in the first.
  EXPECT_EQ(inicio, datos);
  EXPECT_EQ(GPARAMETROS->VALORCOMANDO(kClaveDirImportar), datos + "/");
  EXPECT_EQ(carpetaDelBoton(v), datos + "/");
  EXPECT_EQ(modal.runs(), 2);
}

TEST_F(VentanaCarpeta, NoFolderStoredStartsTheChooserNowhere) {
  guardaCarpeta("");
  VFENTORIX v;
  // A value the chooser would not give: if the dialog never ran, the comparison with no folder
  // would fail.
  std::optional<std::string> inicio = "?";
  SyncModal modal({[&](QDialog* d) {
    inicio = static_cast<gui::FolderDialog*>(d)->selectedFolder();
    d->reject();
  }});
  v.DIRIMPORTAR();
  EXPECT_EQ(inicio, std::nullopt);
  EXPECT_EQ(GPARAMETROS->VALORCOMANDO(kClaveDirImportar), "");
}

TEST_F(Ventana, SourceCompanyNumberGivesTheSubaccountFileLookedFor) {
  // The number is always two characters: a single digit gets a zero in front, an empty edit gives
  // 00, a third digit is not taken and letters are ignored, so a7 gives 07.
  const struct {
    const char* tecleado;
    const char* empresa;
  } casos[] = {{"", "00"}, {"5", "05"}, {"12", "12"}, {"123", "12"}, {"a7", "07"}};
  VFENTORIX v;
  muestra(&v);
  for (const auto& c : casos) {
    ui.clear();
    teclea(v, c.tecleado);
    EXPECT_EQ(v.CEMPRESA(), c.empresa) << c.tecleado;
    // With no source file there, the error names the full path looked for, which shows how folder,
    // prefix and company number are joined.
    v.boton("CUENTAS")->click();
    EXPECT_THAT(ui.texts(ui::MessageKind::Error),
                ElementsAre("No hay ningun fichero diario en la carpeta de importación\r\n" + opciones.carpeta +
                            "pscue" + c.empresa + ".dbf"))
        << c.tecleado;
  }
  // The window is already open, so this also shows that an import takes the folder from the
  // parameters when its button is pressed and not from the caption.
  guardaCarpeta("");  // never chosen: the bare name
  ui.clear();
  teclea(v, "3");
  v.boton("CLIENTES")->click();
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("No hay ningun fichero diario en la carpeta de importación\r\npscue03.dbf"));
  // Every message is owned by the window, so it appears over it.
  for (const auto& m : ui.messages()) EXPECT_EQ(m.owner, static_cast<ui::Window*>(&v));
  EXPECT_TRUE(cuentas().empty());
  v.close();
}

// The width is checked before each of the four imports, so the four buttons give four equal
// messages. The empty modal script and its count of 0 show that no conversion dialog was opened.
TEST_F(Ventana, SourceWidthOutsideFourToTwelveRefusesWithoutDialog) {
  for (int ancho : {3, 13}) {
    ui.clear();
    subcuentas(ancho);
    VFENTORIX v;
    v.EMPRESAFENTORIX()->setText("1");
    SyncModal modal({});
    for (const char* b : {"CUENTAS", "CLIENTES", "PROVEEDORES", "ASIENTOSIMPORTAR"}) v.boton(b)->click();
    EXPECT_EQ(modal.runs(), 0) << ancho;
    EXPECT_EQ(ui.texts(ui::MessageKind::Error),
              std::vector<std::string>(4, "El número de dígitos en Contaplus ha de estar entre 4 y 12"))
        << ancho;
    EXPECT_EQ(GDIGITOSORIGEN, ancho);
  }
  EXPECT_TRUE(cuentas().empty());
}

// Both sides have 7 digits, so no dialog opens and the old template has to be dropped: had its
// length stayed at 7, the codes might be converted by it. The 6-digit 430001 is filled on the
// right to 4300010, unlike the 4300001 that template ABC0DEF gives.
TEST_F(Ventana, EqualWidthsImportUnchangedWithoutDialog) {
  subcuentas(7);
  VFENTORIX v;
  teclea(v, "1");
  SyncModal modal({});
  GLONGPLANTILLA = 7;  // left by an earlier import
  v.boton("CUENTAS")->click();
  EXPECT_EQ(modal.runs(), 0);
  EXPECT_EQ(GLONGPLANTILLA, 0);
  EXPECT_THAT(cuentas(), ElementsAre(Pair("4300010", "CLIENTE UNO"), Pair("5720000", "BANCO")));
}

TEST_F(Ventana, DifferentWidthsOpenTheDialogAndCancellingImportsNothing) {
  subcuentas(10);
  VFENTORIX v;
  teclea(v, "1");
  std::string plantilla;
  SyncModal modal({[&](QDialog* q) {
    auto* d = static_cast<VCONVERSIONCTAS*>(q);
    plantilla = d->CONVERSION()->text().toStdString();
    // The dialog's parent is the window that opened it.
    EXPECT_EQ(d->parentWidget(), &v) << "over the window";
    d->botonCancelar()->click();
  }});
  v.boton("CUENTAS")->click();
  EXPECT_EQ(modal.runs(), 1);
  EXPECT_EQ(plantilla, "ABCGHIJ");
  EXPECT_EQ(GLONGPLANTILLA, 0);
  // Cancelling is the user's own choice, so no message follows it.
  EXPECT_EQ(ui.messages().size(), 0u) << "cancelled without a message";
  EXPECT_TRUE(cuentas().empty());
}

TEST_F(Ventana, CuentasEndToEndThroughTheConversionDialog) {
  subcuentas(6);
  VFENTORIX v;
  muestra(&v);
  teclea(v, "1");
  std::vector<bool> habilitada;
  // Looks at the window from inside the import, once for each of the two accounts, at a moment the
  // test could not reach from outside.
  v.ponAntesDeConfirmar([&](long) { habilitada.push_back(v.isEnabled()); });
  SyncModal modal({[](QDialog* q) { tecla(static_cast<VCONVERSIONCTAS*>(q)->CONVERSION(), Qt::Key_Return); }});
  v.boton("CUENTAS")->click();
  EXPECT_EQ(modal.runs(), 1);
  EXPECT_THAT(cuentas(), ElementsAre(Pair("4300001", "CLIENTE UNO"), Pair("5720000", "BANCO")));
  EXPECT_THAT(habilitada, ElementsAre(false, false)) << "disabled while the progress window is open";
  // Enabled again once the import returns, with the progress closed and owned by this window.
  EXPECT_TRUE(v.isEnabled());
  EXPECT_FALSE(ui.progress().open);
  EXPECT_EQ(ui.progress().owner, static_cast<ui::Window*>(&v));
  EXPECT_EQ(ui.count(ui::MessageKind::Error), 0u);
  v.close();
}

// The program's presenter with its real progress window; the boxes still go
// to the script, so that a message the test does not expect fails it
// instead of waiting for a click.
class PresentadorPrograma final : public CorePresenter {
 public:
  // Holds just a reference to the scripted presenter, which has to outlive it.
  explicit PresentadorPrograma(ui::Presenter& guion) : guion_(guion) {}
  // Errors are passed on to the script and stay available to the checks on ui; the rest keeps the
  // behaviour of CorePresenter.
  void error(ui::Window* owner, const std::string& text) override { guion_.error(owner, text); }

 private:
  ui::Presenter& guion_;
};

TEST_F(Ventana, CuentasWithTheProgramsProgressWindow) {
  subcuentas(6);
  PresentadorPrograma qt(ui);
  // From here on the progress is a real window. The old presenter is put back before the checks,
  // while the local one still exists.
  ui::Presenter* antes = ui::install(&qt);
  VFENTORIX v;
  muestra(&v);
  teclea(v, "1");
  std::vector<std::string> vistas;
  v.ponAntesDeConfirmar([&](long) {
    // Lists the other top-level windows visible while a unit is being confirmed. Two accounts give
    // two rounds, each with the progress window's title followed by the state of the main window.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != &v) vistas.push_back(w->windowTitle().toStdString());
    vistas.push_back(v.isEnabled() ? "habilitada" : "deshabilitada");
  });
  SyncModal modal({[](QDialog* q) { static_cast<VCONVERSIONCTAS*>(q)->botonAceptar()->click(); }});
  v.boton("CUENTAS")->click();
  ui::install(antes);
  EXPECT_THAT(vistas, ElementsAre("Trabajando...", "deshabilitada", "Trabajando...", "deshabilitada"));
  EXPECT_TRUE(v.isEnabled());
  // The global that points to the progress window must be null again after the import.
  EXPECT_EQ(GMENSESPERA, nullptr);
  EXPECT_THAT(cuentas(), ElementsAre(Pair("4300001", "CLIENTE UNO"), Pair("5720000", "BANCO")));
  v.close();
}

TEST_F(Ventana, AFailureNothingBelowHandledIsShownAndTheWindowComesBack) {
  subcuentas(7);
  VFENTORIX v;
  teclea(v, "1");
  v.ponAntesDeConfirmar([](long unidad) {
    // Not the Error class the importers report with a record number and a count: this one reaches
    // the user with its bare text. The first account was confirmed before the throw and stays.
    if (unidad == 2) throw std::runtime_error("fallo de prueba");
  });
  v.boton("CUENTAS")->click();
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre("fallo de prueba"));
  EXPECT_TRUE(v.isEnabled());
  EXPECT_FALSE(ui.progress().open);
  EXPECT_THAT(cuentas(), ElementsAre(Pair("4300010", "CLIENTE UNO"))) << "the finished unit stays";
}

// Each way of closing must call the function given to the constructor exactly once. The second
// close, on a window already closed, must not call it again.
TEST_F(Ventana, ClosingByTheCloseBoxEndsAsTerminarDoes) {
  const struct {
    const char* como;
    std::function<void(VFENTORIX&)> cierra;
  } casos[] = {
      {"Terminar", [](VFENTORIX& v) { v.boton("TERMINAR")->click(); }},
      {"close box", [](VFENTORIX& v) { v.close(); }},
      {"Space on Terminar", [](VFENTORIX& v) {
         v.boton("TERMINAR")->setFocus();
         tecla(v.boton("TERMINAR"), Qt::Key_Space);
       }},
  };
  for (const auto& c : casos) {
    int llamadas = 0;
    VFENTORIX v(nullptr, [&] { ++llamadas; });
    muestra(&v);
    c.cierra(v);
    EXPECT_EQ(llamadas, 1) << c.como;
    EXPECT_FALSE(v.isVisible()) << c.como;
    v.close();
    EXPECT_EQ(llamadas, 1) << c.como << ": once";
  }
}

// Closed by its title bar's box during an import, the window hid at once
// while the import went on unseen, holding the company's tables. The close
// waits: the window stays with its progress, which says so, and closes once
// the import has ended, whole or stopped by a failure it shows first.
TEST_F(Ventana, ACloseDuringAnImportWaitsForItsEnd) {
  // The order matters: both cases use the same company, so the whole import has to run last. Run
  // first, it would already have left 5720000 in the table when the stopped one is checked.
  const struct {
    const char* como;
    long fallaEn;  // a unit after the close that fails; 0: none
    std::vector<std::pair<std::string, std::string>> cuentas;
    std::vector<std::string> errores;
  } casos[] = {
      {"stopped by a failure", 2, {{"4300010", "CLIENTE UNO"}}, {"fallo de prueba"}},
      {"whole", 0, {{"4300010", "CLIENTE UNO"}, {"5720000", "BANCO"}}, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.como);
    ui.clear();
    subcuentas(7);
    int llamadas = 0;
    VFENTORIX v(nullptr, [&] { ++llamadas; });
    muestra(&v);
    teclea(v, "1");
    struct Visto {
      // The starting values are the opposite of those expected, so the checks fail if the hook
      // never runs.
      bool cerro = true, visible = false;
      int llamadas = -1;
      std::string principal;
    } visto;
    v.ponAntesDeConfirmar([&](long unidad) {
      // The close is tried while the first unit is being confirmed. It must be refused, leave the
      // window visible, not call the closing function, and put the notice on the progress.
      if (unidad == 1) {
        visto.cerro = v.close();
        visto.visible = v.isVisible();
        visto.llamadas = llamadas;
        visto.principal = ui.progress().main;
      }
      // The failure comes after the refused close, to show that the pending close survives it.
      if (unidad == c.fallaEn) throw std::runtime_error("fallo de prueba");
    });
    v.boton("CUENTAS")->click();
    EXPECT_FALSE(visto.cerro);
    EXPECT_TRUE(visto.visible) << "hidden while the import went on";
    EXPECT_EQ(visto.llamadas, 0) << "the program told to end during the import";
    EXPECT_EQ(visto.principal, kCierreAlTerminar);
    EXPECT_EQ(cuentas(), c.cuentas) << "the import went on";
    EXPECT_EQ(ui.texts(ui::MessageKind::Error), c.errores);
    // The close may come only when events are processed after the click returns, so the test keeps
    // them running for up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return llamadas > 0; }, 5000)) << "never closed";
    EXPECT_EQ(llamadas, 1);
    EXPECT_FALSE(v.isVisible());
  }
}

// Enter and Down move to the next control and Up to the previous one. On a button Enter must only
// move on: no message appears, although an import without source files would give an error.
TEST_F(Ventana, ClassicKeysWalkTheControls) {
  VFENTORIX v;
  muestra(&v);
  v.EMPRESAFENTORIX()->setFocus();
  tecla(v.EMPRESAFENTORIX(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), v.boton("CLIENTES"));
  // A keyboard move: the button shows its focus frame, so Space is seen to press it.
  QStyleOptionButton marco;
  // The option is filled from the button's present state, the same state a style draws the focus
  // frame from.
  marco.initFrom(v.boton("CLIENTES"));
  EXPECT_TRUE((marco.state & QStyle::State_HasFocus) && (marco.state & QStyle::State_KeyboardFocusChange));
  tecla(v.boton("CLIENTES"), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), v.boton("PROVEEDORES")) << "Enter walks on, it does not import";
  EXPECT_EQ(ui.messages().size(), 0u);
  tecla(v.boton("PROVEEDORES"), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), v.boton("ASIENTOSIMPORTAR"));
  tecla(v.boton("ASIENTOSIMPORTAR"), Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), v.boton("PROVEEDORES"));
  tecla(v.boton("PROVEEDORES"), Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), v.boton("CLIENTES"));
  tecla(v.boton("CLIENTES"), Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), v.EMPRESAFENTORIX());
  v.close();
}

TEST_F(Ventana, ShowsMaximizedAndGrows) {
  VFENTORIX v;
  // The size before it is shown is the template's, and it must become the minimum, so the window
  // can grow but not shrink below its controls.
  const QSize plantilla = v.size();
  v.MUESTRA();
  QApplication::processEvents();
  EXPECT_TRUE(v.isMaximized());
  EXPECT_EQ(v.minimumSize(), plantilla);
  v.close();
}

// Takes two pictures, one at the template's size and one maximized. The company number is typed
// first so that the edit does not appear empty.
TEST_F(Ventana, Snapshot) {
  VFENTORIX v;
  teclea(v, "1");
  EXPECT_TRUE(gui::renderToPng(&v, gui::snapshotPath("VFENTORIX")));
  v.MUESTRA();
  QApplication::processEvents();
  EXPECT_TRUE(gui::renderToPng(&v, gui::snapshotPath("VFENTORIX-maximizada")));
  v.close();
}

}  // namespace
