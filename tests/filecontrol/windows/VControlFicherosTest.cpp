// The options dialog offscreen, answered synchronously, and the report of a
// seeded company as a browser shows it.
#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include "core/DatosVideo.h"
#include "filecontrol/EmpresaControl.h"
#include "filecontrol/windows/VControlFicheros.h"
#include "platform/gui/Snapshot.h"
#include "platform/gui/testing/Modal.h"
#include "platform/runtime/Codec.h"

namespace {

using namespace testfc;
using gui::testing::SyncModal;

// Runs the real options dialog on top of the company fixture. SetUp installs it as the answer to
// pideOpcionesControl, and each test that calls it modally declares a SyncModal script first,
// because the call returns only when the dialog has closed.
class VControlFicherosTest : public EmpresaControl {
 protected:
  void SetUp() override {
    GVIDEO = std::make_unique<DATOSVIDEO>(producto.comun() + "Video");
    instalaControlFicheros();
  }
  void TearDown() override {
    // The installed handler is global and would outlast this fixture, so it is taken out before
    // GVIDEO goes.
    ponPideOpcionesControl(nullptr);
    GVIDEO.reset();
  }
  static void tecla(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    gui::testing::sendKey(w, k, m);
  }
  // qobject_cast gives null for a widget of another class and for a null pointer, so an unknown
  // control reads as empty text and fails the comparison instead of crashing.
  static std::string texto(QWidget* w) {
    if (auto* c = qobject_cast<QCheckBox*>(w)) return c->text().toStdString();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title().toStdString();
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->text().toStdString();
    return {};
  }
};

TEST_F(VControlFicherosTest, TheDialogShowsTheDefaultAndAcceptsWithAltA) {
  std::string titulo, codigo;
  std::vector<std::string> rotulos;
  // Title, screen code and captions are copied into locals while the dialog is alive, so that they
  // can be checked after it has closed.
  SyncModal modal({[&](QDialog* d) {
    auto* v = static_cast<VCONTROLFICHEROS*>(d);
    titulo = v->windowTitle().toStdString();
    codigo = GVIDEO->PANTALLAACTUAL();
    for (int id : kCajasControl) rotulos.push_back(texto(v->caja(id)));
    EXPECT_EQ(texto(v->control("GROUPBOX2")), "Ficheros a comprobar");
    EXPECT_EQ(texto(v->control("GUARDAR")), "Guardar como control por defecto");
    // Box 116 is flag 2, which is N in the built-in default.
    EXPECT_FALSE(v->caja(116)->isChecked());
    EXPECT_TRUE(v->caja(100)->isChecked());
    // "Desmarcar" clears the 13 table boxes; Space sets one again.
    QTest::mouseClick(static_cast<QPushButton*>(v->control("DESMARCAR")), Qt::LeftButton);
    EXPECT_FALSE(v->caja(127)->isChecked());
    v->caja(105)->setFocus();
    tecla(v->caja(105), Qt::Key_Space);
    EXPECT_TRUE(v->caja(105)->isChecked());
    // Alt+A is sent to the checkbox, not to a button, so the shortcut has to work while a box has
    // the focus.
    tecla(v->caja(105), Qt::Key_A, Qt::AltModifier);
  }});
  const std::optional<OpcionesControl> o = pideOpcionesControl(nullptr);
  ASSERT_TRUE(o);
  // Letters 1 to 5 come from the default, 7 to 19 were cleared by DESMARCAR, and the S at 12 is
  // box 105, ticked again with Space.
  EXPECT_EQ(o->letras(), "SNSSSNNNNNNSNNNNNNNN");
  EXPECT_EQ(titulo, "Control de ficheros");
  EXPECT_EQ(codigo, "100");
  EXPECT_EQ(rotulos.front(), "Facturas donde la suma de bases IVA + importe IVA es distinto al total");
  EXPECT_EQ(rotulos[18], "Libro de bienes de inversión");
  EXPECT_EQ(rotulos.back(), "Corregir apuntes de movimientos extras repetidos");
  // Confirms that the script ran once; expectations inside a script that did not run would go
  // unnoticed.
  EXPECT_EQ(modal.runs(), 1);
}

TEST_F(VControlFicherosTest, EscapeAndAltCCancelTheRun) {
  // The first pass sends Escape without a modifier, the second Alt+C.
  for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
    SyncModal modal({[&](QDialog* d) {
      auto* v = static_cast<VCONTROLFICHEROS*>(d);
      tecla(v->caja(100), m == Qt::NoModifier ? Qt::Key_Escape : Qt::Key_C, m);
      EXPECT_FALSE(v->isVisible());
    }});
    // With no options passed in, PROCESA has to ask for them through the installed dialog. A
    // cancelled dialog must give 0 and leave no report file behind.
    CONTROLFICHEROS c;
    EXPECT_EQ(c.PROCESA(nullptr, std::nullopt), 0);
    EXPECT_FALSE(os::exists(CONTROLFICHEROS::rutaInforme()));
  }
}

