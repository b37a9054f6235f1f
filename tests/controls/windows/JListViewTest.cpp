// JLISTVIEW offscreen: columns, rows, check boxes, selection and the keys
// reported to the owner.
#include <gmock/gmock.h>

#include <QDialog>
#include <QHeaderView>
#include <QVBoxLayout>

#include "controls/windows/EntornoDialogos.h"
#include "controls/windows/JListView.h"
#include "platform/gui/Snapshot.h"

using ::testing::ElementsAre;

namespace {

// The lists of rows come as an Array of numeric values; plain ints are easier to compare and
// print.
std::vector<int> enteros(const Array& a) {
  std::vector<int> r;
  for (const Value& v : a.items()) r.push_back(static_cast<int>(v.asNumber()));
  return r;
}

// Each column is a title, a width in characters and an alignment: 1 is right, 2 is centred, and
// left applies when it is missing, as in the first.
Array columnas3() {
  return Array{Value(Array{Value("Cuenta"), Value(12)}), Value(Array{Value("Importe"), Value(12), Value(1)}),
               Value(Array{Value("Tipo"), Value(6), Value(2)})};
}

// Notes each operation with the caption it receives, and answers true to say that the owner has
// dealt with the key.
struct Propietario : PropietarioLista {
  std::vector<std::string> avisos;
  bool ENTER(const std::string& l) override { return nota("ENTER " + l); }
  bool ESCAPE(const std::string& l) override { return nota("ESCAPE " + l); }
  bool MAS(const std::string& l) override { return nota("MAS " + l); }
  bool MENOS(const std::string& l) override { return nota("MENOS " + l); }
  bool nota(const std::string& s) {
    avisos.push_back(s);
    return true;
  }
};

using JListViewTest = EntornoDialogos;

TEST_F(JListViewTest, SecondCabecerasKeepsTheColumnsAndEmptiesTheRows) {
  JLISTVIEW l;
  l.CABECERAS(columnas3());
  EXPECT_TRUE(l.LYACABECERAS());
  EXPECT_TRUE(l.conGrid());
  EXPECT_TRUE(l.todaLaFila());
  l.NUEVOREGISTRO(Array{Value("430"), Value(12.5), Value("F")});
  // While there are headings, a second call changes no column but still empties the rows; only
  // after BORRACABECERAS do new headings count.
  l.CABECERAS(Array{Value(Array{Value("Otra"), Value(5)})});
  EXPECT_EQ(l.columnCount(), 3);
  EXPECT_EQ(l.headerItem()->text(0), "Cuenta");
  EXPECT_EQ(l.topLevelItemCount(), 0);
  l.BORRACABECERAS();
  EXPECT_FALSE(l.LYACABECERAS());
  l.CABECERAS(Array{Value(Array{Value("Otra"), Value(5)})});
  EXPECT_EQ(l.columnCount(), 1);
  EXPECT_EQ(l.headerItem()->text(0), "Otra");
}

TEST_F(JListViewTest, WidthsAreCharactersAndAlignmentsFollowTheColumns) {
  JLISTVIEW l;
  l.CABECERAS(columnas3());
  const int ancho = l.fontMetrics().averageCharWidth();
  EXPECT_EQ(l.columnWidth(0), 12 * ancho);
  EXPECT_EQ(l.columnWidth(1), 12 * ancho);
  // Two values for three columns; the third cell must still get its column's alignment.
  l.NUEVOREGISTRO(Array{Value("430"), Value(12.5)});
  const QTreeWidgetItem* f = l.topLevelItem(0);
  auto alineacion = [&](int c) { return qvariant_cast<Qt::Alignment>(f->data(c, Qt::TextAlignmentRole)); };
  EXPECT_TRUE(alineacion(0) & Qt::AlignLeft);
  EXPECT_TRUE(alineacion(1) & Qt::AlignRight);
  EXPECT_TRUE(alineacion(2) & Qt::AlignHCenter);
  // Fewer values than columns leave the rest empty.
  EXPECT_EQ(l.celda(1, 2), "12,50");
  // celda() counts rows and columns from 1, whereas topLevelItem() and columnWidth() count from 0.
  EXPECT_EQ(l.celda(1, 3), "");
  // One line for each column, with its number, title and width in characters, each ended by a
  // carriage return and a line feed.
  EXPECT_EQ(l.textoCabeceras(), "1 Cuenta 12\r\n2 Importe 12\r\n3 Tipo 6\r\n");
}

TEST_F(JListViewTest, SelectionAndTicks) {
  JLISTVIEW l;
  l.CABECERAS(columnas3());
  // Added before the check boxes are turned on, so this row has no check state at all, which is
  // not the same as being unticked.
  l.NUEVOREGISTRO(Array{Value("sin casilla")});
  l.CHECKBOXES(true);
  // After the values come whether the row is selected and whether it is ticked. Rows 2 and 4 are
  // ticked here and only row 3 is selected, so the two lists cannot be confused.
  l.NUEVOREGISTRO(Array{Value("A")}, Value(), true);
  l.NUEVOREGISTRO(Array{Value("B")}, Value(true), false);
  l.NUEVOREGISTRO(Array{Value("C")}, Value(false), true);
  EXPECT_FALSE(l.topLevelItem(0)->data(0, Qt::CheckStateRole).isValid());
  EXPECT_THAT(enteros(l.AMARCADOS()), ElementsAre(2, 4));
  EXPECT_THAT(enteros(l.ASELECCIONADOS()), ElementsAre(3));
  EXPECT_EQ(l.UNSELECCIONADO(), 3);
  EXPECT_EQ(l.estiloExtendido(), JLISTVIEW::kGrid | JLISTVIEW::kCheckBoxes | JLISTVIEW::kTodaLaFila);
  // With false the given style bits are taken away and the others stay. Without check boxes no row
  // counts as ticked.
  l.SETEXTENDEDSTYLE(JLISTVIEW::kGrid | JLISTVIEW::kCheckBoxes, false);
  EXPECT_EQ(l.estiloExtendido(), JLISTVIEW::kTodaLaFila);
  EXPECT_THAT(enteros(l.AMARCADOS()), ElementsAre());
}

TEST_F(JListViewTest, EmptySelection) {
  JLISTVIEW l;
  l.SELECCIONA(1);  // empty list: nothing
  l.CABECERAS(columnas3());
  l.NUEVOREGISTRO(Array{Value("A")});
  EXPECT_EQ(l.UNSELECCIONADO(), 0);
  EXPECT_TRUE(l.ASELECCIONADOS().empty());
  // Rows count from 1, so 0 names none and nothing gets selected.
  l.SELECCIONA(0);
  EXPECT_EQ(l.UNSELECCIONADO(), 0);
}

TEST_F(JListViewTest, SeleccionaBeyondTheLastRowSelectsTheLast) {
  JLISTVIEW l;
  l.resize(300, 120);
  l.CABECERAS(columnas3());
  // Row 1 starts selected, so the checks below also show that SELECCIONA drops the earlier
  // selection. Forty rows do not fit in 120 pixels, which makes the list scroll.
  for (int i = 1; i <= 40; ++i) l.NUEVOREGISTRO(Array{Value("Fila " + std::to_string(i))}, Value(i == 1));
  muestra(&l);
  // 99 is past the 40 rows and is brought down to 40, the item with index 39.
  l.SELECCIONA(99);
  EXPECT_THAT(enteros(l.ASELECCIONADOS()), ElementsAre(40));
  EXPECT_EQ(l.currentItem(), l.topLevelItem(39));
  l.SELECCIONA(10);
  EXPECT_THAT(enteros(l.ASELECCIONADOS()), ElementsAre(10));
  // The row comes to the top of the view.
  EXPECT_EQ(l.itemAt(QPoint(5, 2)), l.topLevelItem(9));
}

TEST_F(JListViewTest, ColumnAtPosition) {
  JLISTVIEW l;
  l.resize(400, 200);
  l.CABECERAS(columnas3());
  l.NUEVOREGISTRO(Array{Value("A"), Value(1), Value("X")});
  muestra(&l);
  const QRect r = l.visualItemRect(l.topLevelItem(0));
  // Item rectangles are relative to the viewport, while GETCOLUMNATPOSITION takes points of the
  // whole list, header included, so each point is mapped first.
  const QPoint base = l.viewport()->mapTo(&l, r.center());
  EXPECT_EQ(l.GETCOLUMNATPOSITION(QPoint(l.viewport()->mapTo(&l, QPoint(2, r.center().y())))), 1);
  // Three pixels inside the second column, clear of the border between the two.
  const int x2 = l.columnViewportPosition(1) + 3;
  EXPECT_EQ(l.GETCOLUMNATPOSITION(l.viewport()->mapTo(&l, QPoint(x2, r.center().y()))), 2);
  // Near the bottom of a list with one row there is no item, so there is no column either.
  EXPECT_FALSE(l.GETCOLUMNATPOSITION(QPoint(base.x(), l.height() - 3)).has_value());
}

struct CasoTecla {
  Qt::Key tecla;
  Qt::KeyboardModifiers mods;
  const char* aviso;  // "" when the owner hears nothing
};

TEST_F(JListViewTest, KeysReachTheOwnerWithTheCaption) {
  // The keypad modifier tells the keypad's plus and minus from those of the main keyboard. Return
  // and Enter give the same notice.
  const CasoTecla casos[] = {
      {Qt::Key_Return, Qt::NoModifier, "ENTER Lista"},
      {Qt::Key_Enter, Qt::KeypadModifier, "ENTER Lista"},
      {Qt::Key_Escape, Qt::NoModifier, "ESCAPE Lista"},
      {Qt::Key_Plus, Qt::KeypadModifier, "MAS Lista"},
      {Qt::Key_Minus, Qt::KeypadModifier, "MENOS Lista"},
      {Qt::Key_Plus, Qt::NoModifier, ""},   // the main keyboard's plus
      {Qt::Key_Minus, Qt::NoModifier, ""},  // and minus
      {Qt::Key_Down, Qt::NoModifier, ""},
  };
  for (const CasoTecla& c : casos) {
    SCOPED_TRACE(c.aviso);
    Propietario p;
    // The owner is declared first and so outlives the list that holds its address.
    JLISTVIEW l(nullptr, &p);
    l.CAPTION("Lista");
    l.CABECERAS(columnas3());
    l.NUEVOREGISTRO(Array{Value("A")}, Value(true));
    muestra(&l);
    l.setFocus();
    QTest::keyClick(&l, c.tecla, c.mods);
    if (*c.aviso)
      EXPECT_THAT(p.avisos, ElementsAre(c.aviso));
    else
      EXPECT_TRUE(p.avisos.empty());
  }
}

TEST_F(JListViewTest, EscInADialogReachesTheOwnerBeforeTheDialogCloses) {
  // Notes whether the dialog was still open when the key was reported; looking afterwards could
  // not show the order.
  struct Vigia : PropietarioLista {
    QDialog* dialogo = nullptr;
    bool visibleAlAvisar = false;
    bool ESCAPE(const std::string&) override {
      visibleAlAvisar = dialogo->isVisible();
      return true;
    }
  } vigia;
  QDialog d;
  auto* l = new JLISTVIEW(&d, &vigia);
  // Has to be set before the key is sent, because ESCAPE() follows this pointer.
  vigia.dialogo = &d;
  (new QVBoxLayout(&d))->addWidget(l);
  l->CABECERAS(columnas3());
  muestra(&d);
  l->setFocus();
  tecla(l, Qt::Key_Escape);
  EXPECT_TRUE(vigia.visibleAlAvisar);
  // The owner answered true, and the dialog closes all the same.
  EXPECT_FALSE(d.isVisible());
}

TEST_F(JListViewTest, EnterWithoutAnOwnerOperationGoesOnAsUsual) {
  // The base class used as it is, with no operation of its own: Return is then left to the tree,
  // which activates the current item.
  PropietarioLista sinOperaciones;
  QDialog d;
  auto* l = new JLISTVIEW(&d, &sinOperaciones);
  (new QVBoxLayout(&d))->addWidget(l);
  l->CABECERAS(columnas3());
  l->NUEVOREGISTRO(Array{Value("A")}, Value(true));
  int activadas = 0;
  QObject::connect(l, &QTreeWidget::itemActivated, [&] { ++activadas; });
  muestra(&d);
  l->setFocus();
  // Activation by key works on the current item, so one has to be set.
  l->setCurrentItem(l->topLevelItem(0));
  tecla(l, Qt::Key_Return);
  EXPECT_EQ(activadas, 1);
}

TEST_F(JListViewTest, Snapshot) {
  JLISTVIEW l;
  l.resize(330, 140);
  l.CABECERAS(columnas3());
  l.CHECKBOXES(true);
  // The rows mix ticked and selected, and whole, decimal and negative amounts, so that one picture
  // shows the different looks.
  l.NUEVOREGISTRO(Array{Value("4300001"), Value(1250.75), Value("F")}, Value(), true);
  l.NUEVOREGISTRO(Array{Value("4000003"), Value(80), Value("R")}, Value(true), false);
  l.NUEVOREGISTRO(Array{Value("5720000"), Value(-15.2), Value("F")}, Value(), true);
  EXPECT_TRUE(gui::renderToPng(&l, gui::snapshotPath("JLISTVIEW")));
}


// Widths count average characters, which a heading or a row of wide letters
// outgrows ("Número" in 5, "ASIENTO SIN APUNTES" in 20): such a column is
// widened so that the text shows whole; one that fits keeps its width.
TEST_F(JListViewTest, HeadingsAndRowsShowWhole) {
  struct Caso {
    const char* cabecera;
    int ancho;
    int alineacion;
    const char* fila;
  } casos[] = {
      {"Número", 5, 1, "12"},
      {"Documento", 10, 2, ""},
      {"Título cuenta", 20, 0, "ASIENTO SIN APUNTES"},
      {"Cuenta", 12, 0, "4300001"},
  };
  // Run with and without check boxes, because the box takes room from the text of the first
  // column.
  for (bool casillas : {false, true}) {
    SCOPED_TRACE(casillas);
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.cabecera);
      JLISTVIEW l;
      l.resize(600, 200);
      l.CABECERAS(Array{Value(Array{Value(c.cabecera), Value(c.ancho), Value(c.alineacion)})});
      l.CHECKBOXES(casillas);
      l.NUEVOREGISTRO(Array{Value(c.fila)}, Value(), true);
      muestra(&l);
      const QHeaderView* h = l.header();
      const int margen = l.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
      // The title needs the style's header margin on both sides.
      EXPECT_GE(l.columnWidth(0), h->fontMetrics().horizontalAdvance(c.cabecera) + 2 * margen);
      // The row's text inside its cell: what the cell rectangle leaves for it.
      const QRect celda = l.visualItemRect(l.topLevelItem(0));
      const int casilla = casillas ? l.style()->pixelMetric(QStyle::PM_IndicatorWidth) : 0;
      // The text has to fit the narrower of the item's rectangle and the column, together with the
      // check box, if there is one, and the margins.
      EXPECT_GE(std::min(celda.width(), l.columnWidth(0)),
                l.fontMetrics().horizontalAdvance(c.fila) + casilla + 2 * margen);
      // "Cuenta" and its 7 digits fit in 12 characters, so the width must be exactly the one asked
      // for. With check boxes this is not required.
      if (!casillas && std::string(c.cabecera) == "Cuenta") {
        EXPECT_EQ(l.columnWidth(0), 12 * l.fontMetrics().averageCharWidth());
      }
    }
  }
}

}  // namespace
