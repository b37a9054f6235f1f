// The screen-layout registry over a shared folder made by code, with fake
// windows and grids and the scripted presenter's fixed screen metrics
// (1024 × 768, work area 1024 × 740).
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/DatosVideo.h"
#include "core/JServer.h"
#include "core/PosVentana.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/Path.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/DrivenChild.h"
#include "support/KilledAt.h"
#include "support/producto/ProductoPrueba.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

namespace {

// A window that is where it is told to be, and counts its repaints.
struct VentanaFalsa : ui::Window {
  explicit VentanaFalsa(ui::Rect r = {}, ui::Window* d = nullptr) : rect(r), dueno(d) {}
  ui::Rect frameRect() const override { return rect; }
  void setFrameRect(const ui::Rect& r) override {
    // Each call counts, even with an unchanged rectangle, so a test can tell "never placed" from
    // "placed where it already was".
    rect = r;
    ++colocada;
  }
  ui::Window* owner() const override { return dueno; }
  ui::Rect rect;
  ui::Window* dueno;
  int colocada = 0;
};

// Feeds AGREGAGRID without a real grid: the tests set the visible columns, the row count and the
// reference width directly.
struct GridFalso : GRIDVIDEO {
  std::vector<COLUMNAVISIBLE> columnas;
  int filas = 0;
  int referencia = 70;
  std::vector<COLUMNAVISIBLE> ACOLUMNAS() const override { return columnas; }
  int ROWCOUNT() const override { return filas; }
  int TAM10X() const override { return referencia; }
};

// Every test gets its own shared folder from producto. The scripted screen outlives whatever
// registry the test body opens.
class DatosVideoTest : public ::testing::Test {
 protected:
  std::string video() const { return producto.comun() + "Video"; }
  // Each call is a fresh start over the same folder, so a second call in one test sees just what
  // the first one left on disk.
  std::unique_ptr<DATOSVIDEO> abre() { return std::make_unique<DATOSVIDEO>(video()); }

  // The table's rows as the file holds them.
  std::vector<FILAVIDEO> leeTabla() {
    // Reads through a table handle of its own, not the registry, so the result is what was really
    // saved. Text comes back as stored, with the padding of the character field.
    JSERVER t(video() + ".dbf");
    std::vector<FILAVIDEO> filas;
    for (t.GOTOP(); !t.EOF_(); t.SKIP())
      filas.push_back({t.FIELDGET("SECUENCIA").toText(), static_cast<int>(t.FIELDGET("X").toNumber()),
                       static_cast<int>(t.FIELDGET("Y").toNumber()),
                       static_cast<int>(t.FIELDGET("NUMREGS").toNumber()), t.FIELDGET("CAMPOS").toText()});
    t.CLOSE();
    return filas;
  }

