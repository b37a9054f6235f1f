// The general-parameters dialog on screen: its tabs, the failed check of
// the Moneda page, the keyboard walk of the pages, the grids typed in, the
// colour and font choosers, and a picture of each page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTest>
#include <fstream>
#include <sstream>

#include "admin/windows/VParGen.h"
#include "core/Globals.h"
#include "grid/windows/EditoresGrid.h"
#include "platform/gui/Snapshot.h"
#include "platform/gui/testing/Modal.h"
#include "platform/os/Path.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/ParametrosPrueba.h"
#include "support/producto/ProductoPrueba.h"

namespace {

using ::testing::ElementsAre;

// Fixture for the dialog over a product folder of its own. Tests change the pages through their
// controls, accept or cancel with COMANDO or a key, and then compare three places: the dialog, the
// globals such as GPARGEN and GMONEDA0, and the records of the table on disk, read by guardado.
// ScriptedUi answers the choosers and collects the messages.
class VParGenTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so the product folder is already there when LEER
  // reads the parameters.
  VParGenTest() {
    GPARGEN = std::make_unique<RPARGEN>();
    GPARGEN->LEER();
  }
  testsupport::ProductoPrueba producto;
  ui::ScriptedUi ui;
  std::string pargen() const { return os::resolve(producto.comun() + "Pargen.dbf"); }
  // Reads the table again at each call, so it tells what is on disk and not what GPARGEN holds.
  // The first record with the label wins. "<ninguno>" means no such record, which keeps a
  // parameter that was not written apart from one stored empty.
  std::string guardado(const std::string& clave) {
    for (const auto& r : testsupport::leeRegistros(pargen()))
      if (r.etiqueta == clave) return r.texto;
    return "<ninguno>";
  }
};

TEST_F(VParGenTest, SevenTabsInOrderWithBoldCaptionsAndTheGeneralOneInFront) {
  VPARGEN d(nullptr);
  QStringList rotulos;
  for (int i = 0; i < d.TC()->count(); ++i) rotulos << d.TC()->tabText(i);
  EXPECT_EQ(rotulos, (QStringList{"General", "Facturas", "Moneda", "Advertencias", "Pantalla", "Copias Seguridad",
                                  "Otras aplicaciones"}));
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Parámetros generales"));
  EXPECT_TRUE(d.TC()->tabBar()->font().bold());
  EXPECT_EQ(d.TC()->currentWidget(), d.paginaBase());
  // The rate is shown with a decimal comma, while the table stores it with a point, as the next
  // test checks.
  EXPECT_EQ(d.paginaMoneda()->edicion(FALLOPARGEN::Campo::CAMBIO02)->text(), QStringLiteral("166,386"));
}

TEST_F(VParGenTest, AFailedCheckBringsMonedaToTheFrontWithTheFocusInTheEditAtFault) {
  VPARGEN d(nullptr);
  d.SETUP(120);
  gui::testing::showActive(&d);
  QLineEdit* cambio = d.paginaMoneda()->edicion(FALLOPARGEN::Campo::CAMBIO02);
  cambio->setText(QStringLiteral("abc"));
  // Another page is put in front before accepting, so that the failed check has to bring Moneda
  // back by itself.
  d.TC()->setCurrentWidget(d.paginaVideo());
  d.COMANDO(comandos_jddw::kAceptar);
  // "abc" is no number and fails the same check as a rate of zero, with the same message.
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("La relación de cambio entre monedas ha de ser mayor de cero"));
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.TC()->currentWidget(), d.paginaMoneda());
  EXPECT_EQ(QApplication::focusWidget(), cambio);
  // The text at fault is selected, so that the next key typed replaces it.
  EXPECT_EQ(cambio->selectedText(), QStringLiteral("abc"));
  EXPECT_FALSE(d.ACEPTADO());
  // A failed check stops the whole save: no record for the rate has reached the table.
  EXPECT_EQ(guardado("CAMBIO02"), "<ninguno>");

  // Corrected in the same dialog, which must still be usable after the failure. "166,386" typed
  // here is stored as "166.386".
  cambio->setText(QStringLiteral("166,386"));
  d.COMANDO(comandos_jddw::kAceptar);
  EXPECT_TRUE(d.ACEPTADO());
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(guardado("CAMBIO02"), "166.386");
}

