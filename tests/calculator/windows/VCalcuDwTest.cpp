// The calculator's window offscreen: built from its control table, keys and
// buttons through the model, the tape view, the result to a masked edit or
// the clipboard, two calculators apart, Esc without saving, help, placement,
// the formulas' mode and the two snapshots.
#include <gmock/gmock.h>

#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <fstream>
#include <iterator>

#include "calculator/windows/VCalcuDw.h"
#include "controls/windows/EntornoDialogos.h"
#include "controls/windows/JLee.h"
#include "controls/windows/Jddw.h"
#include "controls/windows/KestralSle.h"
#include "core/FieldSpec.h"
#include "core/Monedas.h"
#include "platform/gui/Snapshot.h"
#include "platform/os/Path.h"
#include "platform/runtime/Text.h"

using ::testing::ElementsAre;

namespace {

// A data window holding a numeric edit, its dialog staying open throughout.
struct Ventana : QWidget, gui::QtWindow, PropietarioEdicion {
  KESTRALSLE* edit;
  Ventana() {
    edit = new KESTRALSLE(this, this);
    auto fs = std::make_shared<FIELDSPEC>("IMPORTE", 'N', 10, 2);
    // The two decimals of this field explain why a result of 251 reads back from the edit as
    // "251,00".
    edit->FIELDSPEC(fs);
    edit->setGeometry(10, 10, 120, 22);
  }
  // The interface asks for a non-const widget from a const method, hence the cast.
  QWidget* widget() const override { return const_cast<Ventana*>(this); }
  ui::Window* ventana() override { return this; }
};

class VCalcuDwTest : public EntornoDialogos {
 protected:
  // The signs and currencies are set after the base fixture's own setup and before a test builds a
  // window, because captions and number texts depend on them.
  void SetUp() override {
    EntornoDialogos::SetUp();
    GSIGNODECIMAL = ",";
    GSIGNOMILES = ".";
    MONEDAS("Pesetas", "Euros", 166.386);
  }
  void TearDown() override {
    // Calculators opened by the launcher live on the heap and may outlast a test. They are deleted
    // before the base fixture is torn down. topLevelWidgets returns a list of its own, so deleting
    // while going through it is valid.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<VCALCUDW*>(w)) delete w;
    EntornoDialogos::TearDown();
  }
  std::string calcuDat() const { return os::join(producto.comun(), "Calcu.dat"); }
  // Read in binary so that the line ends and the separator bytes are compared as written. A file
  // that does not exist gives an empty text.
  std::string leeCalcuDat() const {
    std::ifstream f(calcuDat(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  static std::string etiqueta(VCALCUDW& v, const char* nombre) {
    return gui::str(qobject_cast<QLabel*>(v.control(nombre))->text());
  }
  // The cast gives null for a control of another class, so the name has to be that of a push
  // button.
  static QPushButton* boton(VCALCUDW& v, const char* nombre) { return qobject_cast<QPushButton*>(v.control(nombre)); }
  static void teclas(VCALCUDW& v, const char* texto) { QTest::keyClicks(v.entrada(), texto); }
  // Real tape rows as "IMPORTE OPERACION TOTAL", blanks trimmed.
  static std::vector<std::string> filas(VCALCUDW& v) {
    std::vector<std::string> r;
    Calculadora& m = v.modelo();
    for (long f = Calculadora::kFilasBlancas + 1; f <= m.TAPE().RECCOUNT(); ++f) {
      std::string s = AllTrim(m.campo(f, "IMPORTE")) + " " + AllTrim(m.campo(f, "OPERACION")) + " " +
                      AllTrim(m.campo(f, "TOTAL"));
      r.push_back(AllTrim(s));
    }
    return r;
  }
  // The calculators the launcher has open.
  static std::vector<VCALCUDW*> abiertas() {
    // Hidden windows are left out, so a calculator that has closed but is not yet deleted does not
    // count as open.
    std::vector<VCALCUDW*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<VCALCUDW*>(w); v && v->isVisible()) r.push_back(v);
    return r;
  }
};

TEST_F(VCalcuDwTest, BuiltFromItsControlTable) {
  VCALCUDW v;
  EXPECT_EQ(v.windowTitle(), "Calculadora");
  EXPECT_EQ(v.controls().ids().size(), 47u);
  EXPECT_EQ(v.minimumSize(), v.maximumSize()) << "fixed size";
  EXPECT_EQ(boton(v, "PESETAS")->text(), "Pesetas");
  EXPECT_EQ(boton(v, "EUROS")->text(), "Euros");
  EXPECT_EQ(boton(v, "DECIMALES")->text(), "D:?");
  EXPECT_EQ(boton(v, "FDEF")->text(), "DeF");
  // No formula is defined in a new calculator, so its function keys start disabled.
  for (const char* f : {"F2", "F3", "F4", "F5", "F6"}) EXPECT_FALSE(boton(v, f)->isEnabled()) << f;
  EXPECT_EQ(v.control("HISTORICO"), v.tape());
  EXPECT_EQ(v.control("ENTRADA"), v.entrada());
  EXPECT_EQ(v.palette().color(QPalette::Window), QColor(0, 112, 166));
  EXPECT_EQ(v.control("MEMORIA")->palette().color(QPalette::Window), QColor(187, 193, 187));
  EXPECT_FALSE(v.windowIcon().isNull());
  const ModeloGrid& g = v.tape()->modelo();
  EXPECT_EQ(g.TAMCABECERA, 0);
  EXPECT_EQ(g.TAMFILA, 18);
  ASSERT_EQ(g.COLUMNASVISIBLES.size(), 3u);
  EXPECT_GE(g.COLUMNASVISIBLES[0].ancho, 134);
  EXPECT_EQ(g.COLUMNASVISIBLES[1].ancho, 24);
  EXPECT_GE(g.COLUMNASVISIBLES[2].ancho, 134);
  // The amounts reach the scroll bar: a blank band stood between them.
  const int barra = v.tape()->BARRAVERTICAL()->x();
  // The last column ends exactly where the scroll bar begins. The two amount columns share what
  // the operation column leaves, so their widths may differ by one pixel when that rest is odd.
  EXPECT_EQ(g.COLUMNASVISIBLES[2].derecha, barra);
  EXPECT_LE(std::abs(g.COLUMNASVISIBLES[0].ancho - g.COLUMNASVISIBLES[2].ancho), 1);
  ModeloGrid::RECT fila;
  g.GETROWRECT(1, fila);
  // Samples the picture two pixels to the left of the bar, halfway down the first row, to see that
  // the row is really painted that far.
  EXPECT_EQ(v.tape()->grab().toImage().pixelColor(barra - 2, fila.y + fila.alto / 2), QColor(226, 230, 226));
  EXPECT_EQ(g.definicionDe(1).SIMBOLO, "IMPORTE");
  // Nine is also the number of blank rows a new tape starts with, so they fill the view before the
  // first operation.
  EXPECT_GE(g.ROWCOUNT, 9) << "nine rows of the tape fit";
}

TEST_F(VCalcuDwTest, KeysAndButtonsGoThroughTheModel) {
  VCALCUDW v;
  muestra(&v);
  teclas(v, "5+3");
  // Return would normally press a dialog's default button. Here it must reach the model as "=" and
  // leave the window open.
  tecla(v.entrada(), Qt::Key_Return);  // Enter is "=", and the dialog stays
  EXPECT_TRUE(v.isVisible());
  EXPECT_THAT(filas(v), ElementsAre("5 + 5", "3 = 8", "8"));
  EXPECT_EQ(etiqueta(v, "RESULTADO"), "8");
  EXPECT_EQ(gui::str(v.entrada()->text()), "");
  // The clicks take the focus away from the entry line, and the model has to send it back after
  // each one.
  QTest::mouseClick(boton(v, "DOS"), Qt::LeftButton);
  QTest::mouseClick(boton(v, "CERO"), Qt::LeftButton);
  QTest::mouseClick(boton(v, "PUNTO"), Qt::LeftButton);
  QTest::mouseClick(boton(v, "CINCO"), Qt::LeftButton);
  EXPECT_EQ(gui::str(v.entrada()->text()), "20,5");
  EXPECT_EQ(QApplication::focusWidget(), v.entrada()) << "the focus back in the entry line";
  tecla(v.entrada(), Qt::Key_Backspace);
  EXPECT_EQ(gui::str(v.entrada()->text()), "20,");
  teclas(v, "q?");  // every other character is ignored
  EXPECT_EQ(gui::str(v.entrada()->text()), "20,");
  // "20," with no digit after the comma is read as 20.
  QTest::mouseClick(boton(v, "MMAS"), Qt::LeftButton);
  EXPECT_EQ(etiqueta(v, "MEMORIA"), "20 ");
  teclas(v, "d");
  EXPECT_EQ(boton(v, "DECIMALES")->text(), "D:0");
  QTest::mouseClick(boton(v, "BORRARHISTORICO"), Qt::LeftButton);
  // Clearing the tape leaves one separator row after the leading blanks, which reads as an empty
  // text.
  EXPECT_THAT(filas(v), ElementsAre(""));
  EXPECT_EQ(etiqueta(v, "RESULTADO"), "");
}

TEST_F(VCalcuDwTest, TheTapeViewShowsTheLastNineRowsAndTakesKeys) {
  VCALCUDW v;
  muestra(&v);
  // Six sums write six rows. The "=" with an empty entry adds no operand row: it turns the last
  // "+" row into "=" and writes the result 6, so seven rows follow the nine blanks.
  for (int i = 1; i <= 6; ++i) teclas(v, "1+");
  teclas(v, "=");
  const ModeloGrid& g = v.tape()->modelo();
  const long n = v.modelo().TAPE().RECCOUNT();
  ASSERT_EQ(n, 9 + 7);
  // With 16 records, the nine lines of the view show records 8 to 16.
  EXPECT_EQ(g.RECNOFILA[1], n - 8);
  EXPECT_EQ(g.RECNOFILA[9], n);
  v.tape()->setFocus();
  // The focus is on the tape, so these keys reach the model through the grid instead of the entry
  // line.
  QTest::keyClicks(v.tape(), "4x");
  EXPECT_EQ(etiqueta(v, "OPERACION"), "x");
  QTest::keyClicks(v.tape(), "2");
  QTest::keyClick(v.tape(), Qt::Key_Return);
  EXPECT_EQ(etiqueta(v, "RESULTADO"), "8");
  // A double click on the row of "6 = ..." (its place from the bottom)
  // continues from there.
  const long fila = n;  // the result row "6"
  ModeloGrid::RECT r;
  int enPantalla = 0;
  for (int i = 1; i <= g.FILASBUFFER; ++i)
    if (g.RECNOFILA[i] == fila) enPantalla = i;
  ASSERT_GT(enPantalla, 0);
  g.GETROWRECT(enPantalla, r);
  QTest::mouseClick(v.tape(), Qt::LeftButton, {}, QPoint(20, r.y + 5));
  QTest::mouseDClick(v.tape(), Qt::LeftButton, {}, QPoint(20, r.y + 5));
  // The tape is cut back to the clicked result, which becomes the operand to continue from.
  EXPECT_EQ(v.modelo().TAPE().RECCOUNT(), fila);
  EXPECT_EQ(v.modelo().CIMPORTE, "6");
  QTest::keyClick(v.tape(), Qt::Key_Escape);
  EXPECT_FALSE(v.isVisible());
  EXPECT_FALSE(os::exists(calcuDat())) << "Esc does not save";
}

// The paint used to turn "no current row" into row 1, so the top line of
// the tape showed the current-cell colours after every operation.
TEST_F(VCalcuDwTest, TheTapeShowsNoCurrentRowUntilOneIsClicked) {
  VCALCUDW v;
  muestra(&v);
  // Nine sums and their result fill all nine lines of the view, so the top line shows an operation
  // row instead of a blank or a result, and its plain colour is white.
  for (int i = 1; i <= 9; ++i) teclas(v, "1+");
  teclas(v, "=");
  const ModeloGrid& g = v.tape()->modelo();
  ASSERT_EQ(g.FILASBUFFER, 9);
  const QColor actual(239, 241, 239);
  // The colour at the left of a row's amount cell.
  const auto tinte = [&](const QImage& im, int fila) {
    ModeloGrid::RECT r;
    g.GETCELLRECT(fila, 1, r);
    return im.pixelColor(r.x + 2, r.y + r.alto / 2);
  };
  // Taking the picture forces a paint, so the check after it shows that painting leaves the
  // current row unset.
  QImage im = v.tape()->grab().toImage();
  EXPECT_EQ(g.FILAACTUAL, 0) << "the paint keeps it";
  for (int f = 1; f <= g.ROWCOUNT; ++f) EXPECT_NE(tinte(im, f), actual) << "row " << f;
  EXPECT_EQ(tinte(im, 1), QColor(255, 255, 255)) << "the top row is a plain one";
  ModeloGrid::RECT r;
  g.GETROWRECT(4, r);
  QTest::mouseClick(v.tape(), Qt::LeftButton, {}, QPoint(20, r.y + 5));
  im = v.tape()->grab().toImage();
  EXPECT_EQ(g.FILAACTUAL, 4);
  EXPECT_EQ(tinte(im, 4), actual) << "a clicked row is current";
  EXPECT_NE(tinte(im, 1), actual);
  // Writing new rows must also drop the row chosen by the click.
  teclas(v, "2=");
  EXPECT_EQ(g.FILAACTUAL, 0) << "the next operation marks none again";
}

TEST_F(VCalcuDwTest, EscClosesWithoutSavingSalirSaves) {
  {
    VCALCUDW v;
    muestra(&v);
    teclas(v, "5+3=");
    tecla(v.entrada(), Qt::Key_Escape);
    EXPECT_FALSE(v.isVisible());
    EXPECT_FALSE(os::exists(calcuDat()));
  }
  {
    VCALCUDW v;
    muestra(&v);
    // Esc saved nothing in the first block, so this calculator starts with an empty tape.
    EXPECT_THAT(filas(v), ElementsAre());
    teclas(v, "5+3=");
    QTest::mouseClick(boton(v, "SALIR"), Qt::LeftButton);
    EXPECT_FALSE(v.isVisible());
  }
  // The first line holds the decimals and the second the memory, followed by five empty lines, as
  // many as the formulas F2 to F6. Then comes one line per tape row with operation, amount and
  // total, separated by the byte B7; the result row has only its amount. The literals are split
  // after each escape because a digit right behind it would be read as part of the hexadecimal
  // number.
  EXPECT_EQ(leeCalcuDat(), "-1\r\n0\r\n\r\n\r\n\r\n\r\n\r\n+\xB7" "5\xB7" "5\r\n=\xB7" "3\xB7" "8\r\n\xB7" "8\xB7");
  VCALCUDW otra;
  EXPECT_THAT(filas(otra), ElementsAre("5 + 5", "3 = 8", "8"));
  // The close box does not save either.
  otra.show();
  teclas(otra, "1+");
  otra.close();
  // The sum typed before closing would have added a row and made the file longer, so an equal size
  // shows that nothing was written.
  EXPECT_EQ(leeCalcuDat().size(), std::string("-1\r\n0\r\n\r\n\r\n\r\n\r\n\r\n+\xB7" "5\xB7" "5\r\n=\xB7" "3\xB7" "8\r\n\xB7" "8\xB7").size());
}

TEST_F(VCalcuDwTest, HelpFromF1AndAltH) {
  VCALCUDW v;
  muestra(&v);
  tecla(v.entrada(), Qt::Key_F1);
  tecla(v.entrada(), Qt::Key_H, Qt::AltModifier);
  tecla(v.entrada(), Qt::Key_1, Qt::AltModifier);  // nothing
  // Exactly two messages, one for each help key, so Alt+1 must not have added another.
  EXPECT_THAT(pantalla.texts(ui::MessageKind::Information),
              ElementsAre("No hay ayuda disponible para esta pantalla", "No hay ayuda disponible para esta pantalla"));
  EXPECT_TRUE(v.isVisible());
}

TEST_F(VCalcuDwTest, FromTheEditsRightClickGrabarWritesIntoTheEdit) {
  // Registers the calculator with the edits; the right click below opens it through this hook.
  instalaCalculadora();
  Ventana ventana;
  muestra(&ventana);
  ventana.edit->TEXTVALUE("125,50");
  QTest::mouseClick(ventana.edit, Qt::RightButton);
  const auto calcs = abiertas();
  ASSERT_EQ(calcs.size(), 1u);
  VCALCUDW& v = *calcs[0];
  EXPECT_EQ(v.destino(), ventana.edit);
  EXPECT_EQ(gui::str(v.entrada()->text()), "125,50");
  // The caret stands at the end of the six characters taken from the edit, so "x2=" continues from
  // 125,50 and gives 251.
  EXPECT_EQ(v.entrada()->cursorPosition(), 6);
  teclas(v, "x2=");
  QTest::mouseClick(boton(v, "GRABAR"), Qt::LeftButton);
  EXPECT_TRUE(ventana.isVisible()) << "the edit's window stays open";
  EXPECT_EQ(ventana.edit->TEXTVALUE(), "251,00");
  EXPECT_TRUE(os::exists(calcuDat()));
  QApplication::processEvents();
  // A closed calculator is deleted by a deferred event, which processEvents does not deliver at
  // this level, so it is sent explicitly before the checks.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(abiertas().empty());
  // The edit must learn that its calculator has gone, even though the calculator was destroyed by
  // a later event and not by the click itself.
  EXPECT_FALSE(ventana.edit->modelo().CALCULADORAABIERTA);
}

// A data dialog with one walked numeric edit, as the company-number dialog.
class DialogoNumero : public JDDWUMSLE {
 public:
  explicit DialogoNumero(ui::Window* owner) : JDDWUMSLE(gui::widgetOf(owner), recurso(), owner) {
    // Replaces the plain edit that the resource creates with a masked one. The id has to match the
    // control in recurso.
    edit = replaceControl(100, new UMSLE(this, this));
    edit->FIELDSPEC(std::make_shared<FIELDSPEC>("NUMERO", 'N', 7, 0));
    SETUP(7);
  }
  // Static because the base constructor needs the resource before this object exists.
  static gui::DialogResource recurso() {
    gui::DialogResource r;
    r.name = "vNumero";
    r.caption = "Número";
    r.face = "MS Shell Dlg";
    r.points = 8;
    r.width = 150;
    r.height = 40;
    r.controls.push_back({100, gui::ControlKind::Edit, "NUMERO", "", 10, 10, 60, 12});
    return r;
  }
  UMSLE* edit;
};

// Every dialog runs modal: a calculator without an owner was blocked by it,
// took no key or click, and "Grabar" never reached the dialog's edit. Keys
// and clicks go through the window system here, as a user's do.
TEST_F(VCalcuDwTest, OpenedFromAModalDialogItTakesKeysAndGrabarWritesIntoTheDialog) {
  instalaCalculadora();
  Ventana ventana;
  muestra(&ventana);
  // The key goes to the window and not to the widget, so Qt applies its modal blocking and its own
  // choice of focus.
  const auto pulsa = [](QWidget* w, Qt::Key k) { QTest::keyClick(w->window()->windowHandle(), k); };
  const auto clicEn = [](QWidget* w) {
    // A window expects positions in its own coordinates, so the centre of the widget is converted
    // first.
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), w->rect().center()));
  };
  struct Caso {
    const char* como;
    // Creates the dialog and passes its edit back through the reference. The pointer stays valid
    // when the dialog moves between unique_ptrs, because only ownership changes hands.
    std::function<std::unique_ptr<gui::DIALOGWINDOW>(ui::Window*, KESTRALSLE*&)> crea;
    std::function<void(KESTRALSLE*)> abre;
  };
  const Caso casos[] = {
      {"right click on the entry-number dialog",
       [](ui::Window* o, KESTRALSLE*& e) {
         auto d = std::make_unique<VJLEE>(o);
         d->SETUP(false, "Asientos", "Desde Asiento :", "N", 7, 0);
         e = d->ODCSLE();
         return std::unique_ptr<gui::DIALOGWINDOW>(std::move(d));
       },
       [](KESTRALSLE* e) { QTest::mouseClick(e, Qt::RightButton); }},
      {"Alt+1 in a data dialog",
       [](ui::Window* o, KESTRALSLE*& e) {
         auto d = std::make_unique<DialogoNumero>(o);
         e = d->edit;
         return std::unique_ptr<gui::DIALOGWINDOW>(std::move(d));
       },
       [&](KESTRALSLE* e) { QTest::keyClick(e->window()->windowHandle(), Qt::Key_1, Qt::AltModifier); }},
  };
  for (const Caso& c : casos) {
    KESTRALSLE* edit = nullptr;
    std::unique_ptr<gui::DIALOGWINDOW> d = c.crea(&ventana, edit);
    std::string antes, enDialogo, modalTrasGrabar;
    bool propia = false;
    // This handler runs while SHOW is blocking. What it finds goes into variables declared outside
    // it and is compared after the dialog has returned.
    gui::testing::SyncModal modal({[&](QDialog* q) {
      ASSERT_EQ(QApplication::activeModalWidget(), q);
      edit->setFocus();
      antes = edit->TEXTVALUE();
      c.abre(edit);
      const auto calcs = abiertas();
      ASSERT_EQ(calcs.size(), 1u) << c.como;
      VCALCUDW& v = *calcs[0];
      // Qt lets a modal dialog's own child windows take input, so the calculator has to be a
      // separate window with the dialog as its parent.
      propia = v.isWindow() && v.parentWidget() == q;
      // Makes the calculator the active window, as a user's click on it would, before keys are
      // sent to it.
      QApplication::setActiveWindow(&v);
      for (Qt::Key k : {Qt::Key_1, Qt::Key_2, Qt::Key_Plus, Qt::Key_3, Qt::Key_Return}) pulsa(v.entrada(), k);
      // Read after 12 + 3 = but before Grabar: at this point the dialog's edit must still hold its
      // first text.
      enDialogo = edit->TEXTVALUE();
      clicEn(boton(v, "GRABAR"));
      // Grabar must close the calculator alone and leave the same dialog modal.
      modalTrasGrabar = QApplication::activeModalWidget() == q ? "the dialog" : "another";
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_TRUE(abiertas().empty()) << c.como << ": Grabar closes it";
      EXPECT_EQ(AllTrim(edit->TEXTVALUE()), "15") << c.como;
      // Ends the modal loop, so that SHOW returns Accepted.
      q->accept();
    }});
    EXPECT_EQ(d->SHOW(), QDialog::Accepted);
    EXPECT_TRUE(propia) << c.como << ": a window of its own, owned by the dialog";
    EXPECT_EQ(enDialogo, antes) << c.como << ": no key went into the dialog";
    EXPECT_EQ(modalTrasGrabar, "the dialog") << c.como;
    for (VCALCUDW* v : abiertas()) delete v;
  }
}