  testsupport::ProductoPrueba producto;
  ui::ScriptedUi pantalla;
};

// The path is the codes joined in threes: "E05" then "123" gives "E05123", and a pop cuts the last
// three characters. A short number is padded in the path only, so "7" is "007" there while the
// current code stays "7". After a later pop the code reads "007", as it then comes from the path.
// Popping an empty path leaves it empty.
TEST_F(DatosVideoTest, PushAndPopKeepPathAndCurrentCode) {
  auto v = abre();
  struct Paso {
    const char* empuja;  // null: pop
    const char* secuencia;
    const char* pantalla;
  };
  const Paso pasos[] = {
      {"E05", "E05", "E05"}, {"123", "E05123", "123"}, {nullptr, "E05", "E05"},
      {nullptr, "", ""},     {nullptr, "", ""},        {"7", "007", "7"},
      {"E05", "007E05", "E05"}, {nullptr, "007", "007"},
  };
  for (const Paso& p : pasos) {
    if (p.empuja)
      v->PUSHSECUENCIA(p.empuja);
    else
      v->POPSECUENCIA();
    EXPECT_EQ(v->SECUENCIAACTUAL(), p.secuencia) << (p.empuja ? p.empuja : "pop");
    EXPECT_EQ(v->PANTALLAACTUAL(), p.pantalla) << (p.empuja ? p.empuja : "pop");
  }
}

TEST_F(DatosVideoTest, MetricsComeFromThePresenterAtCreation) {
  ui::ScreenMetrics m{1280, 1024, 1280, 990, 4, 5, 17, 18, 22, 21};
  pantalla.screen(m);
  auto v = abre();
  // The screen changes after the registry exists; metrics read live instead of kept from creation
  // would fail the comparison below.
  pantalla.screen({});
  EXPECT_EQ(std::vector<int>({v->MAXX, v->MAXY, v->MAXCLX, v->MAXCLY, v->BORDEX, v->BORDEY, v->VSCROLLX,
                              v->VSCROLLY, v->CABECERAY, v->CABECERAX}),
            std::vector<int>({1280, 1024, 1280, 990, 4, 5, 17, 18, 22, 21}));
}

TEST_F(DatosVideoTest, WithoutARowWindowsTakeTheirDefaults) {
  auto v = abre();
  v->PUSHSECUENCIA("E05");
  VentanaFalsa dialogo({10, 20, 300, 200});
  v->SITUAORIGEN(dialogo);
  EXPECT_EQ(dialogo.colocada, 0);
  // With no row for the path, the caller's own default comes back.
  EXPECT_EQ(v->NUMREGS(12), 12);
  EXPECT_THAT(v->LISTACAMPOS(), IsEmpty());
  // Zero means that no row was found.
  EXPECT_EQ(v->BUSCASECUENCIA(), 0u);
  VentanaFalsa lista;
  v->COLOCAWINDOW(lista, 400, 301);
  // Centred in the 1024 × 740 work area: (1024 − 400) / 2 = 312 and (740 − 301) / 2 = 219.5, cut
  // to 219.
  EXPECT_EQ(lista.rect, (ui::Rect{312, 219, 400, 301}));
}

TEST_F(DatosVideoTest, ADialogIsPlacedWhereItWasRecordedKeepingItsSize) {
  auto v = abre();
  v->PUSHSECUENCIA("E05");
  v->AGREGAVENTANA(VentanaFalsa({40, 60, 500, 400}));
  EXPECT_TRUE(v->SIMODIFICADO());
  VentanaFalsa dialogo({0, 0, 300, 200});
  v->SITUAORIGEN(dialogo);
  EXPECT_EQ(dialogo.rect, (ui::Rect{40, 60, 300, 200}));
  EXPECT_EQ(dialogo.colocada, 1);
  // A recorded row wins over the default even when its count is 0, as it is for a dialog.
  EXPECT_EQ(v->NUMREGS(12), 0);
  VentanaFalsa lista;
  v->COLOCAWINDOW(lista, 400, 301);
  // Only the corner 40, 60 comes from the row; the size is the one passed by the caller, not the
  // recorded 500 × 400.
  EXPECT_EQ(lista.rect, (ui::Rect{40, 60, 400, 301}));
}

// Rows are keyed by the whole path, not by the last code, so E05 reached from E01 and from E02
// keeps two positions.
TEST_F(DatosVideoTest, OneDialogFromTwoPlacesHasTwoRows) {
  auto v = abre();
  for (const char* desde : {"E01", "E02"}) {
    v->PUSHSECUENCIA(desde);
    v->PUSHSECUENCIA("E05");
    // The third character of the outer code picks the left edge: 10 for E01, 20 for E02.
    v->AGREGAVENTANA(VentanaFalsa({desde[2] == '1' ? 10 : 20, 0, 100, 100}));
    v->POPSECUENCIA();
    v->POPSECUENCIA();
  }
  ASSERT_EQ(v->AVIDEO().size(), 2u);
  EXPECT_EQ(v->AVIDEO()[0].secuencia, "E01E05");
  EXPECT_EQ(v->AVIDEO()[0].x, 10);
  EXPECT_EQ(v->AVIDEO()[1].secuencia, "E02E05");
  EXPECT_EQ(v->AVIDEO()[1].x, 20);
}

// The row keeps −20 as recorded; the limit is applied on reading. SITUAORIGEN and COLOCAWINDOW
// raise it to 0, while COLOCASHELL uses it unchanged.
TEST_F(DatosVideoTest, ANegativeStoredLeftIsZeroButForTheMainWindow) {
  auto v = abre();
  v->PUSHSECUENCIA("PRI");
  v->AGREGASHELL(VentanaFalsa({-20, 30, 640, 480}));
  // The main window's row holds its size in the field where a grid's row holds its columns.
  EXPECT_EQ(v->AVIDEO()[0].campos, "640·480");
  VentanaFalsa a, b, c;
  v->SITUAORIGEN(a);
  EXPECT_EQ(a.rect.left, 0);
  v->COLOCAWINDOW(b, 200, 100);
  EXPECT_EQ(b.rect, (ui::Rect{0, 30, 200, 100}));
  v->COLOCASHELL(c);
  EXPECT_EQ(c.rect, (ui::Rect{-20, 30, 640, 480}));
}

TEST_F(DatosVideoTest, MainWindowNeedsTwoPositiveSizes) {
  auto v = abre();
  v->PUSHSECUENCIA("PRI");
  for (const char* campos : {"", "640", "0·480", "640·-1", "abc·480"}) {
    // The path does not change, so each AGREGA takes the place of the row before it, and
    // COLOCASHELL sees one bad size at a time.
    v->AGREGA(VentanaFalsa({5, 5, 1, 1}), 0, campos);
    VentanaFalsa w({1, 2, 3, 4});
    v->COLOCASHELL(w);
    // A bad size stops the whole placement: the valid corner 5, 5 is not applied either.
    EXPECT_EQ(w.colocada, 0) << campos;
  }
  // A third piece after two good sizes does no harm.
  v->AGREGA(VentanaFalsa({5, 6, 1, 1}), 0, "640·480·x");
  VentanaFalsa w;
  v->COLOCASHELL(w);
  EXPECT_EQ(w.rect, (ui::Rect{5, 6, 640, 480}));
}

// Both limits, −999 and 9999, are four characters wide. The cases take each limit and the first
// value beyond it.
TEST_F(DatosVideoTest, PositionsAreLimitedForTheTable) {
  const std::pair<int, int> casos[] = {{-1000, -999}, {-999, -999}, {0, 0}, {9999, 9999}, {10000, 9999}};
  for (auto [n, esperado] : casos) EXPECT_EQ(DATOSVIDEO::TAMMAXIMOXY(n), esperado) << n;
}

TEST_F(DatosVideoTest, AGridRecordsItsColumnsAgainstTheReferenceWidth) {
  auto v = abre();
  v->PUSHSECUENCIA("015");
  GridFalso grid;
  grid.columnas = {{"CUENTA", 100}, {"TEXTO", 140}};
  grid.filas = 15;
  v->AGREGAGRID(VentanaFalsa({1, 2, 3, 4}), grid);
  // The number after the last dot is a remainder, not a decimal part. Against a reference of 70,
  // 100 × 10 = 14 × 70 + 20 gives "14.20", and 140 × 10 = 20 × 70 + 0 gives "20.0".
  EXPECT_EQ(v->AVIDEO()[0], (FILAVIDEO{"015", 1, 2, 15, "CUENTA·14.20\r\nTEXTO·20.0\r\n"}));
  EXPECT_THAT(v->LISTACAMPOS(), ElementsAre(Pair("CUENTA", "14.20"), Pair("TEXTO", "20.0")));
  EXPECT_EQ(v->NUMREGS(12), 15);
  // A dialog recorded on the same path takes the row and drops its columns.
  v->AGREGAVENTANA(VentanaFalsa({7, 8, 9, 9}));
  // The same path means the same row: the new corner replaces the old one, and the count and
  // columns of the grid are gone.
  EXPECT_EQ(v->AVIDEO()[0], (FILAVIDEO{"015", 7, 8, 0, ""}));
  EXPECT_EQ(v->AVIDEO().size(), 1u);
}

// A reference of 0 would be a division by zero, so no column is written, yet the row and its count
// of 9 are still recorded.
TEST_F(DatosVideoTest, AGridWithoutReferenceWidthRecordsNoColumns) {
  auto v = abre();
  v->PUSHSECUENCIA("015");
  GridFalso grid;
  grid.columnas = {{"CUENTA", 100}};
  grid.referencia = 0;
  grid.filas = 9;
  v->AGREGAGRID(VentanaFalsa(), grid);
  EXPECT_EQ(v->AVIDEO()[0].campos, "");
  EXPECT_EQ(v->NUMREGS(12), 9);
}

TEST_F(DatosVideoTest, StoredColumnsSkipLinesThatAreNoColumn) {
  auto v = abre();
  v->PUSHSECUENCIA("015");
  // AGREGA stores the text as given, which lets the test feed lines that AGREGAGRID would not
  // write. Dropped are a plain 0, a line without a middle dot, one with three pieces, those with
  // an empty or blank name, and one without a width. "0.5" stays, so a zero before the dot is
  // allowed; trailing blanks of a name are cut, and the last line needs no line end.
  v->AGREGA(VentanaFalsa(), 10,
            "CUENTA·14.20\r\nCERO·0\r\nSINPUNTO\r\nDOS·1·2\r\n·3.1\r\n   ·3.1\r\n\r\nTEXTO  ·0.5\r\nNADA·\r\n"
            "FECHA·7.3");
  EXPECT_THAT(v->LISTACAMPOS(),
              ElementsAre(Pair("CUENTA", "14.20"), Pair("TEXTO", "0.5"), Pair("FECHA", "7.3")));
}

// Placement centres on the owner first and then pulls the result into the work area. For the third
// case, 900 + (200 − 200) / 2 = 900 would end at 1100, so left becomes 1024 − 200 = 824, and top
// becomes 740 − 100 = 640. In the second, 100 + (600 − 1200) / 2 = −200 is raised to 0.
TEST_F(DatosVideoTest, CentredOverTheOwnerAndKeptInTheWorkArea) {
  auto v = abre();
  VentanaFalsa dueno({100, 100, 600, 400});
  struct Caso {
    ui::Rect dueno;
    int ancho, alto;
    ui::Rect esperado;
  };
  const Caso casos[] = {
      {{100, 100, 600, 400}, 200, 100, {300, 250, 200, 100}},
      {{100, 100, 600, 400}, 1200, 100, {0, 250, 1200, 100}},  // wider than the work area
      {{900, 700, 200, 100}, 200, 100, {824, 640, 200, 100}},  // pushed back inside
      {{0, 0, 100, 100}, 300, 300, {0, 0, 300, 300}},          // never left of the owner's screen
  };
  for (const Caso& c : casos) {
    dueno.rect = c.dueno;
    VentanaFalsa w({}, &dueno);
    v->CENTRAWINDOW(w, c.ancho, c.alto);
    EXPECT_EQ(w.rect, c.esperado) << c.ancho;
  }
  // Without an owner the work area takes its place: (1024 − 400) / 2 = 312 and (740 − 300) / 2 =
  // 220.
  VentanaFalsa sinDueno;
  v->CENTRAWINDOW(sinDueno, 400, 300);
  EXPECT_EQ(sinDueno.rect, (ui::Rect{312, 220, 400, 300}));
}

TEST_F(DatosVideoTest, PlacingChangesTheCallersArray) {
  VentanaFalsa w;
  // The const fixes the handle, not the elements, which PONPOSWINDOW can still write. Positions
  // count from 1: left, top, width, height.
  const Array pos{-5, -7, 100, 50};
  PONPOSWINDOW(w, pos);
  // The corrected corner is written back, so a caller that keeps the array afterwards holds 0, 0
  // and not −5, −7.
  EXPECT_EQ(pos.at(1).toNumber(), 0);
  EXPECT_EQ(pos.at(2).toNumber(), 0);
  EXPECT_EQ(w.rect, (ui::Rect{0, 0, 100, 50}));
  const Array leido = MIRAPOSWINDOW(w);
  EXPECT_EQ(rectDePosicion(leido), w.rect);
}

TEST_F(DatosVideoTest, AMissingTableIsCreatedWithTheFiveFields) {
  auto v = abre();
  EXPECT_EQ(v->FICHEROVIDEO(), video() + ".dbf");
  ASSERT_TRUE(os::exists(v->FICHEROVIDEO()));
  JSERVER t(v->FICHEROVIDEO());
  std::vector<std::string> campos;
  // Field numbers start at 1 and include FCOUNT itself.
  for (int i = 1; i <= t.FCOUNT(); ++i) campos.push_back(t.FIELDNAME(i));
  EXPECT_THAT(campos, ElementsAre("SECUENCIA", "X", "Y", "NUMREGS", "CAMPOS"));
  EXPECT_EQ(t.RECCOUNT(), 0);
}

// The old table is not converted: its E05 record is lost, and an empty table with the new fields
// takes its place.
TEST_F(DatosVideoTest, AnOlderTableWithoutXIsReplacedAtStart) {
  DBSERVER::DBCREATE(video() + ".dbf", std::vector<FieldDef>{{"SECUENCIA", 'C', 60, 0}, {"CAMPOS", 'M', 10, 0}});
  {
    JSERVER t(video() + ".dbf");
    t.APPEND();
    t.FIELDPUT("SECUENCIA", Value("E05"));
    t.CLOSE();
  }
  auto v = abre();
  EXPECT_THAT(v->AVIDEO(), IsEmpty());
  // Replacing the table is not a change of layout, so nothing is pending for a save.
  EXPECT_FALSE(v->SIMODIFICADO());
  JSERVER t(video() + ".dbf");
  EXPECT_GT(t.FIELDPOS("X"), 0);
  EXPECT_EQ(t.RECCOUNT(), 0);
}

// A file that cannot be opened is not ours to replace: the run goes on
// without layouts and leaves the file as it found it.
TEST_F(DatosVideoTest, ATableThatCannotBeOpenedLeavesNoRowsAndStaysAsItWas) {
  // Does nothing in the pause made around opening a table, so the failing opens below cost no
  // time. The nullptr further down takes this hook out again.
  ponPausaApertura([](int) {});
  {
    std::ofstream(os::native(video() + ".dbf"), std::ios::binary) << "esto no es una tabla";
  }
  auto v = abre();
  EXPECT_THAT(v->AVIDEO(), IsEmpty());
  v->PUSHSECUENCIA("E05");
  v->AGREGAVENTANA(VentanaFalsa({1, 2, 3, 4}));
  v->GRABAR();
  // The change still counts as unsaved, because GRABAR could not write it.
  EXPECT_TRUE(v->SIMODIFICADO());
  ponPausaApertura(nullptr);
  std::ifstream f(os::native(video() + ".dbf"), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(f)), {}), "esto no es una tabla");
}

