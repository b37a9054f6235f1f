// The page, the row cache and the vertical scroll, run over a DBSERVER table
// made by code and over a JTABLA: both must page the same way.
#include <gtest/gtest.h>

#include <functional>

#include "FalsosGrid.h"
#include "grid/TeclasGrid.h"
#include "platform/runtime/Settings.h"

namespace {

using Fabrica = std::function<std::unique_ptr<DataServer>(int registros)>;

// The test parameter: dbf chooses between a table on disk and one in memory.
struct Servidor {
  const char* nombre;
  bool dbf;
};

class PaginaGrid : public ::testing::TestWithParam<Servidor> {
 protected:
  // Members are destroyed in reverse order, so the grid goes before the server, view and owner it
  // works with, and the directory outlives the table files inside it.
  testsupport::TempDir dir;
  // Numbers the table files, so a test that calls monta() several times gets a new name each time.
  int tablas = 0;
  PropietarioFalso propietario;
  VistaFalsa vista;
  COLUMNASDLV defs = definicionesBasicas();
  std::unique_ptr<DataServer> servidor;
  std::unique_ptr<ModeloGrid> grid;

  // A grid of `filas` rows (header 18, rows 18) over `registros` records,
  // set up on record `inicio`.
  ModeloGrid& monta(int registros, int filas, long inicio = 1) {
    servidor = GetParam().dbf ? tablaDbf(dir, "t" + std::to_string(++tablas), registros) : tablaMemoria(registros);
    grid = std::make_unique<ModeloGrid>(propietario, vista);
    // The fake view needs the new grid before SETUP and SETUPSIZE start calling it.
    vista.grid = grid.get();
    grid->SETUP(servidor.get(), defs, {}, 60, 2);
    servidor->GOTO(inicio);
    grid->SETUPSIZE(18 + 18 * filas);
    return *grid;
  }
  // Goes up to FILASBUFFER, the rows actually filled, so a short page gives a short list and
  // comparing it also checks its length.
  std::vector<long> pagina() const {
    std::vector<long> r;
    for (int f = 1; f <= grid->FILASBUFFER; ++f) r.push_back(grid->RECNOFILA[f]);
    return r;
  }
  static std::vector<long> desde(long a, long b) {
    std::vector<long> r;
    for (long i = a; i <= b; ++i) r.push_back(i);
    return r;
  }
};

TEST_P(PaginaGrid, TwentyRecordsInTenRowsRefreshedOnTheLastShowTheLastTen) {
  ModeloGrid& g = monta(20, 10);
  ASSERT_EQ(g.ROWCOUNT, 10);
  EXPECT_EQ(pagina(), desde(1, 10));
  EXPECT_EQ(g.FILAACTUAL, 1);
  // A page starting at record 20 would hold one row. The grid starts again further back to fill
  // all ten, and 20 ends up on row 10.
  servidor->GOTO(20);
  g.REFRESH();
  EXPECT_EQ(pagina(), desde(11, 20)) << "a page of the last record alone restarts";
  EXPECT_EQ(g.FILAACTUAL, 10);
  EXPECT_TRUE(g.SIFINAL);
  EXPECT_FALSE(g.SIPRINCIPIO);
  EXPECT_EQ(g.FILASLEIDAS, 10);
  EXPECT_EQ(servidor->RECNO(), 20);
}

TEST_P(PaginaGrid, ThreeRecordsInTenRowsStayOnRowThree) {
  ModeloGrid& g = monta(3, 10);
  EXPECT_EQ(pagina(), desde(1, 3));
  EXPECT_TRUE(g.SIPRINCIPIO);
  EXPECT_TRUE(g.SIFINAL);
  // In these tests, VSCROLL's first argument is 0 for a line up, 1 for a line down, 2 and 3 for a
  // page up and down, and 4 for a thumb position, like the Windows scroll codes.
  g.VSCROLL(1, 0);
  g.VSCROLL(1, 0);
  EXPECT_EQ(g.FILAACTUAL, 3);
  g.VSCROLL(1, 0);
  EXPECT_EQ(g.FILAACTUAL, 3) << "Down on the last row does nothing";
  g.VSCROLL(3, 0);
  EXPECT_EQ(g.FILAACTUAL, 3);
  EXPECT_EQ(pagina(), desde(1, 3));
  EXPECT_EQ(g.BUFFERVALOR(5, 1), Value(std::string())) << "a row beyond the page is empty";
}

// The window has room for 300 rows but the page stops at 255. SIFINAL stays false because records
// 256 to 300 were not reached.
TEST_P(PaginaGrid, APageNeverHoldsMoreThan255Rows) {
  ModeloGrid& g = monta(300, 300);
  EXPECT_EQ(g.ROWCOUNT, 300);
  EXPECT_EQ(g.FILASBUFFER, 255);
  EXPECT_EQ(g.RECNOFILA[255], 255);
  EXPECT_FALSE(g.SIFINAL);
}

// READPAGE takes the first record of the page and the record wanted as current, 0 for none. With 3
// and 7, the current row is 7 - 3 + 1 = 5 and the server ends on 7.
TEST_P(PaginaGrid, AReadLeavesTheServerWhereItStoodOrOnTheWantedRecord) {
  ModeloGrid& g = monta(30, 10);
  servidor->GOTO(25);
  ASSERT_TRUE(g.READPAGE(3, 0));
  EXPECT_EQ(pagina(), desde(3, 12));
  EXPECT_EQ(servidor->RECNO(), 25) << "off the page: back where it stood";
  ASSERT_TRUE(g.READPAGE(3, 7));
  EXPECT_EQ(servidor->RECNO(), 7);
  EXPECT_EQ(g.FILAACTUAL, 5);
  EXPECT_EQ(g.GETCURREC(), 7);
}

TEST_P(PaginaGrid, CellsShowTheTextsOfTheirDisplayTypes) {
  ModeloGrid& g = monta(5, 10);
  EXPECT_EQ(g.BUFFERVALOR(2, 1), Value("R2")) << "type 2: trailing blanks gone";
  EXPECT_EQ(g.BUFFERVALOR(2, 2).toText(), "2,00") << "type 4 through the amount picture";
}

// The page starts so that the record falls on the row that was current: 20 on row 3 starts at 18.
// Record 2 on row 6 would need five records before it, so the page starts at 1 and the row becomes
// 2.
TEST_P(PaginaGrid, UpdateRecKeepsTheCurrentScreenRowUnlessTheTopIsNearer) {
  ModeloGrid& g = monta(40, 10);
  g.FILAACTUAL = 3;
  g.UPDATEREC(20);
  EXPECT_EQ(g.RECNOFILA[1], 18);
  EXPECT_EQ(g.FILAACTUAL, 3);
  g.FILAACTUAL = 6;
  g.UPDATEREC(2);
  EXPECT_EQ(g.RECNOFILA[1], 1) << "the beginning is nearer";
  EXPECT_EQ(g.FILAACTUAL, 2);
  g.FILAACTUAL = 4;
  // 4 goes to the last record and 3 to the first. Record 40 stays on row 4, so the page starts at
  // 37 and is not filled up.
  g.MOVEPTR(4);
  EXPECT_EQ(pagina(), desde(37, 40)) << "the last record on row 4, blank rows below";
  EXPECT_EQ(g.FILAACTUAL, 4);
  EXPECT_TRUE(g.SIFINAL);
  g.MOVEPTR(3);
  EXPECT_EQ(g.RECNOFILA[1], 1);
  EXPECT_EQ(g.GETCURREC(), 1);
}

// A list that fits in its window shows from its first row whatever row was
// current when it is read again: the company list after a second "Nueva"
// showed companies 2 and 3 above blank rows, company 1 out of view. One
// record more than the rows keeps the current row's place.
TEST_P(PaginaGrid, AListThatFitsShowsFromItsFirstRow) {
  // In the first case, record 3 on row 2 would start the page at 2, but all three records fit, so
  // it starts at 1 and the row becomes 3. With 8 records in 7 rows the place is kept: 6 on row 2
  // starts at 5.
  const struct {
    int registros, filas, filaActual;
    long registro, primero;
    int fila;
  } casos[] = {
      {3, 7, 2, 3, 1, 3}, {3, 7, 1, 2, 1, 2}, {7, 7, 1, 5, 1, 5}, {7, 7, 6, 7, 1, 7}, {8, 7, 2, 6, 5, 2},
  };
  for (const auto& c : casos) {
    // Names the case in any failure below, since all of them share the same checks.
    SCOPED_TRACE(std::to_string(c.registros) + " registros en " + std::to_string(c.filas) + " filas, " +
                 std::to_string(c.registro) + " en la fila " + std::to_string(c.filaActual));
    ModeloGrid& g = monta(c.registros, c.filas);
    g.FILAACTUAL = c.filaActual;
    servidor->GOTO(c.registro);
    g.REFRESH();
    EXPECT_EQ(g.RECNOFILA[1], c.primero);
    EXPECT_EQ(g.FILAACTUAL, c.fila);
    EXPECT_EQ(g.GETCURREC(), c.registro);
    EXPECT_EQ(servidor->RECNO(), c.registro);
  }
}

// The second argument tells the scroll bar's arrow, 1, from the keyboard, 0. With the arrow the
// page moves under a fixed row, so the current record changes from 14 to 13 while row 5 stays.
TEST_P(PaginaGrid, UpFromTheKeyboardAndTheArrowScrollByOneRecord) {
  ModeloGrid& g = monta(40, 10);
  g.READPAGE(11, 11);
  ASSERT_EQ(g.FILAACTUAL, 1);
  g.VSCROLL(0, 0);
  EXPECT_EQ(g.RECNOFILA[1], 10);
  EXPECT_EQ(g.FILAACTUAL, 1) << "the keyboard keeps row 1";
  g.FILAACTUAL = 5;
  g.VSCROLL(0, 1);
  EXPECT_EQ(g.RECNOFILA[1], 9);
  EXPECT_EQ(g.FILAACTUAL, 5) << "the arrow keeps row 5";
  g.READPAGE(1, 5);
  g.VSCROLL(0, 1);
  EXPECT_EQ(g.RECNOFILA[1], 1);
  EXPECT_EQ(g.FILAACTUAL, 4) << "at the first record the arrow moves the row";
}

TEST_P(PaginaGrid, DownAndPagesMoveThePage) {
  ModeloGrid& g = monta(40, 10);
  g.FILAACTUAL = 10;
  g.VSCROLL(1, 0);
  EXPECT_EQ(g.RECNOFILA[1], 2);
  EXPECT_EQ(g.FILAACTUAL, 10);
  // Page Down moves by the ten rows of the window: 2, 12, 22, 32. From 32 only nine records are
  // left, so the current row drops from 10 to 9.
  g.VSCROLL(3, 0);
  EXPECT_EQ(g.RECNOFILA[1], 12);
  g.VSCROLL(3, 0);
  g.VSCROLL(3, 0);
  EXPECT_EQ(pagina(), desde(32, 40)) << "reaching the end after two rows, the page stays short";
  EXPECT_TRUE(g.SIFINAL);
  EXPECT_EQ(g.FILAACTUAL, 9);
  g.VSCROLL(2, 0);
  EXPECT_EQ(g.RECNOFILA[1], 22);
  g.TECLA(VK_HOME, false, true);
  EXPECT_EQ(g.RECNOFILA[1], 1);
}

TEST_P(PaginaGrid, RefreshThreeMovesTheHighlightOrRereadsAroundTheRecord) {
  ModeloGrid& g = monta(40, 10);
  g.FILAACTUAL = 2;
  servidor->GOTO(6);
  // Forgets the repaints made while setting up, so the list holds only those of the next REFRESH.
  vista.filasRepintadas.clear();
  // Record 6 is already on the page: the old and new rows are repainted and nothing scrolls.
  // Record 30 is not, so the page is read again from 30 - 5 = 25 to keep row 6.
  g.REFRESH(3);
  EXPECT_EQ(g.FILAACTUAL, 6);
  EXPECT_EQ(vista.filasRepintadas, (std::vector<int>{2, 6}));
  EXPECT_EQ(g.RECNOFILA[1], 1);
  servidor->GOTO(30);
  g.REFRESH(3);
  EXPECT_EQ(g.FILAACTUAL, 6);
  EXPECT_EQ(g.RECNOFILA[1], 25) << "30 on the current row's screen position";
}

// A row's text is cached when read. Neither REFRESH(3) nor paging away and back reads it again;
// REFRESH(1) does, and REFRESCACROW does so for the current row.
TEST_P(PaginaGrid, ACachedRowKeepsItsTextUntilRefreshOne) {
  ModeloGrid& g = monta(10, 5);
  servidor->GOTO(3);
  servidor->FIELDPUT(1, Value("CAMBIADO"));
  g.REFRESH(3);
  EXPECT_EQ(g.BUFFERVALOR(3, 1), Value("R3")) << "stale until told";
  g.VSCROLL(3, 0);
  g.VSCROLL(2, 0);
  EXPECT_EQ(g.BUFFERVALOR(3, 1), Value("R3")) << "paging back comes from the cache";
  servidor->GOTO(3);
  g.REFRESH(1);
  EXPECT_EQ(g.BUFFERVALOR(3, 1), Value("CAMBIADO"));
  EXPECT_EQ(g.FILAACTUAL, 3);
  servidor->GOTO(4);
  servidor->FIELDPUT(1, Value("OTRO"));
  // REFRESCACROW works on the current row, so both the server and FILAACTUAL are put on record 4
  // first.
  g.FILAACTUAL = 4;
  g.REFRESCACROW();
  EXPECT_EQ(g.BUFFERVALOR(4, 1), Value("OTRO"));
}

TEST_P(PaginaGrid, APageReadIsRefusedWhileAnotherRuns) {
  // Type 8 takes its value from the owner's callback, which therefore runs in the middle of a page
  // read. It has to be set before monta(), which does the reading.
  defs[0].TIPO = 8;
  int refusals = 0;
  propietario.columna = [&](const std::string&) {
    // A nested read would overwrite the page being filled. It is refused once for each of the
    // three records, and the outer read still completes.
    if (!grid->READPAGE(1, 0)) ++refusals;
    return Value("x");
  };
  ModeloGrid& g = monta(3, 10);
  EXPECT_EQ(refusals, 3);
  EXPECT_EQ(pagina(), desde(1, 3));
  g.SIPREPARADO = false;
  EXPECT_FALSE(g.READPAGE(2, 0)) << "nor while the columns are rebuilt or a paint runs";
  EXPECT_EQ(pagina(), desde(1, 3));
}

TEST_P(PaginaGrid, TheCacheReusesTheLeastRecentlyUsedSlotPastAnyNumberOfReads) {
  ModeloGrid& g = monta(600, 10);
  // More page reads than a 16-bit stamp can count; the pages just past
  // that count are where a wrapped stamp would hand out a slot in use.
  int malas = 0;
  for (int i = 0; i < 33000; ++i) {
    // 59 different pages, starting at 1, 11 and so on up to 581, come round in turn, so slots are
    // reused throughout. The page at 591 is left out and read for the first time after the loop.
    g.READPAGE(1 + (i % 59) * 10, 0);
    // Comparing cells is left to the last 300 reads, which straddle 32767, the largest signed
    // 16-bit number.
    if (i < 32700) continue;
    for (int f = 1; f <= g.FILASBUFFER; ++f)
      if (!(g.BUFFERVALOR(f, 1) == Value("R" + std::to_string(g.RECNOFILA[f])))) ++malas;
  }
  EXPECT_EQ(malas, 0) << "cells showing another record's text";
  g.READPAGE(591, 0);
  EXPECT_EQ(g.BUFFERVALOR(1, 1), Value("R591"));
}

// No record is current, so GETCURREC gives 0, and a scroll still ends in one full repaint instead
// of failing.
TEST_P(PaginaGrid, AnEmptyServerShowsAnEmptyPage) {
  ModeloGrid& g = monta(0, 10);
  EXPECT_EQ(g.FILASBUFFER, 0);
  EXPECT_EQ(g.FILASLEIDAS, 0);
  EXPECT_TRUE(g.SIFINAL);
  EXPECT_EQ(g.GETCURREC(), 0);
  const int antes = vista.repintesTotales;
  g.VSCROLL(1, 0);
  EXPECT_EQ(vista.repintesTotales, antes + 1);
}

TEST_P(PaginaGrid, TheScrollbarFollowsTheKeyPosition) {
  ModeloGrid& g = monta(50, 10);
  EXPECT_EQ(vista.barras, 1);
  EXPECT_EQ(vista.rango, 50);
  // For code 4 the second argument is the position of the thumb. With 50 keys it equals the key
  // number; longer tables are scaled, as the last test shows.
  g.VSCROLL(4, 30);
  EXPECT_EQ(g.GETCURREC(), 30);
  g.AJUSTASCROLL(g.FILAACTUAL);
  EXPECT_EQ(vista.posicion, 30);
  g.VSCROLL(4, 0);
  EXPECT_EQ(g.GETCURREC(), 1) << "below 1 counts as 1";
}

// Before a paint the current row is brought inside the page; "none" stays
// none only in a view that shows pages without a current row.
TEST_P(PaginaGrid, APaintMakesRowOneCurrentUnlessTheViewAllowsNone) {
  struct Caso {
    int filaAntes;
    bool sinFilaActual;
    int filaDespues;
  };
  // A row beyond the five filled ones comes down to 5 in either mode; sinFilaActual matters only
  // for 0 and below, which become 0 instead of 1.
  for (const Caso c : {Caso{0, false, 1}, Caso{-3, false, 1}, Caso{0, true, 0}, Caso{-3, true, 0},
                       Caso{9, true, 5}, Caso{9, false, 5}, Caso{4, true, 4}}) {
    ModeloGrid& g = monta(5, 10);
    ASSERT_EQ(g.FILASBUFFER, 5);
    g.SIPREGUNTACOLOR = true;
    g.sinFilaActual = c.sinFilaActual;
    g.FILAACTUAL = c.filaAntes;
    std::vector<bool> actuales;
    propietario.preguntaColor = [&](bool actual, COLORESFILA&) { actuales.push_back(actual); };
    // None of the cases expects row 3 as current, so a server still on 3 afterwards proves that it
    // was not moved.
    servidor->GOTO(3);
    g.ajustaFilaActual();
    // Runs over all ten screen rows, but the owner is asked about the five that hold a record; the
    // blank ones give no call.
    for (int f = 1; f <= g.ROWCOUNT; ++f) g.coloresFila(f);
    const std::string que = std::to_string(c.filaAntes) + (c.sinFilaActual ? " sin fila" : "");
    EXPECT_EQ(g.FILAACTUAL, c.filaDespues) << que;
    ASSERT_EQ(actuales.size(), 5u) << que;
    for (int f = 1; f <= 5; ++f) EXPECT_EQ(actuales[f - 1], f == c.filaDespues) << que << ", row " << f;
    EXPECT_EQ(servidor->RECNO(), c.filaDespues == 0 ? 3 : g.RECNOFILA[c.filaDespues])
        << que << ": only a current row moves the server";
  }
}

// Runs each TEST_P above once per kind of table and adds its name to the test's. GoogleTest
// accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Servidores, PaginaGrid,
                         ::testing::Values(Servidor{"DBSERVER", true}, Servidor{"JTABLA", false}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---- cases only a DBF table with orders can show

class PaginaDbf : public ::testing::Test {
 protected:
  // Settings are shared by the whole process, so they are put back before another test can see
  // them.
  void TearDown() override { resetSettings(); }
  testsupport::TempDir dir;
  PropietarioFalso propietario;
  VistaFalsa vista;
  COLUMNASDLV defs = definicionesBasicas();
};

TEST_F(PaginaDbf, AChangeOfOrderKeepsTheCurrentRecordOnItsRowWhenEnoughPrecedeIt) {
  auto s = tablaDbf(dir, "orden", 20, true);
  // Declared after the server and so destroyed before it, as the grid keeps using the pointer
  // given to SETUP.
  ModeloGrid g(propietario, vista);
  vista.grid = &g;
  g.SETUP(s.get(), defs, {}, 60, 2);
  s->GOTO(16);
  g.SETUPSIZE(18 + 18 * 10);
  g.FILAACTUAL = 3;
  // Puts 18 on row 3 of a page starting at 16, the place that has to survive the change of order.
  g.READPAGE(16, 18);
  ASSERT_EQ(g.FILAACTUAL, 3);
  s->SETORDER("CLAVE");  // 17..1, 18, 19, 20: 18 is third from the end
  s->GOTO(18);
  // A value that no key count can give, so the check at the end sees whether the range was written
  // again.
  vista.rango = -1;
  g.REFRESH();
  std::vector<long> filas;
  for (int f = 1; f <= g.FILASBUFFER; ++f) filas.push_back(g.RECNOFILA[f]);
  EXPECT_EQ(filas, (std::vector<long>{2, 1, 18, 19, 20})) << "the page starts two records before it";
  EXPECT_EQ(g.FILAACTUAL, 3);
  EXPECT_TRUE(g.SIFINAL);
  EXPECT_FALSE(g.SIPRINCIPIO);
  EXPECT_EQ(s->RECNO(), 18);
  EXPECT_EQ(vista.rango, -1) << "same key count: the range is not set again";
}

TEST_F(PaginaDbf, ADeletedRecordReachedByKeyPositionIsSkipped) {
  auto s = tablaDbf(dir, "borrado", 30);
  ModeloGrid g(propietario, vista);
  vista.grid = &g;
  g.SETUP(s.get(), defs, {}, 60, 2);
  g.SETUPSIZE(18 + 18 * 10);
  s->GOTO(15);
  static_cast<DBSERVER*>(s.get())->DELETE();
  // The thumb lands on deleted record 15, and the grid goes forward to 16 instead of showing it.
  g.VSCROLL(4, 15);
  EXPECT_EQ(g.GETCURREC(), 16);
}

// Above the limit the bar works in proportion: key 50000 of 100000 stands at 50000 * 32000 /
// 100000 = 16000. ULTIMOTOTAL keeps the real count, needed to turn a position back into a key.
TEST_F(PaginaDbf, AHundredThousandKeysAreScaledToThirtyTwoThousand) {
  auto s = tablaDbf(dir, "grande", 100000);
  ModeloGrid g(propietario, vista);
  vista.grid = &g;
  g.SETUP(s.get(), defs, {}, 60, 2);
  g.SETUPSIZE(18 + 18 * 10);
  EXPECT_EQ(vista.rango, 32000);
  EXPECT_EQ(g.ULTIMOTOTAL, 100000);
  s->GOTO(50000);
  g.REFRESH(3);
  g.AJUSTASCROLL(g.FILAACTUAL);
  EXPECT_EQ(vista.posicion, 16000);
  // Each position is worth 3.125 keys, so 2 gives 6.25, cut to 6. Position 1 would give 3, but it
  // leads to record 1, so that the top of the bar reaches the start of the table; 32000 reaches
  // the last key.
  const std::vector<std::pair<int, long>> gotas = {{16000, 50000}, {32000, 100000}, {1, 1}, {2, 6}};
  for (const auto& [pos, registro] : gotas) {
    g.VSCROLL(4, pos);
    EXPECT_EQ(g.GETCURREC(), registro) << "thumb dropped at " << pos;
  }
}

}  // namespace
