// The pick list's rules without a window: the table made from the items,
// the height in whole rows, the place at the pointer, the type-ahead walk
// and the result read from GRESULTADO.
#include <gtest/gtest.h>

#include "core/Comandos.h"
#include "core/Globals.h"
#include "grid/LogicaAltLista.h"

namespace {

// Plain texts, not arrays of cells, so each item fills the single column of its row. The second
// has 26 letters, one more than the width of 25 used below.
const Array kTraspaso{"Asientos entre dos fechas", "Asientos entre dos números"};

// A plain number as second argument gives one column of that width; the next test passes an array
// of pairs instead. Array positions start at 1, while definiciones is a vector and starts at 0, so
// at(1) and [0] mean the same column.
TEST(LogicaAltLista, TableOfOneColumn) {
  const auto t = tablaAltLista(kTraspaso, 25, false);
  ASSERT_EQ(t.estructura.size(), 1u);
  EXPECT_EQ(t.estructura.at(1).asArray().at(1).asText(), "C1");
  EXPECT_EQ(t.estructura.at(1).asArray().at(3).asNumber(), 25);
  ASSERT_EQ(t.filas.size(), 2u);
  // The 26-letter text comes back whole: the column width of 25 does not cut what the row holds.
  EXPECT_EQ(t.filas.at(2).asArray().at(1).asText(), "Asientos entre dos números");
  ASSERT_EQ(t.definiciones.size(), 1u);
  EXPECT_EQ(t.definiciones[0].TIPO, 2);
  EXPECT_EQ(t.definiciones[0].ALINEACION, 2);
  EXPECT_EQ(t.definiciones[0].LONGITUD, 25u);
  EXPECT_EQ(t.definiciones[0].CABECERA, "");
}

// Each entry of columnas is a width and an alignment. Multiple choice puts a logical tick column
// in front, so the caller's two columns become C2 and C3 and each row starts with false, pushing
// "2" to the third cell.
TEST(LogicaAltLista, TableOfMultipleChoiceAndColumns) {
  const Array items{Array{"A", "1"}, Array{"B", "2"}};
  const Array columnas{Array{10, 2}, Array{5, 1}};
  const auto t = tablaAltLista(items, columnas, true);
  ASSERT_EQ(t.estructura.size(), 3u);
  EXPECT_EQ(t.estructura.at(1).asArray().at(2).asText(), "L");
  EXPECT_EQ(t.estructura.at(2).asArray().at(1).asText(), "C2");
  EXPECT_EQ(t.estructura.at(3).asArray().at(1).asText(), "C3");
  EXPECT_EQ(t.filas.at(2).asArray().at(1).asLogic(), false);
  EXPECT_EQ(t.filas.at(2).asArray().at(3).asText(), "2");
  ASSERT_EQ(t.definiciones.size(), 3u);
  EXPECT_EQ(t.definiciones[0].ALINEACION, 4);
  EXPECT_EQ(t.definiciones[0].EDICION, 3);
  // The tick column's width of 3 is its own; the caller's 10 and 5 belong to the columns after it.
  EXPECT_EQ(t.definiciones[0].LONGITUD, 3u);
  EXPECT_EQ(t.definiciones[2].LONGITUD, 5u);
  EXPECT_EQ(t.definiciones[2].ALINEACION, 1);
}

TEST(LogicaAltLista, HeightInWholeRows) {
  // 34 pixels that are not rows. With rows of 20, a work area of 740 leaves 706, room for 35 whole
  // rows; 35 * 20 + 34 is 734.
  const int marco = 2 * 3 + 20 + 8;
  struct Caso {
    int filas;
    bool multiple;
    int alto;
    bool scroll;
  };
  // One or two items show as three rows, not as a strip under the title bar.
  for (const auto& c : {Caso{3, false, 60 + marco, false}, Caso{1, false, 60 + marco, false},
                        Caso{2, true, 60 + marco, false}, Caso{40, false, 35 * 20 + marco, true},
                        Caso{40, true, 34 * 20 + marco, true}, Caso{35, false, 35 * 20 + marco, false}}) {
    // Multiple choice shows at most 34 rows here, one fewer than single choice. The case of
    // exactly 35 rows checks the limit itself: it fits, so no scroll bar is asked for.
    const auto a = alturaAltLista(c.filas, 740, marco, c.multiple);
    EXPECT_EQ(a.alto, c.alto) << c.filas << " " << c.multiple;
    EXPECT_EQ(a.scroll, c.scroll) << c.filas << " " << c.multiple;
  }
}

// "¿ Qué importamos desde CONTAPLUS ?" cut its caption in a window made for
// 25 characters, and a caller's width in characters may not hold a text in
// the grid's font: each column holds its widest text, and the last one
// takes what the caption still needs.
TEST(LogicaAltLista, ColumnsHoldTheirTextsAndTheCaption) {
  // anchos are the widths on entry, textos the widest text measured in each column, minimo the
  // total width that the caption needs. A text of 0 means a column that was not measured.
  struct Caso {
    const char* nombre;
    std::vector<std::uint32_t> anchos;
    std::vector<int> textos;
    int minimo;
    std::vector<std::uint32_t> esperado;
  };
  // A text needs 6 pixels more than its own width: 190 gives 196, while 160 needs 166 and leaves
  // 178 alone. For the caption, the last column gets 200 - 3 = 197. The tick column stays at 3,
  // although 0 + 6 would be wider.
  const Caso casos[] = {
      {"room enough", {178}, {160}, 100, {178}},
      {"a text wider than its column", {178}, {190}, 100, {196}},
      {"the caption needs more", {178}, {160}, 390, {390}},
      {"the last column takes it", {3, 80}, {0, 50}, 200, {3, 197}},
      {"a tick column is not measured", {3, 80}, {0, 90}, 0, {3, 96}},
  };
  for (const Caso& c : casos) {
    COLUMNASDLV defs;
    for (std::uint32_t a : c.anchos) {
      CLDLVCOLUMNA d;
      d.LONGITUD = a;
      defs.push_back(d);
    }
    // Widths are changed in place, so the results are read back from defs.
    ensanchaAltLista(defs, c.textos, c.minimo);
    std::vector<std::uint32_t> r;
    for (const auto& d : defs) r.push_back(d.LONGITUD);
    EXPECT_EQ(r, c.esperado) << c.nombre;
  }
}

// The window is 176 wide and 100 high in a work area 740 high. It opens 50 above the pointer, then
// moves back inside: 900 becomes 1024 - 176 = 848, and 720 becomes 740 - 100 = 640. Multiple
// choice keeps 24 more free at the bottom, hence 616.
TEST(LogicaAltLista, PlacedAtThePointer) {
  struct Caso {
    const char* nombre;
    int x, y;
    bool multiple;
    std::pair<int, int> esperado;
  };
  const Caso casos[] = {
      {"room everywhere", 100, 300, false, {100, 250}},
      {"right edge", 900, 300, false, {848, 250}},
      {"narrow screen: the screen's right edge", 150, 300, false, {124, 250}},
      {"bottom edge", 100, 720, false, {100, 640}},
      {"bottom edge in multiple choice", 100, 720, true, {100, 616}},
  };
  for (const auto& c : casos) {
    // The case name picks the screen width, so renaming the narrow case would silently run it at
    // 1024.
    const int maxx = std::string(c.nombre).starts_with("narrow") ? 300 : 1024;
    EXPECT_EQ(posicionAltLista(c.x, c.y, 176, 100, maxx, 740, c.multiple), c.esperado) << c.nombre;
  }
}

// The search starts on the row after the current one, wraps past the end and stops before the
// starting row; 0 means not found. The typed letter matches as a capital, and accents count: "u"
// passes over "Único" and finds "Uno", while "ú" finds "Único".
TEST(LogicaAltLista, TypeAhead) {
  JTABLA t(Array{Array{"C1", "C", 25, 0}},
           Array{Array{"Asientos entre dos fechas"}, Array{"Asientos entre dos números"}});
  t.GOTO(1);
  EXPECT_EQ(buscaTecleada(t, "C1", "a"), 2);
  EXPECT_EQ(t.RECNO(), 1) << "the table stays where it was";
  t.GOTO(2);
  EXPECT_EQ(buscaTecleada(t, "C1", "a"), 1) << "back to the first";
  EXPECT_EQ(buscaTecleada(t, "C1", "z"), 0);
  JTABLA u(Array{Array{"C1", "C", 25, 0}}, Array{Array{"uno"}, Array{" dos"}, Array{"Único"}, Array{"Uno"}});
  u.GOTO(1);
  EXPECT_EQ(buscaTecleada(u, "C1", "u"), 4) << "a lower-case initial is never found";
  EXPECT_EQ(buscaTecleada(u, "C1", " "), 2) << "Space looks for a leading blank";
  EXPECT_EQ(buscaTecleada(u, "C1", "ú"), 3);
  u.GOTO(4);
  EXPECT_EQ(buscaTecleada(u, "C1", "u"), 0) << "the starting row is never examined";
  // With a single row there is nothing left to examine, so even a matching initial gives 0.
  JTABLA uno(Array{Array{"C1", "C", 5, 0}}, Array{Array{"A"}});
  uno.GOTO(1);
  EXPECT_EQ(buscaTecleada(uno, "C1", "a"), 0);
}

TEST(LogicaAltLista, TickedAndResult) {
  const auto d = tablaAltLista(Array{"a", "b", "c", "d", "e", "f"}, 5, true);
  JTABLA t(d.estructura, d.filas);
  EXPECT_EQ(marcadosAltLista(t).size(), 0u);
  // Ticked in the order 5, 2 to show that the result follows the order of the rows, not that of
  // the ticks.
  for (long n : {5L, 2L}) {
    t.GOTO(n);
    t.FIELDPUT(1, true);
  }
  t.GOTO(3);
  const Array m = marcadosAltLista(t);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m.at(1).asNumber(), 2);
  EXPECT_EQ(m.at(2).asNumber(), 5);
  // Collecting the ticks walks the table, so the row that was current has to be restored.
  EXPECT_EQ(t.RECNO(), 3);

  // GRESULTADO is a global; it is emptied first so that the 0 and the empty array below are the
  // answers for no result at all.
  GR_LIMPIA();
  EXPECT_EQ(resultadoAltLista(false).asNumber(), 0);
  EXPECT_TRUE(resultadoAltLista(true).asArray().empty());
  // Single choice takes the number out of the array; multiple choice hands over an array.
  GRESULTADO = Array{2};
  EXPECT_EQ(resultadoAltLista(false).asNumber(), 2);
  GRESULTADO = m;
  const Value r = resultadoAltLista(true);
  EXPECT_FALSE(r.asArray().sameAs(GRESULTADO)) << "a copy";
  EXPECT_EQ(r.asArray().size(), 2u);
  GRESULTADO = Array{};
  EXPECT_TRUE(resultadoAltLista(true).asArray().empty()) << "nothing ticked";
  // Leaves the global empty for whichever test runs next.
  GR_LIMPIA();
}

}  // namespace