// Follows rows from memory to disk and back, including the two losses on the way: positions
// outside the limits and paths longer than the field.
TEST_F(DatosVideoTest, SavedRowsAreReadAtTheNextStart) {
  std::string largo;
  // Twenty-one codes of three characters, E10 to E30, make a path of 63, three more than the 60 of
  // the SECUENCIA field.
  for (int i = 0; i < 21; ++i) largo += "E" + std::to_string(10 + i);
  {
    auto v = abre();
    v->PUSHSECUENCIA("E05");
    v->AGREGAVENTANA(VentanaFalsa({12000, -1500, 10, 10}));
    // Back to the empty path, so that the long one does not begin with E05.
    v->POPSECUENCIA();
    for (int i = 0; i < 21; ++i) v->PUSHSECUENCIA("E" + std::to_string(10 + i));
    ASSERT_EQ(v->SECUENCIAACTUAL(), largo);
    v->AGREGA(VentanaFalsa({5, 6, 1, 1}), 20, "CUENTA·14.20\r\n");
    EXPECT_EQ(v->NUMREGS(0), 20);  // 63 characters work in memory
    v->GRABAR();
    EXPECT_FALSE(v->SIMODIFICADO());
  }
  // On disk the short path is padded to 60 and the long one cut to 60; 12000 and −1500 were
  // brought to 9999 and −999.
  EXPECT_THAT(leeTabla(), ElementsAre(FILAVIDEO{PadR("E05", 60), 9999, -999, 0, ""},
                                      FILAVIDEO{largo.substr(0, 60), 5, 6, 20, "CUENTA·14.20\r\n"}));
  // The middle dot is byte 0xB7 in the memo file, as the product's ANSI.
  std::ifstream fpt(os::native(os::resolve(video() + ".fpt")), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(fpt)), {});
  // The literal is split after \xB7 because a hex escape would otherwise swallow the digits of
  // 14.20.
  EXPECT_NE(bytes.find("CUENTA\xB7" "14.20\r\n"), std::string::npos);

  auto v = abre();
  ASSERT_EQ(v->AVIDEO().size(), 2u);
  // Loading drops the padding, so the path compares equal to a pushed "E05" again.
  EXPECT_EQ(v->AVIDEO()[0], (FILAVIDEO{"E05", 9999, -999, 0, ""}));
  for (int i = 0; i < 21; ++i) v->PUSHSECUENCIA("E" + std::to_string(10 + i));
  EXPECT_EQ(v->NUMREGS(7), 7);  // the cut path matches no longer
}