TEST_F(VParGenTest, EnterAndTheArrowsWalkThePageFields) {
  VPARGEN d(nullptr);
  d.SETUP(120);
  gui::testing::showActive(&d);
  d.TC()->setCurrentWidget(d.paginaMoneda());
  QLineEdit* m0 = d.paginaMoneda()->edicion(FALLOPARGEN::Campo::MONEDA0);
  m0->setFocus();
  QTest::keyClick(m0, Qt::Key_Return);
  // The walk is MONEDA0, MONEDA2, CAMBIO02: Enter makes the first step, Down the second, and Up
  // goes back one.
  EXPECT_EQ(QApplication::focusWidget(), d.paginaMoneda()->edicion(FALLOPARGEN::Campo::MONEDA2));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), d.paginaMoneda()->edicion(FALLOPARGEN::Campo::CAMBIO02));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), d.paginaMoneda()->edicion(FALLOPARGEN::Campo::MONEDA2));
  EXPECT_TRUE(d.isVisible()) << "Enter in a page never accepts the dialog";

  // The page must be in front first, since a widget on a hidden page does not receive the keyboard
  // focus. Check boxes take part in the walk just as the edits do.
  d.TC()->setCurrentWidget(d.paginaBase());
  QCheckBox* siglo = d.paginaBase()->casilla("SIGLO");
  siglo->setFocus();
  QTest::keyClick(siglo, Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), d.paginaBase()->casilla("PREGENTSUCESIVAS"));
}

TEST_F(VParGenTest, QuarterAndBackupFieldsTakeTwoDigitsAndNothingElse) {
  VPARGEN d(nullptr);
  d.SETUP(120);
  gui::testing::showActive(&d);
  d.TC()->setCurrentWidget(d.paginaFacturas());
  KESTRALSLE* iva = d.paginaFacturas()->ODCIVA(1);
  iva->setFocus();
  // With everything selected the first digit replaces the old value; otherwise its characters
  // would count towards the limit of two.
  iva->selectAll();
  // The "a" and the "x" are refused, 1 and 2 fill the edit, and the 3 no longer fits, which leaves
  // "12".
  QTest::keyClicks(iva, "a1x23");
  EXPECT_EQ(iva->TEXTVALUE(), "12");
  // The button puts the default days back, and 25 is the one for the first edit.
  QTest::mouseClick(qobject_cast<QPushButton*>(d.paginaFacturas()->control("DEFECTO")), Qt::LeftButton);
  EXPECT_EQ(AllTrim(iva->TEXTVALUE()), "25");
}

TEST_F(VParGenTest, TypingInTheDeclarationGridEditsRowsCToJOnly) {
  VPARGEN d(nullptr);
  d.SETUP(120);
  gui::testing::showActive(&d);
  JGRIDE* g = d.paginaBase()->ODCDLV();
  ModeloGrid& m = g->modelo();
  g->setFocus();
  // Column 2 holds the text that can be changed. The cursor starts on row A, whose text is fixed,
  // so the X typed there opens no editor.
  m.COLUMNAACTIVA = 2;
  QTest::keyClick(g, Qt::Key_X);
  EXPECT_EQ(g->editorCelda(), nullptr) << "row A is fixed";
  // Two steps down, from A to B and from B to C, the first row that can be edited.
  QTest::keyClick(g, Qt::Key_Down);
  QTest::keyClick(g, Qt::Key_Down);
  // The key that opens the editor is also its first character: "m" and then "ia" give the "mia"
  // stored under DECLTERC_C.
  QTest::keyClick(g, Qt::Key_M);
  auto* sle = qobject_cast<QLineEdit*>(g->editorCelda());
  ASSERT_NE(sle, nullptr);
  QTest::keyClicks(sle, "ia");
  // Accepted while the cell is still being edited.
  d.COMANDO(comandos_jddw::kAceptar);
  EXPECT_TRUE(d.ACEPTADO());
  EXPECT_EQ(guardado("DECLTERC_C"), "mia");
  // Row A is saved with its fixed text, untouched by the X typed on it.
  EXPECT_EQ(guardado("DECLTERC_A"), "No declarable");
}