// Owned by the dialog, the calculator goes with it: the dialog ended while
// the calculator was still open leaves no window and nothing dangling.
TEST_F(VCalcuDwTest, ADialogEndedWithItsCalculatorOpenTakesItAlong) {
  instalaCalculadora();
  Ventana ventana;
  muestra(&ventana);
  {
    VJLEE d(&ventana);
    d.SETUP(false, "Asientos", "Hasta Asiento :", "N", 7, 0);
    // The calculator is opened from inside the dialog's modal loop, and the dialog is then ended
    // with "42" still in the calculator's entry line.
    gui::testing::SyncModal modal({[&](QDialog*) {
      QTest::mouseClick(d.ODCSLE(), Qt::RightButton);
      ASSERT_EQ(abiertas().size(), 1u);
      QTest::keyClicks(abiertas()[0]->entrada(), "42");
      d.MENUCOMMAND(1);
    }});
    d.SHOW();
    // Those digits belonged to the calculator, so the dialog's number stays at zero.
    EXPECT_EQ(d.NUMERO(), 0) << "nothing was stored";
  }
  // Runs after the dialog has been destroyed, so that deletions still pending are done before the
  // windows are counted.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(abiertas().empty());
  EXPECT_FALSE(os::exists(calcuDat()));
}

TEST_F(VCalcuDwTest, WithoutATargetOrWithItGoneTheClipboardGetsTheResult) {
  QGuiApplication::clipboard()->clear();
  {
    VCALCUDW v;
    muestra(&v);
    teclas(v, "7x6=");
    QTest::mouseClick(boton(v, "GRABAR"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "42");
  }
  // Declared outside the inner block so that it outlives its target edit.
  VCALCUDW v;
  {
    Ventana ventana;
    v.SETUP(ventana.edit);
  }
  // The destroyed edit has to read as null here. That is what sends the result to the clipboard,
  // as when no target was given.
  EXPECT_EQ(v.destino(), nullptr);
  muestra(&v);
  // There is no "=", so what is sent is the entry line itself.
  teclas(v, "1,5");
  teclas(v, "g");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "1,5");
}