TEST_F(DatosVideoTest, ZapEmptiesRowsAndTableAndLeavesNothingToSave) {
  {
    auto v = abre();
    v->PUSHSECUENCIA("E05");
    v->AGREGAVENTANA(VentanaFalsa({1, 1, 1, 1}));
    v->GRABAR();
  }
  // A second start, so that ZAP works on rows loaded from the table and not on ones just recorded.
  auto v = abre();
  v->ZAP();
  EXPECT_THAT(v->AVIDEO(), IsEmpty());
  EXPECT_THAT(leeTabla(), IsEmpty());
  v->GRABAR();  // ZAP leaves nothing to save
  EXPECT_THAT(leeTabla(), IsEmpty());
}

// Emptied while another program has the table open (its memo file, here):
// the rows go from memory only, and the files stay as they were.
TEST_F(DatosVideoTest, ZapLeavesATableInUseAsItWas) {
  {
    auto v = abre();
    v->PUSHSECUENCIA("E05");
    v->AGREGA(VentanaFalsa({5, 6, 1, 1}), 20, "CUENTA·14.20\r\n");
    v->GRABAR();
  }
  // Takes both files byte by byte, so any rewrite of their contents shows, even one that leaves
  // the rows alike.
  const auto ficheros = [&] {
    std::vector<std::string> v;
    for (const char* ext : {".dbf", ".fpt"}) {
      std::ifstream in(os::native(os::resolve(video() + ext)), std::ios::binary);
      v.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return v;
  };
  const std::vector<std::string> antes = ficheros();
  auto v = abre();
  const std::string memos = os::resolve(video() + ".fpt");
  // The lock is held by another process, as a second program would hold it. It lives as long as
  // the descriptor, so the child keeps answering 'o' in a loop instead of returning.
  testsupport::Driven otro([&](testsupport::Driven& d) {
    const int fd = ::open(memos.c_str(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    while (d.command() == 'o') d.answer(ok ? 0 : 1);
  });
  // The answer also orders the two processes: ZAP runs only once the lock is known to be held.
  ASSERT_EQ(otro.ask('o'), 0);
  v->ZAP();
  EXPECT_THAT(v->AVIDEO(), IsEmpty());
  EXPECT_EQ(ficheros(), antes);
  // Just the table and its memo file: no work copy stays behind under that name.
  EXPECT_EQ(os::listDir(producto.comun(), "Video.*").size(), 2u);
}

}  // namespace

// The first start, killed at each of its steps in the shared folder, never
// leaves tables that the next start cannot use: an unfinished one that the
// next open undoes is made again there, not a run later.
TEST_F(DatosVideoTest, AFirstStartKilledAtAnyStepLeavesTablesTheNextStartUses) {
  ponPausaApertura([](int) {});
  const std::string comun = producto.comun();
  // One start makes both tables, so a kill can fall in either or between them.
  const std::string tablas[] = {video() + ".dbf", comun + "VideoTrad.dbf"};
  // Memo files go too; a leftover one would make the next round something other than a first
  // start.
  const auto borra = [&] {
    for (const std::string& t : tablas) {
      os::removeFile(t);
      os::removeFile(os::changeExtension(t, ".fpt"));
    }
  };
  const auto nombres = [&] {
    std::vector<std::string> v;
    for (const os::DirEntry& e : os::listDir(comun)) v.push_back(e.name);
    return v;
  };
  borra();
  abre();
  // The folder after an undisturbed start is the model: every later round must end with the same
  // names, no more and no fewer.
  const std::vector<std::string> entero = nombres();
  // By where a path leads: work folders are reached through the descriptor
  // their job holds.
  const auto enComun = [&](const std::string& p) { return os::shownPath(p).rfind(comun, 0) == 0; };
  // Round n ends the start at its nth step in the folder. The rounds stop when a start runs to its
  // end unharmed, so the number of steps need not be known here.
  for (int paso = 1;; ++paso) {
    ASSERT_LT(paso, 500) << "the start never ends";
    borra();
    testsupport::KilledAt muerte(testsupport::KilledAt::Step::Any, paso, enComun);
    const bool muerto = testsupport::killedIn(muerte, [&] { abre(); });
    // The next start, in this process, has to repair or remake whatever the killed one left.
    auto v = abre();
    EXPECT_EQ(nombres(), entero) << "killed at step " << paso;
    for (const std::string& t : tablas) {
      EXPECT_NO_THROW(JSERVER(t).CLOSE()) << t << ", killed at step " << paso;
    }
    // Tested after the checks, so the round in which nothing was killed is checked as well.
    if (!muerto) break;
  }
  ponPausaApertura(nullptr);
}