TEST_F(VParGenTest, ClosingWithACellStillInItsEditorStoresNothing) {
  {
    // The inner block destroys the dialog while the cell is being edited and without any accept,
    // so the checks below see what its destruction leaves behind.
    VPARGEN d(nullptr);
    d.SETUP(120);
    gui::testing::showActive(&d);
    d.TC()->setCurrentWidget(d.paginaOtras());
    JGRIDE* g = d.paginaOtras()->ODCDLV();
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Z);
    // Without an open editor the checks below would hold for no reason, so the test stops here if
    // the key opened none.
    ASSERT_NE(g->editorCelda(), nullptr);
  }
  // Neither the parameters in memory nor the table may have taken the "z".
  EXPECT_EQ(GPARGEN->OTRASAPLICACIONES()[0], AplicacionExterna{});
  EXPECT_EQ(guardado("OTRAS_1"), "<ninguno>");
}

TEST_F(VParGenTest, ACommandChosenForAnApplicationIsStoredWithItsName) {
  VPARGEN d(nullptr);
  d.SETUP(120);
  gui::testing::showActive(&d);
  d.TC()->setCurrentWidget(d.paginaOtras());
  JGRIDE* g = d.paginaOtras()->ODCDLV();
  ModeloGrid& m = g->modelo();
  g->setFocus();
  // Opens the editor with "c" in it; the "alc" typed next completes "calc".
  QTest::keyClick(g, Qt::Key_C);
  auto* sle = qobject_cast<QLineEdit*>(g->editorCelda());
  ASSERT_NE(sle, nullptr);
  QTest::keyClicks(sle, "alc");
  QTest::keyClick(sle, Qt::Key_Return);
  // Pending events are handled before the cursor is read: accepting the name moves it on to column
  // 2, the command.
  QApplication::processEvents();
  EXPECT_EQ(m.COLUMNAACTIVA, 2);
  // Two answers are queued, one for each Enter below. The first path contains "·", the character
  // that separates name and command in the stored text, so it is refused with a message. The
  // second is accepted and gives "calc·/usr/bin/calc".
  ui.answerFile("/home/u/Calc·X").answerFile("/usr/bin/calc");
  QTest::keyClick(g, Qt::Key_Return);
  QApplication::processEvents();
  QTest::keyClick(g, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre("El nombre del fichero no puede contener el carácter ·"));
  d.COMANDO(comandos_jddw::kAceptar);
  EXPECT_EQ(guardado("OTRAS_1"), "calc·/usr/bin/calc");
}