TEST_F(VCalcuDwTest, TwoCalculatorsKeepApartAndTheLastSaveWins) {
  instalaCalculadora();
  Ventana ventana;
  muestra(&ventana);
  // With no edit given, each call opens a new calculator instead of returning to the one already
  // open.
  QWidget* a = LANZACALCULADORA(&ventana, nullptr);
  QWidget* b = LANZACALCULADORA(&ventana, nullptr);
  ASSERT_NE(a, b);
  auto& va = *qobject_cast<VCALCUDW*>(a);
  auto& vb = *qobject_cast<VCALCUDW*>(b);
  teclas(va, "1+1=");
  teclas(vb, "2x3=");
  EXPECT_THAT(filas(va), ElementsAre("1 + 1", "1 = 2", "2"));
  EXPECT_THAT(filas(vb), ElementsAre("2 x 2", "3 = 6", "6"));
  // The second calculator saves first and the first one last. Both write the whole file, so the
  // one read afterwards holds the sum 1 + 1 and nothing of 2 x 3.
  teclas(vb, "s");
  teclas(va, "s");
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  VCALCUDW leida;
  EXPECT_THAT(filas(leida), ElementsAre("1 + 1", "1 = 2", "2"));
}

TEST_F(VCalcuDwTest, PlacedCentredOrAboveTheTarget) {
  // The first pair is the full screen and the second a slightly lower area. The checks use 768, so
  // centring works on the full screen.
  pantalla.screen(ui::ScreenMetrics{1024, 768, 1024, 740});
  {
    VCALCUDW v;
    muestra(&v);
    const ui::Rect r = v.frameRect();
    EXPECT_EQ(r.left, (1024 - r.width) / 2);
    EXPECT_EQ(r.top, (768 - r.height) / 2);
  }
  Ventana ventana;
  ventana.move(600, 500);
  muestra(&ventana);
  VCALCUDW v;
  v.SETUP(ventana.edit);
  muestra(&v);
  // Both rectangles are in screen coordinates and include the frame, so they can be compared
  // directly.
  const ui::Rect e = gui::WidgetWindow(ventana.edit).frameRect();
  const ui::Rect r = v.frameRect();
  EXPECT_EQ(r.top + r.height, e.top) << "just above the edit";
  // The window starts level with the edit unless its width would carry it past the right border.
  EXPECT_EQ(r.left, std::min(e.left, 1024 - r.width));

  // A screen 760 pixels high: over the edit, from its top-left corner...
  pantalla.screen(ui::ScreenMetrics{1024, 760, 1024, 732});
  // Built again after the change of screen, so that the placement below works with the new height.
  GVIDEO = std::make_unique<DATOSVIDEO>(producto.comun() + "Video");
  ventana.move(100, 50);
  const ui::Rect arriba = gui::WidgetWindow(ventana.edit).frameRect();
  VCALCUDW bajo;
  bajo.SETUP(ventana.edit);
  muestra(&bajo);
  EXPECT_EQ(bajo.frameRect().left, arriba.left);
  EXPECT_EQ(bajo.frameRect().top, arriba.top);
  // ...yet never past the screen's borders: it went off the screen's
  // right and bottom borders with an edit near them.
  ventana.move(900, 700);
  VCALCUDW fuera;
  fuera.SETUP(ventana.edit);
  muestra(&fuera);
  const ui::Rect f = fuera.frameRect();
  EXPECT_EQ(f.left + f.width, 1024);
  EXPECT_EQ(f.top + f.height, 768);
}

