// JGRIDE on the offscreen platform: painting and its snapshots, the key map,
// the wheel, clicks, header drags, the scrollbar and corner button, and the
// cell editors' endings, typed with QTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "core/Globals.h"
#include "core/FieldSpec.h"
#include "core/JTabla.h"
#include "grid/EspecificacionCelda.h"
#include "grid/windows/EditoresGrid.h"
#include "grid/windows/JGride.h"
#include "platform/gui/Snapshot.h"
#include "platform/runtime/Settings.h"

namespace {

// Owner handed to the grid under test. A value written, a control key or a press of the
// configuration button adds one line to llamadas, so a test checks both what the grid reported and
// in which order. COLUMNA and OPERACIONEDICION answer with an empty Value, and GRIDBUSCAR does
// nothing; these three leave no line.
struct Propietario : PROPIETARIOGRID {
  std::vector<std::string> llamadas;
  // What TIENEGRIDCONFIGURACION answers. The corner button test sets it before it builds its
  // second grid and then expects the button to be there.
  bool conConfiguracion = false;
  Value COLUMNA(const std::string&) override { return Value(); }
  void GRIDPONVALOR(const std::string&, long recno, const std::string& campo, const Value& valor) override {
    // Number, field and value are parted by single blanks, as in "GRIDPONVALOR 1 MARCA .F.".
    // Several tests cut this line with substr at a counted length, so a change to the format
    // breaks those counts.
    llamadas.push_back("GRIDPONVALOR " + std::to_string(recno) + " " + campo + " " + valueToDebugText(valor));
  }
  void GRIDBUSCAR(const std::string&, long, const std::string&) override {}
  Value OPERACIONEDICION(const std::string&, const std::string&, int) override { return Value(); }
  bool GRIDTECLACONTROL(const std::string&, int tecla) override {
    llamadas.push_back("GRIDTECLACONTROL " + std::to_string(tecla));
    return true;
  }
  bool TIENEGRIDCONFIGURACION() const override { return conConfiguracion; }
  void GRIDCONFIGURACION() override { llamadas.push_back("GRIDCONFIGURACION"); }
};

// The order of the three values has to match the fields of estructura in SetUp: NOMBRE, IMPORTE,
// MARCA.
Array filaDe(const char* nombre, double importe, bool marca) {
  return Array{Value(nombre), Value(importe), Value(marca)};
}

// SetUp makes the table and the column definitions, and monta() then builds the window and the
// grid from them. A test that needs other definitions, another table or another owner setting
// changes them before it calls monta(), since that is where they are handed over.
class JGrideTest : public ::testing::Test {
 protected:
  // GDECIMALES outlives the fixture, so the value saved in SetUp is put back; otherwise the next
  // test in the process would start with 2.
  void TearDown() override { GDECIMALES = decimales; }
  void SetUp() override {
    resetSettings();
    decimales = GDECIMALES;
    GDECIMALES = 2;
    Array estructura{Value(Array{Value("NOMBRE"), Value("C"), Value(10), Value(0)}),
                     Value(Array{Value("IMPORTE"), Value("N"), Value(12), Value(2)}),
                     Value(Array{Value("MARCA"), Value("L"), Value(1), Value(0)})};
    Array filas;
    const char* nombres[] = {"Ana", "Benito", "Carmen", "Diego", "Elena", "Fermín", "Gloria", "Hugo", "Inés",
                             "Julio", "Laura", "Mario"};
    // Record i + 1 holds 1234.5 * (i + 1), negative when i % 3 is 1: records 2, 5, 8 and 11.
    // Record 2 is thus -2469 and record 5 is -6172.5, while record 3 is 3703.5. MARCA is true on
    // the odd records. The snapshot and check box tests count on these values.
    for (int i = 0; i < 12; ++i) filas.add(Value(filaDe(nombres[i], (i % 3 == 1 ? -1 : 1) * 1234.5 * (i + 1), i % 2 == 0)));
    tabla = std::make_unique<JTABLA>(estructura, filas);
    tabla->GOTOP();
    // Four columns over three fields: the last one, MAS, names no field of estructura.
    defs.resize(4);
    defs[0].SIMBOLO = "NOMBRE";
    defs[0].TIPO = 2;
    defs[0].LONGITUD = 12;
    defs[0].CABECERA = "Nombre";
    // With this value the tests get an MDPROPSLE as the cell's editor; the list test changes it to
    // 2 and gets an MDPROPCB.
    defs[0].EDICION = 1;
    defs[1].SIMBOLO = "IMPORTE";
    defs[1].TIPO = 4;
    defs[1].LONGITUD = 14;
    defs[1].CABECERA = "Importe";
    defs[1].ALINEACION = 6;
    defs[2].SIMBOLO = "MARCA";
    defs[2].TIPO = 11;
    defs[2].LONGITUD = 4;
    defs[2].CABECERA = "Sí";
    defs[2].ALINEACION = 4;
    // A double click on this column writes the opposite value straight to the owner, with no
    // editor in between.
    defs[2].EDICION = 3;
    defs[3].SIMBOLO = "MAS";
    defs[3].TIPO = 12;
    defs[3].LONGITUD = 3;
    defs[3].ALINEACION = 5;
  }
  // A grid 200 pixels high in a window with a line edit beside it.
  JGRIDE& monta(int ancho = 420) {
    // Assigning a new window deletes the one before it, together with its grid and line edit. A
    // reference returned by an earlier monta() must not be used after this.
    ventana = std::make_unique<QWidget>();
    auto* capa = new QVBoxLayout(ventana.get());
    capa->setContentsMargins(0, 0, 0, 0);
    grid = new JGRIDE(ventana.get(), propietario);
    grid->setFixedSize(ancho, 200);
    capa->addWidget(grid);
    otro = new QLineEdit(ventana.get());
    capa->addWidget(otro);
    grid->SETUP(tabla.get(), defs);
    // Editing is switched on after SETUP. A test about plain navigation switches it off again on
    // the returned grid.
    grid->modelo().SIEDITABLE = true;
    ventana->show();
    QApplication::processEvents();
    // The window is shown and its events are run first, so the grid already has its laid out size
    // when its columns and rows are worked out.
    grid->SETUPSIZE();
    // The grid has to start with the keyboard focus: several tests check that it keeps the focus,
    // or gets it back when an editor closes.
    grid->setFocus();
    QApplication::processEvents();
    return *grid;
  }
  QImage imagen() { return grid->grab().toImage(); }
  // The centre of a cell.
  QPoint celda(int fila, int columna) {
    // Rows and columns count from 1, and the cell has to be one the grid is showing. The rectangle
    // is in the grid's own coordinates, which is what QTest::mouseClick expects.
    ModeloGrid::RECT r;
    grid->modelo().GETCELLRECT(fila, columna, r);
    return {r.x + r.ancho / 2, r.y + r.alto / 2};
  }
  // The button that caused the event and the buttons held down are passed apart, as a drag needs
  // both: its moves have no cause but the left button held, and its release is caused by the left
  // button with none held any more.
  void raton(QEvent::Type tipo, QPoint p, Qt::MouseButton boton, Qt::MouseButtons botones) {
    QMouseEvent ev(tipo, QPointF(p), grid->mapToGlobal(QPointF(p)), boton, botones, Qt::NoModifier);
    QApplication::sendEvent(grid, &ev);
  }