TEST_F(VParGenTest, TheScreenSamplesFollowTheChosenColoursAndFont) {
  VPARGEN d(nullptr);
  d.SETUP(120);
  gui::testing::showActive(&d);
  VPARGENVIDEO* v = d.paginaVideo();
  // The answers are queued before the clicks, because each chooser takes its answer while the
  // click is being handled.
  ui.answerColour(RGBCOLOR(0, 128, 0));
  ui.answerFont(ui::FontChoice{"DejaVu Serif", 11, true, false});
  QTest::mouseClick(qobject_cast<QPushButton*>(v->control("CFONDO")), Qt::LeftButton);
  QTest::mouseClick(qobject_cast<QPushButton*>(v->control("CTIPOLETRA")), Qt::LeftButton);
  EXPECT_EQ(v->muestra("EJEMPLOLINEANORMAL")->palette().color(QPalette::Window), QColor(0, 128, 0));
  EXPECT_EQ(v->muestra("EJEMPLONUMEROSNEGATIVOS")->palette().color(QPalette::Window), QColor(0, 128, 0));
  // The label shows the name, the size and an "n" for the first of the two flags, which was
  // answered true.
  EXPECT_EQ(v->muestra("TIPODELETRA")->text(), QStringLiteral("DejaVu Serif, 11, n"));
  EXPECT_EQ(v->muestra("EJEMPLONUMEROSNEGATIVOS")->text(), QStringLiteral("-14.687,25"));
  QCheckBox* boton = v->casilla("CABECERABOTON");
  // Clicked close to the left edge and at half height, where the box itself is drawn.
  QTest::mouseClick(boton, Qt::LeftButton, Qt::NoModifier, QPoint(5, boton->height() / 2));
  EXPECT_EQ(v->muestra("EJEMPLOCABECERA")->palette().color(QPalette::Window), QColor(191, 191, 191));
  // The samples are a preview: after cancelling, the grid defaults still hold the white background
  // and the old font.
  d.COMANDO(comandos_jddw::kCancelar);
  EXPECT_EQ(dlvConfDefecto().COLORFONDO, RGBCOLOR(255, 255, 255));
  EXPECT_EQ(dlvConfDefecto().TIPOLETRA, "MS Sans Serif");
}

TEST_F(VParGenTest, EscOrAltCAfterChangesTouchNothingAndAltAAccepts) {
  // Reads the whole file as raw bytes, so that a comparison also notices a rewrite that leaves the
  // values the same but changes anything else.
  const auto bytes = [this] {
    std::ifstream f(pargen(), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  };
  const std::string antes = bytes();
  const std::string moneda = GMONEDA0;
  // One pass for Esc and one for Alt+C, each with a new dialog and the same changes.
  for (const auto& [tecla, mod] : {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_C, Qt::AltModifier}}) {
    VPARGEN d(nullptr);
    d.SETUP(120);
    gui::testing::showActive(&d);
    // The changes are spread over three pages: a text, a check box and the button that resets the
    // screen settings. Cancelling has to drop them all.
    d.paginaMoneda()->edicion(FALLOPARGEN::Campo::MONEDA0)->setText(QStringLiteral("Otra"));
    d.paginaBase()->casilla("SIGLO")->setChecked(true);
    QTest::mouseClick(qobject_cast<QPushButton*>(d.paginaVideo()->control("PORDEFECTO")), Qt::LeftButton);
    d.TC()->setCurrentWidget(d.paginaMoneda());
    d.paginaMoneda()->edicion(FALLOPARGEN::Campo::MONEDA2)->setFocus();
    // Sent to the dialog while an edit of the page has the focus, so the key has to work from
    // inside a page.
    gui::testing::sendKey(&d, tecla, mod);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.ACEPTADO());
    // Cancelling is checked in three places: the file byte for byte, the currency global and the
    // parameter object.
    EXPECT_EQ(bytes(), antes);
    EXPECT_EQ(GMONEDA0, moneda);
    EXPECT_FALSE(GPARGEN->SIGLO());
  }
  VPARGEN d(nullptr);
  d.SETUP(120);
  gui::testing::showActive(&d);
  // The blanks around the name are trimmed on accepting, both in the global and in the table.
  d.paginaMoneda()->edicion(FALLOPARGEN::Campo::MONEDA0)->setText(QStringLiteral(" Otra "));
  d.paginaBase()->casilla("SIGLO")->setFocus();
  gui::testing::sendKey(&d, Qt::Key_A, Qt::AltModifier);
  EXPECT_TRUE(d.ACEPTADO());
  EXPECT_EQ(GMONEDA0, "Otra");
  EXPECT_EQ(guardado("MONEDA0"), "Otra");
}