TEST_F(VCalcuDwTest, FormulasModeSnapshot) {
  VCALCUDW v;
  muestra(&v);
  QTest::mouseClick(boton(v, "FDEF"), Qt::LeftButton);
  EXPECT_EQ(boton(v, "FDEF")->text(), "Fin");
  // The formula edits take the place of the tape and the digit buttons, so those have to be hidden
  // while the mode lasts.
  EXPECT_FALSE(v.control("HISTORICO")->isVisible());
  EXPECT_FALSE(v.control("SIETE")->isVisible());
  auto* ef2 = qobject_cast<QLineEdit*>(v.control("EF2"));
  ASSERT_TRUE(ef2->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), ef2);
  // Typed in small letters and shown in capitals, because the window puts back the text as the
  // model stores it.
  QTest::keyClicks(ef2, "total*1,16");
  EXPECT_EQ(gui::str(ef2->text()), "TOTAL*1,16");
  QTest::keyClicks(qobject_cast<QLineEdit*>(v.control("EF3")), "memoria/2");
  // In this mode each key leads to its edit, so even those without a formula are enabled.
  for (const char* f : {"F2", "F3", "F4", "F5", "F6"}) EXPECT_TRUE(boton(v, f)->isEnabled()) << f;
  EXPECT_TRUE(gui::renderToPng(&v, gui::snapshotPath("calculadora-formulas")));
  QTest::mouseClick(boton(v, "FDEF"), Qt::LeftButton);
  EXPECT_TRUE(v.control("SIETE")->isVisible());
  // Back in normal use, only keys with a formula stay enabled: F2 has one and F4 was left empty.
  EXPECT_TRUE(boton(v, "F2")->isEnabled());
  EXPECT_FALSE(boton(v, "F4")->isEnabled());
  teclas(v, "100");
  tecla(v.entrada(), Qt::Key_F2);
  // TOTAL takes the entry 100, and 100 * 1,16 = 116 replaces it.
  EXPECT_EQ(gui::str(v.entrada()->text()), "116");
}

