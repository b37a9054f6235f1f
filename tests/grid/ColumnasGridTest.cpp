// Column geometry, the sideways scroll, column operations, cell texts and
// colours of the grid, without a server where none is needed.
#include <gtest/gtest.h>

#include "FalsosGrid.h"
#include "core/DlvConfDefecto.h"
#include "core/Globals.h"
#include "grid/CeldasGrid.h"
#include "grid/TeclasGrid.h"
#include "platform/runtime/Settings.h"

namespace {

// The percentage is what is taken away from each channel: 255 less 35 per cent is 165.75, rounded
// to 166. Halves round up, so 1, 3 and 5 at 50 per cent become 1, 2 and 3. Bits above the three
// channels are dropped even when nothing is darkened.
TEST(CeldasGrid, DarkenedColours) {
  const std::uint32_t blanco = RGBCOLOR(255, 255, 255);
  struct Caso {
    std::uint32_t color;
    int porcentaje;
    std::uint32_t esperado;
  };
  for (const Caso& c : {Caso{blanco, 35, RGBCOLOR(166, 166, 166)}, Caso{blanco, 30, RGBCOLOR(179, 179, 179)},
                        Caso{blanco, 0, blanco}, Caso{blanco, 100, 0}, Caso{RGBCOLOR(1, 3, 5), 50, RGBCOLOR(1, 2, 3)},
                        Caso{0xFF000000u | RGBCOLOR(10, 20, 30), 0, RGBCOLOR(10, 20, 30)}})
    EXPECT_EQ(VTDARKCOLOR(c.color, c.porcentaje), c.esperado) << c.color << " " << c.porcentaje;
}

TEST(CeldasGrid, AmountPictureFollowsTheDecimals) {
  EXPECT_EQ(PICTUREIMPORTES(2), "999,999,999,999.99");
  EXPECT_EQ(PICTUREIMPORTES(0), "999,999,999,999");
}

TEST(CeldasGrid, CellTextsByDisplayType) {
  // The amounts are written with the separators held in the settings, so these go back to their
  // defaults before the texts are compared.
  resetSettings();
  const std::string pic = PICTUREIMPORTES(2);
  struct Caso {
    int tipo;
    Value valor;
    Value esperado;
  };
  // Type 4 leaves an amount that rounds to zero blank, while type 5 writes it as 0,00. Type 6
  // drops the decimals, and type 9 leaves zero blank. An empty date gives an empty text, and a
  // logical value under type 11 passes through as it is.
  const Caso casos[] = {
      {2, Value("ABC   "), Value("ABC")},
      {3, Value(12.0), Value("12")},
      {4, Value(0.0004), Value("")},
      {4, Value(-1234.5), Value("-1.234,50")},  // the settings' signs
      {5, Value(0.0004), Value("0,00")},
      {6, Value(1234567.0), Value("1.234.567")},
      {6, Value(-0.0009), Value("")},
      {9, Value(0.0), Value("")},
      {9, Value(7.0), Value("7")},
      {10, Value(Date{}), Value("")},
      {11, Value(true), Value(true)},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(valueToDebugText(TEXTOCELDA(c.tipo, c.valor, pic)), valueToDebugText(c.esperado)) << "type " << c.tipo;
}

class ColumnasGrid : public ::testing::Test {
 protected:
  PropietarioFalso propietario;
  VistaFalsa vista;
  // The grid works on this same vector: SETUP writes titles into it, and changes made to it
  // afterwards are seen without another SETUP. It therefore stands before the grid and outlives
  // it.
  COLUMNASDLV defs;
  ModeloGrid grid{propietario, vista};

  // Columns of the given pixel widths (definitions A, B, C...).
  void columnas(const std::vector<int>& anchos) {
    defs.clear();
    std::vector<std::pair<int, int>> cols;
    for (std::size_t i = 0; i < anchos.size(); ++i) {
      CLDLVCOLUMNA d;
      d.SIMBOLO = std::string(1, static_cast<char>('A' + i));
      d.TIPO = 2;
      d.LONGITUD = static_cast<std::uint32_t>(anchos[i]);
      defs.push_back(d);
      cols.emplace_back(static_cast<int>(i + 1), anchos[i]);
    }
    grid.SETUP(nullptr, defs, cols, 60, 2);
  }
  // The field names are single letters, so the shown order reads as one word such as ACBD.
  std::string orden() const {
    std::string r;
    for (const auto& [campo, ancho] : grid.ACOLUMNAS()) r += campo;
    return r;
  }
};

TEST_F(ColumnasGrid, FactoryDefaultsAndSetUp) {
  EXPECT_EQ(grid.TAMFILA, 18);
  EXPECT_EQ(grid.TAMCABECERA, 18);
  EXPECT_EQ(grid.COLORLINEAS, RGBCOLOR(166, 166, 166));
  EXPECT_EQ(grid.COLORTEXTO, RGBCOLOR(64, 0, 0));
  EXPECT_EQ(grid.COLORFONDOCA, RGBCOLOR(0, 75, 150));
  grid.PONCOLORFONDO(RGBCOLOR(255, 255, 255));
  // White less 30 per cent. The 166 that a new grid starts with is white less 35 per cent, so
  // setting the background recalculates the line colour with another percentage.
  EXPECT_EQ(grid.COLORLINEAS, RGBCOLOR(179, 179, 179));
  defs = definicionesBasicas();
  defs[0].CABECERA.clear();
  defs[1].ROTULO = "";
  // With 57 as TAM10X, NOMBRE gets 10 x 5.7 + 3 = 60 and IMPORTE 12 x 5.7 = 68.4, rounded to 68,
  // plus 3 = 71.
  grid.SETUP(nullptr, defs, {}, 57, 2);
  EXPECT_EQ(*defs[0].ROTULO, "Nombre") << "made from the field's name";
  EXPECT_EQ(*defs[1].ROTULO, "") << "a ROTULO of its own stays, even empty";
  EXPECT_EQ(grid.ACOLUMNAS(), (std::vector<std::pair<std::string, int>>{{"NOMBRE", 60}, {"IMPORTE", 71}}))
      << "LONGITUD x TAM10X / 10 rounded, plus 3";
  grid.SETUPSIZE(200);
  // (200 - 18) / 18 is 10.1, and only whole rows count.
  EXPECT_EQ(grid.ROWCOUNT, 10);
}

TEST_F(ColumnasGrid, EditableFromTheDefinitions) {
  columnas({10, 20});
  grid.SIEDITABLEAUTOMATICO();
  EXPECT_FALSE(grid.SIEDITABLE);
  EXPECT_FALSE(grid.SIMARCOCOL);
  defs[1].EDICION = 5;
  // Set by hand to show that the call leaves it alone once a column has an edit kind; without one
  // it ends up false.
  grid.SIMARCOCOL = true;
  grid.SIEDITABLEAUTOMATICO();
  EXPECT_TRUE(grid.SIEDITABLE);
  EXPECT_TRUE(grid.SIMARCOCOL);
}

// ANCHURA is the columns plus 3, and the scroll bar's 17 as well while SISCROLL is on: 150 + 3 +
// 17 = 170. ANCHOHASTA adds up the columns through the given one and ANCHODESDE those from it to
// the end; a number outside the columns gives 0.
TEST_F(ColumnasGrid, WidthsOfRunsOfColumns) {
  columnas({100, 50});
  EXPECT_EQ(grid.ANCHURA(), 153 + vista.vscrollx);
  grid.SISCROLL = false;
  EXPECT_EQ(grid.ANCHURA(), 153);
  EXPECT_EQ(grid.ANCHOHASTA(0), 0);
  EXPECT_EQ(grid.ANCHODESDE(3), 0);
  EXPECT_EQ(grid.ANCHODESDE(1), grid.ANCHOTOTAL);
  EXPECT_EQ(grid.ANCHOHASTA(1), 100);
}

// The argument is how many leading columns end up scrolled out, not a step: 2 hides 50 + 80 = 130
// pixels. Zero or less shows everything again.
TEST_F(ColumnasGrid, SidewaysScrollByWholeColumns) {
  columnas({50, 80, 60});
  grid.ESCONDECOLHASTA(2);
  EXPECT_EQ(grid.COLOCULTAS, 2);
  EXPECT_EQ(grid.DESPLAZAMIENTOX, 130);
  for (int n : {0, -3}) {
    grid.ESCONDECOLHASTA(2);
    grid.ESCONDECOLHASTA(n);
    EXPECT_EQ(grid.COLOCULTAS, 0);
    EXPECT_EQ(grid.DESPLAZAMIENTOX, 0);
  }
  grid.ESCONDECOLHASTA(4);
  EXPECT_EQ(grid.DESPLAZAMIENTOX, 0) << "past the columns: nothing";
}

// When the last column is wider than the view, asking to hide it moves inside it instead. The
// columns measure 1100 in all: at an offset of 500 the view ends at 1073, so one more step is
// needed, and at 600 the end is in view. The next call returns to 200, where the last column
// begins.
TEST_F(ColumnasGrid, ScrollingInsideAWideLastColumnGoesInHundredPixelSteps) {
  columnas({120, 80, 900});
  vista.ancho = 573 + vista.vscrollx + 10;  // V = 573
  grid.ESCONDECOLHASTA(2);
  ASSERT_EQ(grid.DESPLAZAMIENTOX, 200);
  std::vector<int> cortes;
  for (int i = 0; i < 5; ++i) {
    grid.ESCONDECOLHASTA(3);
    cortes.push_back(grid.DESPLAZAMIENTOX);
  }
  EXPECT_EQ(cortes, (std::vector<int>{300, 400, 500, 600, 200}));
  grid.ESCONDECOLHASTA(3);
  grid.ESCONDECOLHASTA(3);
  EXPECT_EQ(grid.DESPLAZAMIENTOX, 400);
  // While there is an offset inside the last column, going back takes 100 from it first and keeps
  // both hidden columns hidden, even though the argument is 0.
  grid.ESCONDECOLHASTA(0);
  EXPECT_EQ(grid.DESPLAZAMIENTOX, 300) << "back by 100";
  EXPECT_EQ(grid.COLOCULTAS, 2);
  grid.calculaMarcas();
  EXPECT_TRUE(grid.SIMASIZQUIERDA);
  // V is now 150 and the two hidden columns take 200, so the stepping inside the last column does
  // not start and the extra offset stays 0.
  vista.ancho = 150 + vista.vscrollx + 10;  // the hidden columns alone exceed V
  grid.ESCONDECOLHASTA(0);
  ASSERT_EQ(grid.DESPLAZAMIENTOX, 200);
  grid.ESCONDECOLHASTA(3);
  EXPECT_EQ(grid.DESPLAZAMIENTOX, 200);
  EXPECT_EQ(grid.DESPLAZAMIENTOEXTRA, 0);
}

// Two columns of 300 do not fit in 400, so there is more to the right. With the first scrolled out
// the second fits, and the marker changes side.
TEST_F(ColumnasGrid, BottomStripMarkers) {
  columnas({300, 300});
  vista.ancho = 400;
  grid.calculaMarcas();
  EXPECT_FALSE(grid.SIMASIZQUIERDA);
  EXPECT_TRUE(grid.SIMASDERECHA);
  grid.ESCONDECOLHASTA(1);
  grid.calculaMarcas();
  EXPECT_TRUE(grid.SIMASIZQUIERDA);
  EXPECT_FALSE(grid.SIMASDERECHA);
}

// The left edge of the dragged frame decides the place, not the pointer: XARRASTRE less XAGARRE.
// With the grip at 20, a pointer at 50 puts the edge at 30, between A's edge at 0 and B's at 50,
// so C goes in before B.
TEST_F(ColumnasGrid, MovingAColumnByWhereItsFrameIsDropped) {
  columnas({50, 50, 50, 50});  // left edges 0, 50, 100, 150
  struct Caso {
    int columna, x0;
    bool cambio;
    const char* orden;
  };
  const Caso casos[] = {
      {3, -10, true, "CABD"},   // left of the first: first place
      {2, 170, true, "ACDB"},   // beyond the last left edge: last
      {3, 120, true, "ABCD"},   // at or right of its own edge: reported, same order
      {3, 70, false, "ABCD"},   // between the previous edge and its own
      {3, 30, true, "ACBD"},    // one place left
  };
  for (const Caso& c : casos) {
    // A move stays in the grid, so each case needs the original order back.
    columnas({50, 50, 50, 50});
    grid.COLUMNAARRASTRE = c.columna;
    grid.XAGARRE = 20;
    grid.XARRASTRE = c.x0 + 20;
    EXPECT_EQ(grid.MUEVECOLUMNA(), c.cambio) << c.columna << " at " << c.x0;
    EXPECT_EQ(orden(), c.orden) << c.columna << " at " << c.x0;
  }
  // Zero means that no drag took place. Treated as a position it would give an edge of -20 and
  // send the column to first place. The order checked below is the one the last case left.
  grid.XARRASTRE = 0;
  EXPECT_FALSE(grid.MUEVECOLUMNA()) << "no drag move";
  EXPECT_EQ(grid.ACOLUMNASN(), (std::vector<int>{1, 3, 2, 4}));
}

// BORRACOLUMNA and NUEVACOLUMNA take the definition number, not the place on screen. The order
// goes ABC, AB, ABC, BC, BCA, and each of these four changes tells the owner once.
TEST_F(ColumnasGrid, HidingAndShowingColumns) {
  columnas({50, 80, 60});
  propietario.conRehacerAncho = true;
  grid.BORRACOLUMNA(9);
  EXPECT_TRUE(propietario.llamadas.empty()) << "a column not shown: nobody told";
  grid.COLUMNAACTIVA = 3;
  grid.BORRACOLUMNA(3);
  EXPECT_EQ(grid.COLUMNAACTIVA, 2) << "the cursor stays on a shown column";
  EXPECT_EQ(grid.ANCHOTOTAL, 130);
  grid.NUEVACOLUMNA(3);
  grid.BORRACOLUMNA(1);
  grid.NUEVACOLUMNA(1);
  EXPECT_EQ(orden(), "BCA") << "shown again: always last";
  EXPECT_EQ(propietario.llamadas.size(), 4u);
  propietario.conRehacerAncho = false;
  grid.BORRACOLUMNA(1);
  grid.NUEVACOLUMNA(1);
  EXPECT_EQ(propietario.llamadas.size(), 4u) << "an owner without PANTALLAREHACERANCHO gets nothing";
}

// With two of three columns scrolled out, removing one leaves two, and both would be out of view.
// The count drops to 1 and the offset becomes the 80 pixels of the column that is now first.
TEST_F(ColumnasGrid, HidingKeepsOneColumnInView) {
  columnas({50, 80, 60});
  grid.ESCONDECOLHASTA(2);
  grid.BORRACOLUMNA(1);
  EXPECT_EQ(grid.COLOCULTAS, 1) << "as many scrolled out as remain: one fewer";
  EXPECT_EQ(grid.DESPLAZAMIENTOX, 80);
  columnas({50, 80, 60, 40});
  grid.ESCONDECOLHASTA(1);
  grid.BORRACOLUMNA(1);
  EXPECT_EQ(grid.COLOCULTAS, 1);
  EXPECT_EQ(grid.DESPLAZAMIENTOX, 50) << "otherwise left as it was";
}

// COLRESAREA returns the column and also arms the drag: MODOARRASTRE is 1 for a resize and 2 for a
// move. At 55 the grip is 5 pixels into column 2, which starts at 50. With SITAMCOLUMNAS off the
// resize zone answers 0, but moving still works.
TEST_F(ColumnasGrid, HeaderZonesArmResizeOrMove) {
  columnas({50, 80, 60});
  EXPECT_EQ(grid.COLRESAREA(53), 1) << "3 pixels right of an edge resizes the left column";
  EXPECT_EQ(grid.MODOARRASTRE, 1);
  EXPECT_EQ(grid.COLRESAREA(55), 2);
  EXPECT_EQ(grid.MODOARRASTRE, 2);
  EXPECT_EQ(grid.XAGARRE, 5);
  EXPECT_EQ(grid.ANCHOARRASTRE, 80);
  grid.SITAMCOLUMNAS = false;
  EXPECT_EQ(grid.COLRESAREA(53), 0);
  EXPECT_EQ(grid.COLRESAREA(55), 2);
}

TEST_F(ColumnasGrid, AHeaderDragResizesOnlyWhenItMoved) {
  columnas({50, 80, 60});
  propietario.conRehacerAncho = true;
  // Moving over the header near an edge is enough to arm the resize and take the capture. ARRASTRA
  // must follow before SUELTABOTON reports a change.
  grid.MUEVERATON(52, 5);
  ASSERT_TRUE(grid.SICAPTURA);
  EXPECT_FALSE(grid.SUELTABOTON()) << "released without a move";
  grid.MUEVERATON(52, 5);
  // The refused move does not end the drag, so the next one still counts. The first column starts
  // at 0, so a pointer at 90 gives a width of 90, and the total becomes 90 + 80 + 60 = 230.
  EXPECT_FALSE(grid.ARRASTRA(10, true)) << "narrower than 16 is not followed";
  EXPECT_TRUE(grid.ARRASTRA(90, true));
  EXPECT_TRUE(grid.SUELTABOTON());
  EXPECT_EQ(grid.ACOLUMNAS()[0].second, 90);
  EXPECT_EQ(grid.COLUMNASVISIBLES[1].izquierda, 90);
  EXPECT_EQ(grid.ANCHOTOTAL, 230);
  EXPECT_EQ(propietario.llamadas, (std::vector<std::string>{"PANTALLAREHACERANCHO"}));
  grid.MUEVERATON(50, 40);
  EXPECT_FALSE(grid.SICAPTURA) << "off the header";
}

// GETCELLRECT takes the row, then the column, and returns the cell's width. Row 2 starts at 18 of
// header plus one row of 18, which is 36. Scrolling out column 1 takes 50 from x. The page has ten
// rows, so 0 and 11 have no rectangle.
TEST_F(ColumnasGrid, CellRectanglesFollowTheSidewaysScroll) {
  columnas({50, 80, 60});
  grid.SETUPSIZE(200);
  ModeloGrid::RECT r;
  EXPECT_EQ(grid.GETCELLRECT(2, 2, r), 80);
  EXPECT_EQ(r.x, 50);
  EXPECT_EQ(r.y, 36);
  grid.ESCONDECOLHASTA(1);
  grid.GETCELLRECT(2, 2, r);
  EXPECT_EQ(r.x, 0);
  EXPECT_FALSE(grid.GETROWRECT(0, r));
  EXPECT_FALSE(grid.GETROWRECT(11, r));
  grid.TAMCABECERA = 0;
  ASSERT_TRUE(grid.GETROWRECT(1, r));
  EXPECT_EQ(r.y, 0) << "no header: row 1 at the top";
}

// Two columns of 200 fit in the window and the third would end at 600, so reaching it scrolls one
// column out. Going back to column 2 needs no scroll, as it is still in view; column 1 does. The
// second argument of TECLA turns Tab backwards.
TEST_F(ColumnasGrid, KeysMoveTheCellCursorWithoutWrapping) {
  columnas({200, 200, 200});
  vista.ancho = 500;
  grid.TECLA(VK_LEFT, false, false);
  EXPECT_EQ(grid.COLUMNAACTIVA, 1);
  grid.TECLA(VK_TAB, false, false);
  EXPECT_EQ(grid.COLUMNAACTIVA, 2);
  EXPECT_EQ(grid.COLOCULTAS, 0);
  grid.TECLA(VK_RIGHT, false, false);
  EXPECT_EQ(grid.COLUMNAACTIVA, 3);
  EXPECT_EQ(grid.COLOCULTAS, 1) << "the column would end past the window";
  grid.TECLA(VK_RIGHT, false, false);
  EXPECT_EQ(grid.COLUMNAACTIVA, 3) << "no wrap";
  grid.TECLA(VK_TAB, true, false);
  EXPECT_EQ(grid.COLUMNAACTIVA, 2);
  EXPECT_EQ(grid.COLOCULTAS, 1);
  grid.TECLA(VK_LEFT, false, false);
  EXPECT_EQ(grid.COLUMNAACTIVA, 1);
  EXPECT_EQ(grid.COLOCULTAS, 0) << "scrolled back to show it";
}

// Escape and Enter reach the owner without being listed in ATECLASCONTROL, and 116 because it is
// listed. VK_UP is listed too, but the grid uses it for its own movement and the owner never hears
// of it. An unlisted key returns false.
TEST_F(ColumnasGrid, ControlKeysReachTheOwner) {
  columnas({50});
  grid.ATECLASCONTROL = {VK_UP, 116};
  EXPECT_TRUE(grid.TECLA(116, false, false));
  EXPECT_TRUE(grid.TECLA(VK_ESCAPE, false, false));
  EXPECT_TRUE(grid.TECLA(VK_RETURN, false, false));
  EXPECT_TRUE(grid.TECLA(VK_UP, false, false));
  EXPECT_FALSE(grid.TECLA(117, false, false)) << "left to the platform";
  EXPECT_EQ(propietario.llamadas,
            (std::vector<std::string>{"GRIDTECLACONTROL 116", "GRIDTECLACONTROL 27", "GRIDTECLACONTROL 13"}));
  propietario.llamadas.clear();
  grid.CARACTER('a');
  EXPECT_TRUE(propietario.llamadas.empty()) << "no GRIDTECLAPULSADA: swallowed";
  propietario.conTeclaPulsada = true;
  grid.CARACTER('a');
  EXPECT_EQ(propietario.llamadas, (std::vector<std::string>{"GRIDTECLAPULSADA 97"}));
}

}  // namespace

namespace {

TEST(DefectosGrid, AGridCopiesTheRunsDefaultsWhenMade) {
  // The defaults are shared by the whole run, so they are dropped here and again at the end;
  // otherwise the heights and colours set below would reach grids made by other tests.
  GDLVCONFDEFECTO.reset();
  EXPECT_EQ(defectosGrid().COLORTEXTO, RGBCOLOR(64, 0, 0)) << "made with the factory values";
  EXPECT_EQ(defectosGrid().ALTURALINEA, 18);
  dlvConfDefecto().ALTURALINEA = 22;
  dlvConfDefecto().COLORFONDO = RGBCOLOR(255, 255, 255);
  PropietarioFalso p;
  VistaFalsa v;
  ModeloGrid g(p, v);
  EXPECT_EQ(g.TAMFILA, 22);
  EXPECT_EQ(g.TAMCABECERA, 22);
  // The line colour keeps its starting value although the background is white; PONCOLORFONDO with
  // the same white gives 179.
  EXPECT_EQ(g.COLORLINEAS, RGBCOLOR(166, 166, 166));
  dlvConfDefecto().ALTURALINEA = 30;
  EXPECT_EQ(g.TAMFILA, 22) << "a later change does not reach it";
  GDLVCONFDEFECTO.reset();
}

}  // namespace
