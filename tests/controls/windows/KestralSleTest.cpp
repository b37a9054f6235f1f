/*
 * Drives KESTRALSLE, a line edit that works through a mask, and its variants UMSLE and
 * SLEMIRAENTER with Qt key, mouse, focus and input-method events. An edit gets its mask, directly
 * or from a field spec, then usually a value; events follow, and the checks read the visible text,
 * caret, selection or the model behind the edit. Calls leaving the edit are caught in two places:
 * PropietarioEnterPrueba records what reaches the owner, and global hooks stand in for the
 * calculator and calendar. The fixture clears those hooks around each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFormLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "controls/Globals.h"
#include "controls/windows/KestralSle.h"
#include "controls/windows/LanzaCalculadora.h"
#include "core/FieldSpec.h"
#include "core/Globals.h"
#include "platform/gui/Snapshot.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"

namespace {

class KestralSleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSettings();
    resetCoreGlobals();
    resetControlsGlobals();
    // The date checks expect four-digit years, such as 28/02/2005.
    setCentury(true);
    ponGanchoCalculadora(nullptr);
    ponGanchoCalendario(nullptr);
  }
  void TearDown() override {
    // The hooks that tests install are lambdas capturing locals by reference, so one left in place
    // would refer to variables that no longer exist.
    ponGanchoCalculadora(nullptr);
    ponGanchoCalendario(nullptr);
    resetSettings();
    resetCoreGlobals();
  }
};

// An owner that notes what the edits call on it.
class PropietarioEnterPrueba : public PropietarioEnter {
 public:
  // Chooses the answer of ESCAPE(): true counts the call and claims the key, false leaves escapes
  // at 0 and lets the key go on to the dialog.
  bool conEscape = false;
  int escapes = 0, pulsadoEscape = 0;
  std::vector<int> enters;
  std::vector<int> menus;
  // Two separate windows, so that comparing addresses tells which of the two the edit asked for.
  gui::WidgetWindow propia{nullptr}, deSuPropietario{nullptr};
  bool ESCAPE() override {
    if (!conEscape) return false;
    ++escapes;
    return true;
  }
  bool LANZAMENU(int c) override {
    menus.push_back(c);
    return true;
  }
  ui::Window* ventana() override { return &propia; }
  ui::Window* ventanaDeSuPropietario() override { return &deSuPropietario; }
  void PULSADOENTER(KESTRALSLE*, int tecla) override { enters.push_back(tecla); }
  void PULSADOESCAPE() override { ++pulsadoEscape; }
};

// Returns a new spec on each call, so no two edits share one by accident. campo('N', 6, 2) gives a
// number six characters wide, separator included, which shows as "   ,  " when it is null.
std::shared_ptr<FIELDSPEC> campo(char tipo, int largo, int dec, std::string picture = {}) {
  auto f = std::make_shared<FIELDSPEC>("FS", tipo, largo, dec);
  f->PICTURE(std::move(picture));
  return f;
}

// toStdString() yields UTF-8, which is what lets accented results be compared with plain literals
// such as "AÑ ".
std::string texto(const QLineEdit& e) { return e.text().toStdString(); }

// Types each character as one key event carrying it (QTest::keyClicks knows
// only ASCII).
void teclea(QWidget* w, const QString& s) {
  for (QChar c : s) {
    // Qt's codes for letter keys equal the uppercase ASCII codes, so 'm' goes out as Key_M. A
    // character like ñ has only the event's text to identify it.
    const int key = c.unicode() < 0x80 ? static_cast<int>(c.toUpper().unicode()) : static_cast<int>(Qt::Key_unknown);
    QKeyEvent pulsa(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QKeyEvent suelta(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    // sendEvent() delivers at once and takes no ownership, so events on the stack are fine here.
    QApplication::sendEvent(w, &pulsa);
    QApplication::sendEvent(w, &suelta);
  }
}

}  // namespace

TEST_F(KestralSleTest, TecleaComoElModelo) {
  struct Caso { std::string picture; char tipo; Value inicio; int cursor; QString teclas; std::string texto; int caret; };
  // In "999.99" the digits 5, 7 and 8 fill the whole part, the caret steps over the comma and 9
  // becomes the first decimal: 578,90 with the caret at 5. The mask is written with a decimal
  // point but shown with a comma. A month added to 31 January 2005 stops at 28 February, and Z
  // typed at position 1 of "abc" replaces the b.
  for (const auto& c : std::vector<Caso>{
           {"999.99", 'N', 0, 0, "5789", "578,90", 5},
           {"9,999.99", 'N', 0, 0, "1234", "1.234,00", 6},
           {"999.99", 'N', 45, 0, "-", "-45,00", 0},
           {"@D", 'D', Date::fromYmd(2005, 1, 31), 0, "m", "28/02/2005", 0},
           {"XXXXX", 'C', "abc", 1, "Z", "aZc  ", 2},
           {"!!!", 'C', "", 0, QString::fromUtf8("añ"), "AÑ ", 2},
       }) {
    SCOPED_TRACE(c.picture);
    KESTRALSLE e;
    e.modelo().TYPE(c.tipo);
    e.PICTURE(c.picture);
    e.VALUE_(c.inicio);
    // Set after the value, so the starting point does not depend on where VALUE_ leaves the caret.
    e.setCursorPosition(c.cursor);
    teclea(&e, c.teclas);
    EXPECT_EQ(texto(e), c.texto);
    EXPECT_EQ(e.cursorPosition(), c.caret);
  }
}

// The value shows as 1.234,00 and caret 3 is just after the 2. One Backspace removes that 2, and
// the rest closes up to the right as "  134,00"; a second, unwanted one would take the 1 too. Home
// goes to position 2, the first digit, not to the blanks before it.
TEST_F(KestralSleTest, RetrocesoActuaUnaVezYLasFlechasMuevenElCursor) {
  KESTRALSLE e;
  e.modelo().TYPE('N');
  e.PICTURE("9,999.99");
  e.VALUE_(1234);
  e.setCursorPosition(3);
  QTest::keyClick(&e, Qt::Key_Backspace);
  EXPECT_EQ(texto(e), "  134,00");
  EXPECT_EQ(e.cursorPosition(), 3);
  QTest::keyClick(&e, Qt::Key_Home);
  EXPECT_EQ(e.cursorPosition(), 2);
  QTest::keyClick(&e, Qt::Key_Delete);
  EXPECT_EQ(texto(e), "   34,00");
  // After UPDATE_ the model must hold the edited 34 and no longer the 1234 it was given.
  e.UPDATE_();
  EXPECT_EQ(e.modelo().valor().toNumber(), 34);
}

TEST_F(KestralSleTest, PegarYCortarPorSusTeclas) {
  QClipboard* c = QGuiApplication::clipboard();
  KESTRALSLE e;
  e.modelo().TYPE('N');
  e.PICTURE("999.99");
  e.VALUE_(0);
  e.setCursorPosition(0);
  // The letter does not fit a numeric mask and is dropped, so "1a2" pastes as 12.
  c->setText("1a2");
  QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(texto(e), " 12,00");
  // Back to zero, so that the second paste must produce the 12 by itself.
  e.VALUE_(0);
  e.setCursorPosition(0);
  QTest::keyClick(&e, Qt::Key_Insert, Qt::ShiftModifier);  // paste too
  EXPECT_EQ(texto(e), " 12,00");

  KESTRALSLE t;
  t.PICTURE("XXXXX");
  t.VALUE_("abcde");
  // Start 1 and length 2 select "bc". Cutting them closes the gap, and the text is filled with
  // blanks to the five characters of the mask.
  t.setSelection(1, 2);
  QTest::keyClick(&t, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(c->text().toStdString(), "bc");
  EXPECT_EQ(texto(t), "ade  ");
}

// Four edits get the same right click: the number must reach the calculator hook, the date the
// calendar hook, and the text and the read-only number neither. That is why each list ends with
// exactly one entry.
TEST_F(KestralSleTest, ElBotonDerechoLlegaAlGanchoQueToca) {
  struct Llamada { ui::Window* duena; KESTRALSLE* edicion; Date fecha; };
  std::vector<Llamada> calcs, cals;
  ponGanchoCalculadora([&](ui::Window* o, KESTRALSLE* t) -> QWidget* {
    calcs.push_back({o, t, {}});
    // A null widget tells the edit that no calculator stays open, so its state must be back to
    // normal as soon as the click returns.
    return nullptr;
  });
  ponGanchoCalendario([&](ui::Window* o, KESTRALSLE* e, Date d) { cals.push_back({o, e, d}); });
  PropietarioEnterPrueba p;
  KESTRALSLE num(nullptr, &p), fecha(nullptr, &p), txt(nullptr, &p), ro(nullptr, &p);
  num.FIELDSPEC(campo('N', 6, 2));
  fecha.FIELDSPEC(std::make_shared<D8>());
  fecha.VALUE_(Date::fromYmd(2005, 3, 12));
  txt.FIELDSPEC(campo('C', 5, 0));
  ro.FIELDSPEC(campo('N', 6, 2));
  ro.READONLY(true);
  for (auto* e : {&num, &fecha, &txt, &ro}) {
    e->show();
    QTest::mouseClick(e, Qt::RightButton);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);  // no context menu
  }
  ASSERT_EQ(calcs.size(), 1u);
  EXPECT_EQ(calcs[0].edicion, &num);
  // Outside a grid the owner window is the one given by ventana().
  EXPECT_EQ(calcs[0].duena, &p.propia);
  ASSERT_EQ(cals.size(), 1u);
  EXPECT_EQ(cals[0].edicion, &fecha);
  EXPECT_EQ(cals[0].fecha, Date::fromYmd(2005, 3, 12));
  EXPECT_FALSE(num.modelo().CALCULADORAABIERTA);
  EXPECT_EQ(num.selectedText(), num.text());  // the text selected afterwards

  // A grid's cell editor opens over the grid's owner.
  num.CONBROWSER(true);
  QTest::mouseClick(&num, Qt::RightButton);
  ASSERT_EQ(calcs.size(), 2u);
  // With CONBROWSER set, the window asked for changes to ventanaDeSuPropietario(), and the flag
  // must still be set once the call is over.
  EXPECT_EQ(calcs[1].duena, &p.deSuPropietario);
  EXPECT_TRUE(num.modelo().CONBROWSER());
}

// With both hooks empty CALCULADORA() opens nothing, yet it must leave the two flags as it found
// them.
TEST_F(KestralSleTest, SinGanchosElBotonDerechoSoloHaceSuContabilidad) {
  KESTRALSLE e;
  e.FIELDSPEC(campo('N', 6, 2));
  e.CONBROWSER(true);
  e.CALCULADORA();
  EXPECT_FALSE(e.modelo().CALCULADORAABIERTA);
  EXPECT_TRUE(e.modelo().CONBROWSER());
}

TEST_F(KestralSleTest, LaCalculadoraNoModalMantieneElEstadoHastaCerrarse) {
  // A QPointer turns null when its widget is destroyed, which lets the end of the test check that
  // the calculator is really gone.
  QPointer<QWidget> calc;
  ponGanchoCalculadora([&](ui::Window*, KESTRALSLE*) -> QWidget* {
    calc = new QWidget;
    // Closing then destroys the widget, though by a deferred deletion and not inside close()
    // itself.
    calc->setAttribute(Qt::WA_DeleteOnClose);
    calc->show();
    return calc;
  });
  {
    KESTRALSLE e;
    e.FIELDSPEC(campo('N', 6, 2));
    e.CONBROWSER(true);
    e.CALCULADORA();
    // While the calculator is open the edit is marked as such and CONBROWSER is switched off; both
    // return to their earlier state when it closes.
    EXPECT_TRUE(e.modelo().CALCULADORAABIERTA);
    EXPECT_FALSE(e.modelo().CONBROWSER());
    calc->close();
    QCoreApplication::processEvents();
    // processEvents() does not deliver deferred deletions, so they are sent by hand; otherwise the
    // widget would still exist at the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(e.modelo().CALCULADORAABIERTA);
    EXPECT_TRUE(e.modelo().CONBROWSER());
  }
  // The edit gone first: closing the calculator touches nothing.
  auto* e = new KESTRALSLE;
  e->FIELDSPEC(campo('N', 6, 2));
  e->CALCULADORA();
  delete e;
  // Deleting the edit must not take the calculator with it: it has to be alive here for the close
  // below to exercise the case.
  ASSERT_TRUE(calc);
  calc->close();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(calc);
}

TEST_F(KestralSleTest, EscConYSinEscapeDelPropietario) {
  for (bool conEscape : {true, false}) {
    SCOPED_TRACE(conEscape);
    // Declared before the dialog so that it is destroyed after it; the edit, a child of the
    // dialog, keeps a pointer to this owner.
    PropietarioEnterPrueba p;
    p.conEscape = conEscape;
    QDialog d;
    auto* e = new KESTRALSLE(&d, &p);
    e->FIELDSPEC(campo('C', 5, 0));
    d.show();
    bool rechazado = false;
    QObject::connect(&d, &QDialog::rejected, [&] { rechazado = true; });
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_EQ(p.escapes, conEscape ? 1 : 0);
    // An Esc the owner does not claim reaches QDialog, whose own handling rejects the dialog.
    EXPECT_EQ(rechazado, !conEscape);
  }
}

// UMSLE and SLEMIRAENTER hand Enter, the moving keys and Esc to their owner, and the dialog must
// see none of them.
TEST_F(KestralSleTest, LasVariantesAvisanAlPropietario) {
  PropietarioEnterPrueba p;
  // With this on, a stray call to ESCAPE() would raise the counter and be noticed at the end.
  p.conEscape = true;
  QDialog d;
  auto* boton = new QPushButton("Aceptar", &d);
  // A Return that leaked to the dialog would click the default button and raise pulsado.
  boton->setDefault(true);
  int pulsado = 0;
  QObject::connect(boton, &QPushButton::clicked, [&] { ++pulsado; });
  auto* um = new UMSLE(&d, &p);
  auto* mira = new SLEMIRAENTER(&d, &p);
  um->FIELDSPEC(std::make_shared<D8>());
  mira->FIELDSPEC(std::make_shared<D8>());
  auto* layout = new QFormLayout(&d);
  layout->addRow(um);
  layout->addRow(mira);
  layout->addRow(boton);
  d.show();

  QTest::keyClick(um, Qt::Key_Return);
  QTest::keyClick(um, Qt::Key_Tab);
  QTest::keyClick(um, Qt::Key_Backtab, Qt::ShiftModifier);
  QTest::keyClick(um, Qt::Key_Up);
  QTest::keyClick(um, Qt::Key_Down);
  QTest::keyClick(um, Qt::Key_Enter, Qt::KeypadModifier);
  // Enter from either part of the keyboard arrives as 13, Tab and Down as 40, Backtab and Up as
  // 38.
  EXPECT_EQ(p.enters, (std::vector<int>{13, 40, 38, 38, 40, 13}));  // Tab as Down: it never accepts
  p.enters.clear();
  QTest::keyClick(mira, Qt::Key_Return);
  QTest::keyClick(mira, Qt::Key_Tab);
  QTest::keyClick(mira, Qt::Key_Backtab, Qt::ShiftModifier);
  QTest::keyClick(mira, Qt::Key_Up);
  QTest::keyClick(mira, Qt::Key_Down);
  // Five keys are pressed but three calls arrive, each with 0 in place of a key code. The check
  // does not tell which two keys stay silent.
  EXPECT_EQ(p.enters, (std::vector<int>{0, 0, 0}));
  QTest::keyClick(um, Qt::Key_Escape);
  QTest::keyClick(mira, Qt::Key_Escape);
  EXPECT_EQ(p.pulsadoEscape, 2);
  EXPECT_EQ(p.escapes, 0);  // never the masked edit's own Esc
  EXPECT_EQ(pulsado, 0);    // the dialog did not act on them as well
  EXPECT_TRUE(d.isVisible());
  // The date keys work in the variants too.
  um->VALUE_(Date::fromYmd(2005, 1, 31));
  // The plus key adds one day, here crossing from 31 January into February.
  QTest::keyClicks(um, "+");
  EXPECT_EQ(texto(*um), "01/02/2005");
}

TEST_F(KestralSleTest, DobleClicSeleccionaTodo) {
  KESTRALSLE e;
  e.modelo().TYPE('N');
  e.PICTURE("999.99");
  e.VALUE_(12.5);
  e.show();
  QTest::mouseDClick(&e, Qt::LeftButton);
  // The whole text is selected, including the mask's leading blank, where a plain QLineEdit would
  // select by words.
  EXPECT_EQ(e.selectedText(), e.text());
}

// A click in the blanks after a text edit's text, with the focus already
// there, left the caret among them: what was typed next began after them.
// The caret now stops right after the text; inside the text it stays where
// the click put it. The grid's cell editor is the same edit.
TEST_F(KestralSleTest, UnClicTrasElTextoDejaElCursorJuntoAlTexto) {
  struct Caso {
    const char* nombre;
    std::string valor;
    bool alPrincipio;  // the click at the text's second character, not at the centre
    std::string tecleado;
    std::string queda;
  };
  for (const auto& c : std::vector<Caso>{
           {"vacío", "", false, "Siete", "Siete"},
           {"tras lo escrito", "Casa", false, "s", "Casas"},
           {"dentro de lo escrito", "Casa", true, "o", "Cosa"},
       }) {
    SCOPED_TRACE(c.nombre);
    // cursorRect() is protected in QLineEdit; the using declaration makes it callable from the
    // test.
    struct ConCursor : KESTRALSLE {
      using KESTRALSLE::KESTRALSLE;
      using QLineEdit::cursorRect;
    };
    QWidget w;
    auto* e = new ConCursor(&w);
    e->FIELDSPEC(std::make_shared<C64>());
    e->VALUE_(c.valor);
    // Wide enough for the centre of the edit to fall well beyond a text of four letters.
    e->setGeometry(0, 0, 400, 24);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    e->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    // Puts the cursor rectangle at the second character for the click inside the text. For the
    // other rows it starts the caret away from where it must end.
    e->setCursorPosition(1);
    QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, c.alPrincipio ? e->cursorRect().center() : e->rect().center());
    teclea(e, QString::fromStdString(c.tecleado));
    // Typing replaces inside the text, so o over the first a of Casa gives Cosa, while s after it
    // gives Casas. RTrim drops the padding.
    EXPECT_EQ(RTrim(e->TEXTVALUE()), c.queda);
  }
}

TEST_F(KestralSleTest, AlEntrarLaFechaSeSeleccionaYElNumeroNo) {
  QWidget w;
  auto* primero = new QLineEdit(&w);
  auto* fecha = new KESTRALSLE(&w);
  auto* num = new KESTRALSLE(&w);
  fecha->FIELDSPEC(std::make_shared<D8>());
  fecha->VALUE_(Date::fromYmd(2005, 3, 12));
  num->FIELDSPEC(campo('N', 6, 2));
  num->VALUE_(12.5);
  auto* layout = new QFormLayout(&w);
  layout->addRow(primero);
  layout->addRow(fecha);
  layout->addRow(num);
  w.show();
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  // Focus starts in another widget, so that the date edit gets a true focus-in event.
  primero->setFocus();
  fecha->setFocus(Qt::MouseFocusReason);
  // Lets queued events run first, so a selection made just after the focus change is seen as well.
  QCoreApplication::processEvents();
  EXPECT_EQ(fecha->selectedText().toStdString(), "12/03/2005");
  // This caret is set before the focus arrives and must survive it.
  num->setCursorPosition(2);
  num->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  EXPECT_FALSE(num->hasSelectedText());
  EXPECT_EQ(num->cursorPosition(), 2);
}

TEST_F(KestralSleTest, Instantanea) {
  GDECIMALES = 2;
  QWidget w;
  w.setWindowTitle("Datos");
  auto* nombre = new KESTRALSLE(&w);
  auto* importe = new KESTRALSLE(&w);
  auto* fecha = new KESTRALSLE(&w);
  auto* cantidad = new KESTRALSLE(&w);
  nombre->FIELDSPEC(std::make_shared<C20>());
  nombre->VALUE_("Ferretería Núñez");
  importe->FIELDSPEC(std::make_shared<FEIMPORTES>());
  importe->VALUE_(-1234.5);
  fecha->FIELDSPEC(std::make_shared<D8>());
  fecha->VALUE_(Date::fromYmd(2005, 12, 1));
  auto cant = campo('N', 6, 2);
  cant->NULLABLE(true);
  cantidad->FIELDSPEC(cant);
  // A null value in a nullable field leaves the digits blank and shows just the separator, not
  // 0,00.
  cantidad->VALUE_(Value());
  auto* layout = new QFormLayout(&w);
  layout->addRow(new QLabel("Nombre :"), nombre);
  layout->addRow(new QLabel("Importe :"), importe);
  layout->addRow(new QLabel("Fecha :"), fecha);
  layout->addRow(new QLabel("Cantidad :"), cantidad);
  EXPECT_EQ(texto(*importe), "        -1.234,50");
  EXPECT_EQ(texto(*cantidad), "   ,  ");
  EXPECT_TRUE(gui::renderToPng(&w, gui::snapshotPath("KESTRALSLE")));
}

TEST_F(KestralSleTest, ElMenuDeUnTextoLlegaAlLanzamenuDelPropietario) {
  PropietarioEnterPrueba p;
  KESTRALSLE e(nullptr, &p);
  e.FIELDSPEC(campo('C', 5, 0));
  // The entries are numbered upwards from 7001, so choosing the second one must report 7002 to the
  // owner.
  e.PONLANZAMENU(Array{"Primera", "Segunda"}, 7001);
  e.show();
  bool visto = false;
  // Looks for the popup every 10 ms, up to 501 times or about five seconds, and arms itself again
  // until it appears. It has to start before the click, which may not return while the menu is
  // open.
  std::function<void(int)> juega = [&](int intentos) {
    // intentos is copied because the parameter is gone by the time the timer fires; the rest
    // refers to locals of the test.
    QTimer::singleShot(10, [&, intentos] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu && menu->isVisible()) {
        visto = true;
        menu->setActiveAction(menu->actions().at(1));
        QTest::keyClick(menu, Qt::Key_Return);
      } else if (intentos > 0) {
        juega(intentos - 1);
      }
    });
  };
  juega(500);
  QTest::mouseClick(&e, Qt::RightButton);
  EXPECT_TRUE(visto);
  EXPECT_EQ(p.menus, std::vector<int>{7002});
}

// Text committed by an input method comes without a key press, yet it must obey the mask in the
// same way: é turns into É, the text is padded to three characters and the caret advances by one.
TEST_F(KestralSleTest, LoQueComponeElMetodoDeEntradaSeTecleaPorElModelo) {
  KESTRALSLE e;
  e.PICTURE("!!!");
  e.VALUE_("");
  e.setCursorPosition(0);
  QInputMethodEvent ev;
  ev.setCommitString(QString::fromUtf8("é"));
  QApplication::sendEvent(&e, &ev);
  EXPECT_EQ(texto(e), "É  ");
  EXPECT_EQ(e.cursorPosition(), 1);
}