TEST_F(VCalcuDwTest, CalculatorSnapshot) {
  VCALCUDW v;
  muestra(&v);
  // The two calculations leave result rows of 232 and 2469 on the tape for the picture.
  teclas(v, "200+16%");
  teclas(v, "1234,5x2=");
  teclas(v, "12,5");
  QTest::mouseClick(boton(v, "MMAS"), Qt::LeftButton);
  teclas(v, "10");
  QTest::mouseClick(boton(v, "EUROS"), Qt::LeftButton);
  EXPECT_EQ(etiqueta(v, "MEMORIA"), "12,5 ");
  const QImage im = v.grab().toImage();
  // A result row in its own colours, across the tape.
  const ModeloGrid& g = v.tape()->modelo();
  // Looks for a result row on any line, so the check does not depend on how far the tape has
  // scrolled.
  bool resultado = false;
  for (int i = 1; i <= g.FILASBUFFER; ++i) {
    ModeloGrid::RECT r;
    g.GETROWRECT(i, r);
    // Row rectangles are relative to the tape while the picture covers the whole window, so the
    // point is converted first.
    const QPoint p = v.tape()->mapTo(&v, QPoint(r.x + 3, r.y + r.alto / 2));
    if (im.pixelColor(p) == QColor(226, 230, 226)) resultado = true;
  }
  EXPECT_TRUE(resultado);
  EXPECT_TRUE(gui::renderToPng(&v, gui::snapshotPath("calculadora")));
}

}  // namespace
