// VJLEE, LEETEXTO, LEENUMERO and VJMEMO, answered synchronously.
#include <gmock/gmock.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

#include "controls/windows/JLee.h"
#include "core/Globals.h"
#include "platform/gui/Snapshot.h"
#include "controls/windows/EntornoDialogos.h"

using ::testing::ElementsAre;
using gui::testing::SyncModal;

namespace {

// Takes the day first, as the dates are typed in these tests, and turns the order round for
// fromYmd.
Date fecha(int d, int m, int a) { return Date::fromYmd(a, m, d); }

// An owner window that searches.
class Dueno : public QWidget, public gui::QtWindow, public PropietarioJLee {
 public:
  Dueno() { setGeometry(100, 100, 600, 400); }
  // The method is const but must hand out a widget that can be changed, hence the cast.
  QWidget* widget() const override { return const_cast<Dueno*>(this); }
  // What the search returns: whether something was found, then the text found. It starts as not
  // found.
  Array respuesta{Value(false), Value("")};
  int buscadas = 0;
  Array JLEEBUSCAR(VJLEE*) override {
    ++buscadas;
    return respuesta;
  }
};

class JLeeTest : public EntornoDialogos {};

TEST_F(JLeeTest, ResultsByType) {
  struct Caso {
    std::string tipo;
    int longitud, decimales;
    std::string texto;
    Value resultado;
    bool valido;
  };
  // Empty input still gives a result of the field's type, 0.0 or "", but one that is not valid. An
  // impossible date gives the empty date, and the leading blanks of a text are kept.
  for (const auto& c : std::vector<Caso>{
           {"N", 7, 0, "", Value(0.0), false},
           {"N", 7, 0, "1234", Value(1234.0), true},
           {"D", 8, 0, "31/02/2005", Value(Date()), false},
           {"D", 8, 0, "28/02/2005", Value(fecha(28, 2, 2005)), true},
           {"C", 10, 0, "  abc", Value("  abc"), true},
           {"C", 10, 0, "", Value(""), false},
       }) {
    SCOPED_TRACE(c.tipo + " " + c.texto);
    VJLEE d(nullptr);
    d.SETUP(false, "Entrada", "Valor :", c.tipo, c.longitud, c.decimales);
    // Until it is accepted the dialog counts as cancelled, so closing it in some other way cannot
    // pass for an answer.
    EXPECT_TRUE(d.CANCELADO());
    muestra(&d);
    d.ODCSLE()->TEXTVALUE(c.texto);
    tecla(d.ODCSLE(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.ACEPTADO());
    EXPECT_EQ(d.RESULTADO(), c.resultado);
    EXPECT_EQ(d.VALIDO(), c.valido);
    // VJLEE gives its answer through its own methods and leaves GRESPUESTA alone, unlike VJMEMO
    // below.
    EXPECT_TRUE(GRESPUESTA.empty());
  }
}

// 31/02/2024 typed over a date went back to that date, and the entry was
// taken as a valid date the user never chose. It is no date: the result is
// the empty date and not valid.
TEST_F(JLeeTest, AnImpossibleDateTypedGivesNoDate) {
  VJLEE d(nullptr);
  d.SETUP(false, "Entrada", "Fecha :", "D", 8, 0);
  d.FECHA(fecha(10, 2, 2024));
  muestra(&d);
  // From the first position the two digits overwrite the day: 10/02/2024 becomes 31/02/2024.
  d.ODCSLE()->setCursorPosition(0);
  for (char c : std::string("31")) {
    // Qt's key codes for the digits equal their character codes, so the character serves both as
    // key and as text.
    QKeyEvent pulsa(QEvent::KeyPress, Qt::Key(c), Qt::NoModifier, QString(QChar(c)));
    QApplication::sendEvent(d.ODCSLE(), &pulsa);
  }
  EXPECT_EQ(d.ODCSLE()->text().toStdString(), "31/02/2024");
  tecla(d.ODCSLE(), Qt::Key_Return);
  EXPECT_TRUE(d.ACEPTADO());
  EXPECT_EQ(d.RESULTADO(), Value(Date()));
  EXPECT_FALSE(d.VALIDO());
}

// The calculator writes its result into the entry-number edit as text: a
// number wider than the edit is refused there with a message, and the
// number already typed stays the dialog's answer.
TEST_F(JLeeTest, ANumberTooWideForTheEditIsRefusedWhereItIsWritten) {
  // Stands in for the calculator: it writes 11 digits into an edit set up for 7 and returns no
  // window.
  ponGanchoCalculadora([](ui::Window*, KESTRALSLE* destino) -> QWidget* {
    destino->TEXTVALUE("12345678901");
    return nullptr;
  });
  VJLEE d(nullptr);
  d.SETUP(false, "Importación de asientos", "Primer asiento :", "N", 7, 0);
  muestra(&d);
  d.ODCSLE()->TEXTVALUE("1234");
  // The right button on the numeric edit is what calls the hook.
  QTest::mouseClick(d.ODCSLE(), Qt::RightButton);
  // The 1234 typed before survives, set to the right in the 7 places: three blanks and four
  // digits.
  EXPECT_EQ(d.ODCSLE()->text().toStdString(), "   1234");
  // An ASSERT, because the next lines read element 0 and must not run on an empty list.
  ASSERT_EQ(pantalla.messages().size(), 1u);
  EXPECT_EQ(pantalla.messages()[0].kind, ui::MessageKind::Error);
  EXPECT_EQ(pantalla.messages()[0].text, "El número no cabe en este campo");
  EXPECT_NE(pantalla.messages()[0].owner, nullptr);
  tecla(d.ODCSLE(), Qt::Key_Return);
  EXPECT_TRUE(d.ACEPTADO());
  EXPECT_EQ(d.NUMERO(), 1234);
}

TEST_F(JLeeTest, CancelledByEscAltCAndTheTool) {
  // Each way needs a fresh dialog, as the one before is already closed: 0 is Esc, 1 is Alt+C and 2
  // is the tool.
  for (int forma = 0; forma < 3; ++forma) {
    VJLEE d(nullptr);
    d.SETUP(false, "Entrada", "Valor :", "C", 10, 0);
    muestra(&d);
    d.ODCSLE()->TEXTVALUE("algo");
    if (forma == 0) tecla(d.ODCSLE(), Qt::Key_Escape);
    if (forma == 1) tecla(d.ODCSLE(), Qt::Key_C, Qt::AltModifier);
    // Command 2 cancels in this dialog; in a JDDW dialog it is command 3 that does so.
    if (forma == 2) d.jtoolbar()->boton(2)->click();
    EXPECT_FALSE(d.isVisible()) << forma;
    EXPECT_TRUE(d.CANCELADO()) << forma;
    // The text had been typed already, yet a cancelled dialog gives nil and not that text.
    EXPECT_TRUE(d.RESULTADO().isNil()) << forma;
  }
  VJLEE d(nullptr);
  d.SETUP(false, "Entrada", "Valor :", "C", 10, 0);
  EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);  // no close box
  muestra(&d);
  d.ODCSLE()->TEXTVALUE("x");
  tecla(d.ODCSLE(), Qt::Key_A, Qt::AltModifier);
  EXPECT_TRUE(d.ACEPTADO());
  EXPECT_EQ(d.CADENA(), "x");
}

TEST_F(JLeeTest, SearchToolOnlyWithTheFlagAndAsksTheOwner) {
  // Declared before the dialogs so that it outlives them, since they are given its address.
  Dueno dueno;
  {
    VJLEE d(&dueno);
    d.SETUP(false, "Entrada", "Valor :", "C", 10, 0);
    EXPECT_EQ(d.jtoolbar()->boton(3), nullptr);
  }
  VJLEE d(&dueno);
  d.SETUP(true, "Entrada", "Valor :", "C", 10, 0);
  ASSERT_NE(d.jtoolbar()->boton(3), nullptr);
  EXPECT_EQ(d.jtoolbar()->boton(3)->text(), "Buscar");
  d.ODCSLE()->TEXTVALUE("antes");
  d.jtoolbar()->boton(3)->click();  // not found: the edit stays
  // TEXTVALUE() fills up to the length of the field: "antes" and five blanks make 10.
  EXPECT_EQ(d.ODCSLE()->TEXTVALUE(), "antes     ");
  dueno.respuesta = Array{Value(true), Value("hallado")};
  // Sending the command directly takes the same path as the click, so the owner has now been asked
  // twice.
  d.MENUCOMMAND(3);
  EXPECT_EQ(dueno.buscadas, 2);
  EXPECT_EQ(d.ODCSLE()->TEXTVALUE(), "hallado   ");
}

TEST_F(JLeeTest, LaidOutOnFirstShowCentredOrAtItsPlace) {
  Dueno dueno;
  // The owner must be on screen first, because the dialog's place is worked out from the owner's
  // frame.
  dueno.show();
  {
    VJLEE d(&dueno);
    d.SETUP(false, "Entrada", "Un rótulo bastante largo :", "C", 40, 0);
    muestra(&d);
    const QFontMetrics fm(d.font());
    // The edit is as wide as 40 letters Z in the dialog's font, and the label as wide as its text.
    // Of the 26 pixels added to both, 16 lie before the edit: 4 at the left of the label and 12
    // after it.
    const int edit = fm.horizontalAdvance('Z') * 40, rotulo = fm.horizontalAdvance(d.ODCFT()->text());
    EXPECT_EQ(d.frameGeometry().width(), edit + rotulo + 26);
    EXPECT_EQ(d.ODCFT()->x(), 4);
    EXPECT_EQ(d.ODCSLE()->x(), rotulo + 16);
    EXPECT_EQ(d.ODCSLE()->width(), edit);
    const QRect fecha = d.frameGeometry(), o = dueno.frameGeometry();
    // Centred on the owner's frame: a dialog 400 wide over an owner 600 wide would start 100
    // pixels from its left edge.
    EXPECT_EQ(fecha.left(), o.left() + (o.width() - fecha.width()) / 2);
    EXPECT_EQ(fecha.top(), o.top() + (o.height() - fecha.height()) / 2);
    d.close();
  }
  VJLEE d(&dueno);
  d.SETUP(false, "Entrada", "N :", "C", 1, 0);
  d.POSICION(QPoint(10, 20));
  muestra(&d);
  // With a one-letter edit the contents would be narrower than the toolbar, so the buttons set the
  // width.
  EXPECT_EQ(d.frameGeometry().width(), d.jtoolbar()->ANCHO() + 30);  // as wide as the buttons plus 30
  // The place given to POSICION counts from the corner of the owner's frame, not from that of the
  // screen.
  EXPECT_EQ(d.frameGeometry().topLeft(), dueno.frameGeometry().topLeft() + QPoint(10, 20));
  d.close();
}

TEST_F(JLeeTest, LeeTextoAndLeeNumero) {
  // LEETEXTO and LEENUMERO return only when their dialog has closed, so the answers are prepared
  // beforehand: one step for each dialog, used in order by the four calls below.
  SyncModal modal({[](QDialog* d) {
                     auto* v = static_cast<VJLEE*>(d);
                     EXPECT_EQ(v->ODCSLE()->TEXTVALUE(), "defecto   ");
                     // The blanks at the end are there to show that LEETEXTO drops them: the first
                     // call below returns "nuevo".
                     v->ODCSLE()->TEXTVALUE("nuevo  ");
                     v->MENUCOMMAND(1);
                   },
                   [](QDialog* d) { tecla(static_cast<VJLEE*>(d)->ODCSLE(), Qt::Key_Escape); },
                   [](QDialog* d) {
                     auto* v = static_cast<VJLEE*>(d);
                     EXPECT_EQ(v->ODCFT()->text(), "Número :");
                     v->ODCSLE()->TEXTVALUE("1234567");
                     v->MENUCOMMAND(1);
                   },
                   [](QDialog* d) { static_cast<VJLEE*>(d)->MENUCOMMAND(1); }});
  EXPECT_EQ(LEETEXTO(nullptr, "Título", "Texto :", "defecto", 10), "nuevo");
  // Cancelling gives an empty text, not the default that was offered.
  EXPECT_EQ(LEETEXTO(nullptr, "Título", "Texto :", "defecto", 10), "");
  EXPECT_EQ(LEENUMERO(nullptr, "Primer asiento"), 1234567);
  // Accepting with nothing typed gives 0, so the caller cannot tell it from a typed 0.
  EXPECT_EQ(LEENUMERO(nullptr, "Primer asiento"), 0);
  // No step may be left over; one that was would mean that a dialog never opened.
  EXPECT_EQ(modal.left(), 0u);
}

TEST_F(JLeeTest, EntryNumberSnapshot) {
  Dueno dueno;
  dueno.show();
  VJLEE d(&dueno);
  d.SETUP(false, "Importación de asientos", "Primer asiento :", "N", 7, 0);
  d.CADENA("125");
  EXPECT_TRUE(gui::renderToPng(&d, gui::snapshotPath("VJLEE")));
  d.close();
}

TEST_F(JLeeTest, MemoTrimmedOnAcceptEmptyWhenCancelled) {
  {
    VJMEMO m(nullptr);
    m.SETUP("  uno\r\ndos  ");
    muestra(&m);
    // The edit holds the line break as a single newline, and the blanks are still there: they are
    // trimmed on accepting, not on loading.
    EXPECT_EQ(m.ODCNOTAS()->toPlainText(), "  uno\ndos  ");
    m.ODCNOTAS()->setFocus();
    tecla(m.ODCNOTAS(), Qt::Key_Return);  // a new line, not an accept
    EXPECT_TRUE(m.isVisible());
    EXPECT_TRUE(GRESPUESTA.empty());
    m.ODCNOTAS()->setPlainText("  texto con blancos  ");
    tecla(m.ODCNOTAS(), Qt::Key_A, Qt::AltModifier);
    EXPECT_FALSE(m.isVisible());
    // The memo's answer goes into GRESPUESTA, as a single text without the outer blanks.
    ASSERT_EQ(GRESPUESTA.size(), 1u);
    EXPECT_EQ(GRESPUESTA[0].toText(), "texto con blancos");
  }
  VJMEMO m(nullptr);
  m.SETUP("algo");
  // The first memo left its answer there, so this shows that setting up another one starts with
  // GRESPUESTA empty.
  EXPECT_TRUE(GRESPUESTA.empty());
  muestra(&m);
  EXPECT_TRUE(gui::renderToPng(&m, gui::snapshotPath("VJMEMO")));
  tecla(m.ODCNOTAS(), Qt::Key_C, Qt::AltModifier);
  EXPECT_FALSE(m.isVisible());
  EXPECT_TRUE(GRESPUESTA.empty());
}

}  // namespace