// Box 116 is an ordinary flag, so its tick is stored as S at letter 2. Box 117 is a correction: it
// stays ticked on screen but is stored as N, and the notice is shown.
TEST_F(VControlFicherosTest, SavingKeepsTheDialogOpenAndStoresTheDefault) {
  SyncModal modal({[&](QDialog* d) {
    auto* v = static_cast<VCONTROLFICHEROS*>(d);
    v->caja(116)->setChecked(true);
    v->caja(117)->setChecked(true);
    QTest::mouseClick(static_cast<QPushButton*>(v->control("GUARDAR")), Qt::LeftButton);
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->caja(117)->isChecked());
    tecla(v->caja(100), Qt::Key_Escape);
  }});
  // Saving is not accepting: after Escape the caller gets no options, although the new default has
  // already been stored.
  EXPECT_FALSE(pideOpcionesControl(nullptr));
  EXPECT_THAT(ui.texts(ui::MessageKind::Information), ::testing::ElementsAre(kCorreccionManual));
  // Reads the default back from storage, so the check does not rest on the object the dialog wrote
  // to.
  GPARGEN = std::make_unique<RPARGEN>();
  GPARGEN->LEER();
  EXPECT_EQ(GPARGEN->PARAMCONTROL(), "SSSSSNSSSSSSSSSSSSSN");
}

TEST_F(VControlFicherosTest, SnapshotsOfTheDialogAndOfTheReport) {
  // The dialog is built directly, not through pideOpcionesControl, so no modal script is needed to
  // draw it.
  VCONTROLFICHEROS v(nullptr);
  v.SETUP(100);
  EXPECT_TRUE(gui::renderToPng(&v, gui::snapshotPath("vcontrolficheros")));
  v.close();

  testsupport::escribeEmpresaLimpia();
  testsupport::siembraErrores();
  // The run must end with 2, the value it gives when it has findings, before there is a report
  // worth opening.
  ASSERT_EQ(corre(todas()), 2);
  QFile f(QString::fromStdString(os::resolve(CONTROLFICHEROS::rutaInforme())));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  QTextBrowser navegador;
  navegador.resize(900, 1200);
  // The report is written in the ANSI code page while QString::fromStdString expects UTF-8, so
  // without the conversion accented letters would be garbled. Passing the size keeps the whole
  // buffer even if it holds a zero byte.
  navegador.setHtml(QString::fromStdString(ansiToUtf8(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())))));
  // Searching the plain text tests what a reader sees: a heading split by tags is still found, and
  // one present only inside markup is not.
  const std::string texto = navegador.toPlainText().toStdString();
  for (const char* banda : {"CUENTAS", "TIPOS DE EMITIDAS :", "CLIENTES", "IMPORTES DE IVA", "VENCIMIENTOS"})
    EXPECT_NE(texto.find(banda), std::string::npos) << banda;
  EXPECT_TRUE(gui::renderToPng(&navegador, gui::snapshotPath("errores_htm")));
}

}  // namespace