TEST_F(VParGenTest, SnapshotsOfEachPage) {
  VPARGEN d(nullptr);
  d.SETUP(120);
  gui::testing::showActive(&d);
  // One name for each tab, in tab order. The loop runs over the tabs and indexes this array, so a
  // new tab needs a new name here.
  const char* nombres[] = {"general", "facturas", "moneda", "advertencias", "pantalla", "copias", "otras"};
  for (int i = 0; i < d.TC()->count(); ++i) {
    d.TC()->setCurrentIndex(i);
    // Lets the page just brought to the front settle before it is drawn.
    QApplication::processEvents();
    EXPECT_TRUE(gui::renderToPng(&d, gui::snapshotPath(std::string("vpargen-") + nombres[i])));
  }
}


// Days and copy counts are never negative: the minus sign is refused, so
// "-7" leaves 7 where it used to leave a "-" that blocked the digit and
// saved 0 (daily copies off, VAT day 0) without a word.
TEST_F(VParGenTest, DayAndCopyFieldsRefuseTheMinusSign) {
  VPARGEN d(nullptr);
  d.SETUP(120);
  gui::testing::showActive(&d);
  // Ties an edit to the page that must be in front to give it the focus, and to the label its
  // value is stored under.
  struct Caso {
    const char* nombre;
    QWidget* pagina;
    KESTRALSLE* edit;
    const char* clave;
  } casos[] = {
      {"IVA1", d.paginaFacturas(), d.paginaFacturas()->ODCIVA(1), "DIASIVA"},
      {"DIARIAS", d.paginaCS(), qobject_cast<KESTRALSLE*>(d.paginaCS()->control("DIARIAS")), "CSDIARIAS"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The cast gives null if the control has another type, and the edit is used right below.
    ASSERT_NE(c.edit, nullptr);
    d.TC()->setCurrentWidget(c.pagina);
    c.edit->setFocus();
    c.edit->selectAll();
    QTest::keyClicks(c.edit, "-7");
    EXPECT_EQ(AllTrim(c.edit->TEXTVALUE()), "7");
  }
  d.COMANDO(comandos_jddw::kAceptar);
  ASSERT_TRUE(d.ACEPTADO());
  // The day is stored with two digits, 7 as "07", at the start of the text. The rest of the record
  // is not compared.
  EXPECT_THAT(guardado("DIASIVA"), ::testing::StartsWith("07"));
  EXPECT_EQ(AllTrim(guardado("CSDIARIAS")), "7");
}

// The VAT-day edits sit inside their group box, below the line its frame
// draws at the top, not over it.
TEST_F(VParGenTest, TheVatDayEditsLeaveTheTopLineOfTheirFrameWhole) {
  VPARGEN d(nullptr);
  d.SETUP(120);
  gui::testing::showActive(&d);
  d.TC()->setCurrentWidget(d.paginaFacturas());
  QApplication::processEvents();
  auto* marco = qobject_cast<QGroupBox*>(d.paginaFacturas()->control("GROUPBOX1"));
  ASSERT_NE(marco, nullptr);
  // The option is filled by hand because QGroupBox keeps its own initStyleOption protected. Text
  // and line width are set because the style works out the places of title and frame from them.
  QStyleOptionGroupBox o;
  o.initFrom(marco);
  o.text = marco->title();
  o.lineWidth = 1;
  o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  const QRect titulo = marco->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, marco);
  const QRect cuadro = marco->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxFrame, marco);
  // The style answers in the group box's own coordinates, so its y is added to compare with the
  // edits, which assumes that they share its parent. The lower of frame top and title bottom
  // counts: with y 40, a frame top of 8 and a title bottom of 15, the edits must start below 55.
  const int lineaArriba = marco->y() + std::max(cuadro.top(), titulo.bottom());
  // The four edits are numbered from 1.
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    const QRect e = d.paginaFacturas()->ODCIVA(i)->geometry();
    EXPECT_GT(e.top(), lineaArriba);
    EXPECT_LT(e.bottom(), marco->geometry().bottom());
  }
  EXPECT_TRUE(gui::renderToPng(d.paginaFacturas(), gui::snapshotPath("vpargen-facturas-marco-iva")));
}

}  // namespace