  std::int16_t decimales = 0;
  Propietario propietario;
  std::unique_ptr<JTABLA> tabla;
  COLUMNASDLV defs;
  // Members are destroyed in reverse order, so the window and its grid go before the definitions,
  // the table and the owner they were given. Keep this declared after those.
  std::unique_ptr<QWidget> ventana;
  // Owned by ventana through the parent link, like otro; neither is valid after ventana.reset()
  // until monta() runs again.
  JGRIDE* grid = nullptr;
  QLineEdit* otro = nullptr;
};

TEST_F(JGrideTest, ColumnWidthsFollowTheFontsSample) {
  JGRIDE& g = monta();
  // The width of ten characters. A column takes its length times a tenth of this, rounded, plus 3:
  // if t were 60, a length of 12 would give 72 + 3 = 75 pixels.
  const int t = g.TAM10X();
  ASSERT_GT(t, 0);
  const auto cols = g.modelo().ACOLUMNAS();
  EXPECT_EQ(cols[0].second, static_cast<int>(std::lround(12.0 * t / 10)) + 3);
  EXPECT_EQ(cols[1].second, static_cast<int>(std::lround(14.0 * t / 10)) + 3);
  EXPECT_EQ(g.TAMTXT(""), 0);
  // The sample is ten characters written twice, and its measure is 20: TAMTXT counts in characters
  // of average width and not in pixels.
  EXPECT_EQ(g.TAMTXT("pWHX123IiLpWHX123IiL"), 20);
  // The header takes 18 pixels and each row 18, so 182 / 18 gives 10 whole rows and leaves 2
  // pixels over. Other tests rely on these ten rows.
  EXPECT_EQ(g.ROWCOUNT(), (200 - 18) / 18);
  EXPECT_EQ(g.ACOLUMNAS().front().campo, "NOMBRE");
}

TEST_F(JGrideTest, OwnHeaderLookSnapshot) {
  JGRIDE& g = monta();
  g.modelo().FILAACTUAL = 2;
  // With the first column hidden there is something to the left, so the left marker is due in the
  // picture.
  g.modelo().ESCONDECOLHASTA(1);
  g.update();
  QApplication::processEvents();
  const QImage im = imagen();
  EXPECT_TRUE(gui::renderToPng(&g, gui::snapshotPath("grid-propio")));
  ModeloGrid& m = g.modelo();
  // The left marker, 20 by 8 pixels at the bottom left.
  EXPECT_EQ(im.pixelColor(2, 200 - 2), QColor(102, 51, 0));
  EXPECT_EQ(im.pixelColor(19, 200 - 8), QColor(102, 51, 0));
  EXPECT_NE(im.pixelColor(21, 200 - 2), QColor(102, 51, 0));
  // Row 2 (record 2, a negative amount) is current; rows 3 and 5 show
  // a positive and a negative amount on plain rows.
  ModeloGrid::RECT r;
  m.GETCELLRECT(3, 2, r);
  bool rojo = false;
  // Where the strokes of the digits fall depends on the font, so the whole cell is searched and
  // one pixel of pure red is enough.
  for (int x = r.x; x < r.x + r.ancho; ++x)
    for (int y = r.y; y < r.y + r.alto; ++y)
      if (im.pixelColor(x, y) == QColor(255, 0, 0)) rojo = true;
  EXPECT_FALSE(rojo) << "row 3 holds a positive amount";
  m.GETCELLRECT(5, 2, r);
  for (int x = r.x; x < r.x + r.ancho; ++x)
    for (int y = r.y; y < r.y + r.alto; ++y)
      if (im.pixelColor(x, y) == QColor(255, 0, 0)) rojo = true;
  EXPECT_TRUE(rojo) << "row 5 holds -6.172,50";
  // Row 2 is current but its amount is not the active cell: the negative
  // amount turns light enough to read on the dark highlight.
  m.GETCELLRECT(2, 2, r);
  bool claro = false;
  // The search of row 5 left this true, so it has to be cleared before the current row is
  // searched.
  rojo = false;
  for (int x = r.x; x < r.x + r.ancho; ++x)
    for (int y = r.y; y < r.y + r.alto; ++y) {
      if (im.pixelColor(x, y) == QColor(255, 0, 0)) rojo = true;
      if (im.pixelColor(x, y) == QColor(255, 179, 179)) claro = true;
    }
  EXPECT_FALSE(rojo) << "red on dark blue";
  EXPECT_TRUE(claro) << "-2.469,00 on the current row";
  // The check box of row 1: 15 by 12, centred in the cell.
  m.GETCELLRECT(1, 3, r);
  // The box runs from x0 to x0 + 14 and from y0 to y0 + 11. In a cell 31 wide at x 100, x0 is 100
  // + 15 - 6 - 2 = 107. The two opposite corners must be black and the pixel just right of the
  // last one must not, which fixes the size as well as the place.
  const int n = 12, h = n / 2;
  const int x0 = r.x + r.ancho / 2 - h - 2, y0 = r.y + r.alto / 2 - h;
  EXPECT_EQ(im.pixelColor(x0, y0), QColor(Qt::black));
  EXPECT_EQ(im.pixelColor(x0 + 14, y0 + 11), QColor(Qt::black));
  EXPECT_NE(im.pixelColor(x0 + 15, y0 + 11), QColor(Qt::black));
  // The header in its own colours.
  m.GETCELLRECT(1, 2, r);
  // Only the column's x is taken from the cell; a y of 5 lies within the 18 pixels of the header.
  EXPECT_EQ(im.pixelColor(r.x + 3, 5), QColor(203, 205, 217));
}

TEST_F(JGrideTest, SystemHeaderLookSnapshot) {
  JGRIDE& g = monta();
  // Equal text and background colours are what turns the grid's own header look off, so the
  // background checked in the test above must be gone.
  g.modelo().COLORTEXTOH = g.modelo().COLORFONDOH;
  g.update();
  QApplication::processEvents();
  EXPECT_NE(imagen().pixelColor(20, 5), QColor(203, 205, 217));
  EXPECT_TRUE(gui::renderToPng(&g, gui::snapshotPath("grid-sistema")));
}

TEST_F(JGrideTest, TheScrollbarAndTheCornerButton) {
  JGRIDE& g = monta();
  ASSERT_NE(g.BARRAVERTICAL(), nullptr);
  EXPECT_EQ(g.BOTONCONFIGURACION(), nullptr) << "an owner without GRIDCONFIGURACION";
  const QRect b = g.BARRAVERTICAL()->geometry();
  // The bar starts below the header, 5 pixels in from the right edge, and ends 4 above the bottom,
  // so it is 178 high. With a width of 16 its x would be 399.
  EXPECT_EQ(b, QRect(420 - g.VSCROLLX() - 5, 18, g.VSCROLLX(), 200 - 18 - 4));
  // The first window goes before the owner's answer changes; from here on g is dangling and only h
  // may be used.
  ventana.reset();
  propietario.conConfiguracion = true;
  JGRIDE& h = monta();
  ASSERT_NE(h.BOTONCONFIGURACION(), nullptr);
  EXPECT_EQ(h.BOTONCONFIGURACION()->toolTip(), QStringLiteral("Cambiar configuración"));
  EXPECT_EQ(h.BOTONCONFIGURACION()->geometry(), QRect(420 - h.VSCROLLX() - 5, 0, h.VSCROLLX(), 18));
  QTest::mouseClick(h.BOTONCONFIGURACION(), Qt::LeftButton);
  EXPECT_EQ(propietario.llamadas, (std::vector<std::string>{"GRIDCONFIGURACION"}));
  // Clicking the button must not leave the focus on it, or the next key would miss the grid.
  EXPECT_TRUE(h.hasFocus());
}

TEST_F(JGrideTest, TheGridKeepsTabEnterEscAndTheArrows) {
  JGRIDE& g = monta();
  ModeloGrid& m = g.modelo();
  // With editing off, Enter opens no editor and goes to the owner instead, as the list of calls at
  // the end shows.
  m.SIEDITABLE = false;
  // Tab would normally take the focus on to otro, the next widget in the window, so the grid has
  // to take the key itself.
  QTest::keyClick(&g, Qt::Key_Tab);
  EXPECT_TRUE(g.hasFocus()) << "Tab stays in the grid";
  EXPECT_EQ(m.COLUMNAACTIVA, 2);
  QTest::keyClick(&g, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(m.COLUMNAACTIVA, 1);
  QTest::keyClick(&g, Qt::Key_Down);
  QTest::keyClick(&g, Qt::Key_Down);
  EXPECT_EQ(m.FILAACTUAL, 3);
  QTest::keyClick(&g, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(m.GETCURREC(), 12);
  QTest::keyClick(&g, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(m.GETCURREC(), 1);
  QTest::keyClick(&g, Qt::Key_Return);
  QTest::keyClick(&g, Qt::Key_Escape);
  // The whole list is compared, so this also shows that Tab, the arrows, Ctrl+End and Ctrl+Home
  // were handled without telling the owner. 13 and 27 are the codes of Enter and Esc.
  EXPECT_EQ(propietario.llamadas, (std::vector<std::string>{"GRIDTECLACONTROL 13", "GRIDTECLACONTROL 27"}));
}

TEST_F(JGrideTest, OneRowPerWheelEventAPageWithCtrl) {
  JGRIDE& g = monta();
  ModeloGrid& m = g.modelo();
  // Only the angle delta is filled in, and the pixel delta is left null. One notch of a common
  // wheel is 120, downward when negative.
  auto rueda = [&](int delta, Qt::KeyboardModifiers mod) {
    QWheelEvent ev(QPointF(50, 50), g.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta), Qt::NoButton, mod,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(&g, &ev);
  };
  // Only the sign counts and not the size: -360 goes from row 1 to row 2, just as -120 would.
  rueda(-360, Qt::NoModifier);
  EXPECT_EQ(m.FILAACTUAL, 2) << "three notches still one row";
  rueda(0, Qt::NoModifier);
  EXPECT_EQ(m.FILAACTUAL, 3) << "a delta of 0 counts as downward";
  rueda(120, Qt::NoModifier);
  EXPECT_EQ(m.FILAACTUAL, 2);
  rueda(-120, Qt::ControlModifier);
  // The first page shows records 1 to 10, so the next begins at 11 and holds just records 11 and
  // 12. RECNOFILA is indexed by row, from 1.
  EXPECT_EQ(m.RECNOFILA[1], 11) << "a page on: the short last page";
  EXPECT_TRUE(m.SIFINAL);
}

TEST_F(JGrideTest, ClicksMoveTheCursorAndTheStripScrollsSideways) {
  // At 200 pixels the columns do not all fit, which is what makes the sideways markers work.
  JGRIDE& g = monta(200);
  ModeloGrid& m = g.modelo();
  QTest::mouseClick(&g, Qt::LeftButton, Qt::NoModifier, celda(4, 2));
  EXPECT_EQ(m.FILAACTUAL, 4);
  EXPECT_EQ(m.COLUMNAACTIVA, 2);
  ASSERT_TRUE(m.SIMASDERECHA);
  // The header and ten rows end at 18 + 180 = 198, so y 199 is in the strip below them. The x is
  // just left of the scrollbar, where the right marker is.
  QTest::mouseClick(&g, Qt::LeftButton, Qt::NoModifier, QPoint(200 - g.VSCROLLX() - 10, 199));
  EXPECT_EQ(m.COLOCULTAS, 1) << "below the last data row, at the right marker";
  QApplication::processEvents();
  QTest::mouseClick(&g, Qt::LeftButton, Qt::NoModifier, QPoint(5, 199));
  EXPECT_EQ(m.COLOCULTAS, 0);
}

TEST_F(JGrideTest, AHeaderDragResizesAColumn) {
  JGRIDE& g = monta();
  ModeloGrid& m = g.modelo();
  const int borde = m.COLUMNASVISIBLES[0].derecha;
  // The move without a button has to come first: hovering within a few pixels of the border is
  // what sets SICAPTURA, which announces that a press here would take hold of the border.
  raton(QEvent::MouseMove, QPoint(borde + 2, 5), Qt::NoButton, Qt::NoButton);
  ASSERT_TRUE(m.SICAPTURA);
  raton(QEvent::MouseButtonPress, QPoint(borde + 2, 5), Qt::LeftButton, Qt::LeftButton);
  raton(QEvent::MouseMove, QPoint(borde + 30, 5), Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(m.SIFIGURA);
  raton(QEvent::MouseButtonRelease, QPoint(borde + 30, 5), Qt::LeftButton, Qt::NoButton);
  // The first column starts at x 0, so its new width is the pointer's x at the release. The 2
  // pixels between the border and the press are not taken off: a border at 75 ends at 105, not
  // 103.
  EXPECT_EQ(m.COLUMNASVISIBLES[0].ancho, borde + 30);
  EXPECT_FALSE(m.SIFIGURA);
}

TEST_F(JGrideTest, EnterAndTypingOpenTheMaskedEditAndEnterKeepsTheValue) {
  JGRIDE& g = monta();
  ModeloGrid& m = g.modelo();
  // Going down first makes the record number 2, so the call below proves that the current row was
  // written and not simply the first.
  QTest::keyClick(&g, Qt::Key_Down);
  QTest::keyClick(&g, Qt::Key_7);
  auto* sle = qobject_cast<MDPROPSLE*>(g.editorCelda());
  ASSERT_NE(sle, nullptr);
  EXPECT_TRUE(sle->hasFocus());
  EXPECT_EQ(sle->text().trimmed(), QStringLiteral("7")) << "the typed character replaced the text";
  QTest::keyClick(sle, Qt::Key_Return);
  // Runs what the key left pending, so that the editor is gone and the focus is back when they are
  // checked.
  QApplication::processEvents();
  EXPECT_EQ(g.editorCelda(), nullptr);
  // The first 23 characters reach just past the 7; what follows it in the field is left out of the
  // comparison.
  EXPECT_EQ(propietario.llamadas.at(0).substr(0, 23), "GRIDPONVALOR 2 NOMBRE 7");
  EXPECT_EQ(m.COLUMNAACTIVA, 2) << "Enter goes to the next cell";
  EXPECT_TRUE(g.hasFocus());
}

// The character that opens the edit replaces the text and stays, with the
// window's events run between the keys as between a user's keystrokes.
TEST_F(JGrideTest, TheFirstTypedCharacterIsKept) {
  // A field of text, whose masked edit selects its text on the focus.
  defs[0].EDICIONVARIOS = especificacionCelda(std::make_shared<FIELDSPEC>("NOMBRE", 'C', 10, 0));
  JGRIDE& g = monta();
  QTest::keyClick(&g, Qt::Key_Down);
  QTest::keyClick(&g, 'A');
  QApplication::processEvents();
  auto* sle = qobject_cast<MDPROPSLE*>(g.editorCelda());
  ASSERT_NE(sle, nullptr);
  QTest::keyClicks(sle, "BC");
  // If the text were selected again after the A, the B would replace it and only "BC" would
  // remain.
  EXPECT_EQ(sle->text().trimmed(), QStringLiteral("ABC"));
  QTest::keyClick(sle, Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_FALSE(propietario.llamadas.empty());
  EXPECT_EQ(propietario.llamadas.at(0).substr(0, 25), "GRIDPONVALOR 2 NOMBRE ABC");
}

// 31/02/2024 typed into a date cell went back to the cell's date without a
// word, and the owner stored a date the user never chose. It reaches the
// owner as the empty date, which the owner refuses or stores.
TEST_F(JGrideTest, AnImpossibleDateInACellReachesTheOwnerAsTheEmptyDate) {
  setCentury(true);
  // Takes the place of SetUp's table before the grid sees it: one field and one record, dated
  // 10/02/2024.
  tabla = std::make_unique<JTABLA>(Array{Value(Array{Value("FECHA"), Value("D"), Value(8), Value(0)})},
                                   Array{Value(Array{Value(Date::fromYmd(2024, 2, 10))})});
  tabla->GOTOP();
  defs.assign(1, defs[0]);
  defs[0].SIMBOLO = "FECHA";
  defs[0].TIPO = 7;
  defs[0].CABECERA = "Fecha";
  defs[0].EDICIONVARIOS = especificacionCelda(std::make_shared<D8>());
  JGRIDE& g = monta();
  QTest::keyClick(&g, Qt::Key_Return);
  auto* sle = qobject_cast<MDPROPSLE*>(g.editorCelda());
  ASSERT_NE(sle, nullptr);
  QApplication::processEvents();
  // From the start of the mask the two digits overwrite the day, so 10/02/2024 becomes 31/02/2024,
  // a day that does not exist.
  sle->setCursorPosition(0);
  QTest::keyClicks(sle, "31");
  EXPECT_EQ(sle->text().toStdString(), "31/02/2024");
  QTest::keyClick(sle, Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(propietario.llamadas.size(), 1u);
  // Exactly one call with the empty date: neither the old 10/02/2024 nor a date near the typed one
  // may reach the owner.
  EXPECT_EQ(propietario.llamadas[0], "GRIDPONVALOR 1 FECHA " + valueToDebugText(Value(Date{})));
}

// A click past the text of a text cell's editor left the caret among the
// blanks that fill its field: what was typed went after them.
TEST_F(JGrideTest, AClickPastTheTextOfACellEditorTypesRightAfterIt) {
  defs[0].EDICIONVARIOS = especificacionCelda(std::make_shared<FIELDSPEC>("NOMBRE", 'C', 10, 0));
  // Makes the editor much wider than a ten character field, so a click 4 pixels from its right
  // edge is well past the text.
  defs[0].LONGITUD = 30;
  JGRIDE& g = monta();
  QTest::keyClick(&g, Qt::Key_Return);
  auto* sle = qobject_cast<MDPROPSLE*>(g.editorCelda());
  ASSERT_NE(sle, nullptr);
  QApplication::processEvents();
  QTest::mouseClick(sle, Qt::LeftButton, Qt::NoModifier, QPoint(sle->width() - 4, sle->height() / 2));
  QTest::keyClicks(sle, "s");
  QTest::keyClick(sle, Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_FALSE(propietario.llamadas.empty());
  // The value keeps the field's width of 10: "Anas" and six blanks. Had the s gone in where the
  // click fell, there would be blanks between "Ana" and it.
  EXPECT_EQ(propietario.llamadas.at(0), "GRIDPONVALOR 1 NOMBRE " + valueToDebugText(Value(std::string("Anas      "))));
}

TEST_F(JGrideTest, EscDiscardsAndStillMovesLosingTheFocusDiscardsWithoutAMove) {
  JGRIDE& g = monta();
  ModeloGrid& m = g.modelo();
  QTest::keyClick(&g, Qt::Key_Return);
  auto* sle = qobject_cast<MDPROPSLE*>(g.editorCelda());
  ASSERT_NE(sle, nullptr);
  QTest::keyClicks(sle, "ZZ");
  QTest::keyClick(sle, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(propietario.llamadas.empty());
  EXPECT_EQ(m.COLUMNAACTIVA, 2);
  // Esc moved the cursor on to column 2, so it is put back for the second half to start from the
  // same cell.
  m.COLUMNAACTIVA = 1;
  QTest::keyClick(&g, Qt::Key_Return);
  ASSERT_NE(g.editorCelda(), nullptr);
  otro->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(g.editorCelda(), nullptr);
  EXPECT_TRUE(propietario.llamadas.empty());
  EXPECT_EQ(m.COLUMNAACTIVA, 1);
  // The flag has to be cleared as well as the editor closed, or the model would still count as
  // being edited.
  EXPECT_FALSE(m.SIEDITANDO);
}

TEST_F(JGrideTest, DownInTheMaskedEditKeepsTheValueAndMovesARow) {
  JGRIDE& g = monta();
  ModeloGrid& m = g.modelo();
  QTest::keyClick(&g, Qt::Key_Return);
  auto* sle = qobject_cast<MDPROPSLE*>(g.editorCelda());
  ASSERT_NE(sle, nullptr);
  QTest::keyClick(sle, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(propietario.llamadas.size(), 1u);
  // Down ends the edit like Enter does, but the cursor goes to the row below and not to the next
  // column.
  EXPECT_EQ(m.FILAACTUAL, 2);
}

TEST_F(JGrideTest, TheListChangesItsItemWithTheArrowsAndEndsWithTab) {
  defs[0].EDICION = 2;
  // Two pairs, none of whose texts is the record's "Ana", so the list opens with nothing chosen.
  defs[0].EDICIONVARIOS = Value(Array{Value(Array{Value("Primero"), Value("A")}), Value(Array{Value("Segundo"), Value("B")})});
  JGRIDE& g = monta();
  QTest::keyClick(&g, Qt::Key_Return);
  auto* cb = qobject_cast<MDPROPCB*>(g.editorCelda());
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->currentIndex(), -1) << "the field's value is in no pair";
  QTest::keyClick(cb, Qt::Key_Down);
  QApplication::processEvents();
  ASSERT_NE(g.editorCelda(), nullptr) << "Down does not end a list";
  QTest::keyClick(cb, Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_EQ(g.editorCelda(), nullptr);
  ASSERT_EQ(propietario.llamadas.size(), 1u);
  // Only the record and the field are checked; the value written depends on how the list reads its
  // pairs.
  EXPECT_EQ(propietario.llamadas[0].substr(0, 22), "GRIDPONVALOR 1 NOMBRE ");
}

TEST_F(JGrideTest, ADoubleClickTurnsACheckBoxOver) {
  JGRIDE& g = monta();
  QTest::mouseClick(&g, Qt::LeftButton, Qt::NoModifier, celda(1, 3));
  QTest::mouseDClick(&g, Qt::LeftButton, Qt::NoModifier, celda(1, 3));
  ASSERT_FALSE(propietario.llamadas.empty());
  // Record 1 starts with MARCA true, so turning it over writes false, and no editor has to be
  // closed first.
  EXPECT_EQ(propietario.llamadas[0], "GRIDPONVALOR 1 MARCA .F.");
}

TEST_F(JGrideTest, TheScrollbarsArrowsKeepTheRowAndTheThumbActsOnlyWhenDropped) {
  JGRIDE& g = monta();
  ModeloGrid& m = g.modelo();
  JGRIDVSBAR* barra = g.BARRAVERTICAL();
  ASSERT_NE(barra, nullptr);
  // The maximum is the number of records, so a slider position is a record number.
  EXPECT_EQ(barra->maximum(), 12);
  m.FILAACTUAL = 5;
  barra->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(m.RECNOFILA[1], 2);
  // Record 2 is now on the first row, which puts record 2 + 5 - 1 = 6 on row 5; that is the
  // current record expected during the drag.
  EXPECT_EQ(m.FILAACTUAL, 5) << "the arrow scrolls by a record and keeps row 5";
  // Marks the thumb as held, so the new position counts as a drag; letting go below is what moves
  // the grid.
  barra->setSliderDown(true);
  barra->setSliderPosition(12);
  QApplication::processEvents();
  EXPECT_EQ(m.GETCURREC(), 6) << "dragging the thumb does nothing";
  barra->setSliderDown(false);
  QApplication::processEvents();
  EXPECT_EQ(m.GETCURREC(), 12) << "dropped at 12";
  QWheelEvent ev(QPointF(2, 20), barra->mapToGlobal(QPointF(2, 20)), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(barra, &ev);
  EXPECT_EQ(m.GETCURREC(), 11) << "the wheel over the bar moves the grid one row";
}

}  // namespace
