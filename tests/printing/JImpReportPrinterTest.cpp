// The list printer on the recording device: pagination, page lists,
// control rows, cells, totals, frame, titles and the left offset, at exact
// page-space places.

#include <gmock/gmock.h>

#include <algorithm>

#include "ImpresorasPaginasPrueba.h"
#include "core/Globals.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "printing/JImpReportPrinter.h"
#include "support/TempDir.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Not;
using namespace paginasprueba;

namespace {

class ListaTest : public ::testing::Test {
 protected:
  // Settings are put back after each test, so nothing a test changes there reaches the next one.
  ~ListaTest() override { resetSettings(); }

  // Runs one job over the rows (or the flow list given) and answers its result.
  ResultadoImpresion imprime(const std::vector<COLUMNAINFORME>& cols, const std::vector<Fila>& filas,
                             std::vector<TRAMOIMPRESION> tramos = {}, bool conLineas = false, bool marco = false) {
    std::size_t sumas = 0;
    // A column with campoTotal above 0 has its total stored in the table, so escribeDatos has to
    // be told how many total fields to create beside the cell fields.
    for (const auto& c : cols) sumas += c.campoTotal > 0;
    // The counter gives each job its own table file, so a test that prints several times does not
    // reopen or overwrite the table of its previous job.
    const std::string f = dir.file("datos" + std::to_string(++n_) + ".dbf");
    const auto flujo = escribeDatos(f, cols.size(), sumas, filas);
    // An empty list stands for the flow that escribeDatos worked out from the rows. A list given
    // by the caller replaces that flow, so its counts have to agree with the rows written.
    if (tramos.empty()) tramos = flujo;
    // A new device drops the pages of the previous job, so started() and texts() speak for the
    // last job alone. The settings in ajustes are not renewed and carry over to the next job of
    // the same test.
    dev = ui::RecordingPrintDevice(metricas());
    JSERVER tabla(f);
    JIMPREPORTPRINTER p(ajustes, dev, cols, tramos, tabla, conLineas, marco);
    const ResultadoImpresion r = p.START();
    // The printer ends with this call, so its page list and its flag are copied out first.
    hojas = p.hojas();
    sinLineas = p.sinLineas();
    tabla.CLOSE();
    return r;
  }
  std::vector<Fila> datos(int n, int desde = 1) {
    std::vector<Fila> v;
    for (int i = desde; i < desde + n; ++i) v.push_back(dato({"F" + std::to_string(i)}));
    return v;
  }
  // The first text of each printed page that starts with F (a data row).
  std::vector<std::string> primeras() {
    // A page without a data row adds nothing, so a position in the result is not necessarily a
    // page number.
    std::vector<std::string> r;
    for (std::size_t p = 0; p < dev.pages().size(); ++p)
      for (const auto& c : dev.texts(p))
        if (c.text[0] == 'F') {
          r.push_back(c.text);
          break;
        }
    return r;
  }
  bool hayTexto(std::size_t pagina, const std::string& t) {
    const auto v = dev.texts(pagina);
    return std::any_of(v.begin(), v.end(), [&](const auto& c) { return c.text == t; });
  }
  // Blanks around the text are ignored here, while hayTexto wants an exact match. The answer
  // points at one static copy that the next call overwrites, so it has to be read before texto is
  // called again. It is nullptr when the page has no such text.
  const ui::RecordingPrintDevice::Call* texto(std::size_t pagina, const std::string& t) {
    static ui::RecordingPrintDevice::Call c;
    for (const auto& x : dev.texts(pagina))
      if (AllTrim(x.text) == t) return &(c = x);
    return nullptr;
  }

  testsupport::TempDir dir;
  ui::ScriptedUi ui;
  AjustesImpresion ajustes;
  ui::RecordingPrintDevice dev;
  std::vector<HOJAIMPRESION> hojas;
  bool sinLineas = false;
  int n_ = 0;
  std::vector<COLUMNAINFORME> una{columna("Cab", "C", 5)};
};

// 20 lines a page, the records' row 7: headings on line 8, 8 record lines.
TEST_F(ListaTest, PagesOfTheFlowList) {
  struct Caso {
    const char* nombre;
    std::vector<TRAMOIMPRESION> tramos;
    std::vector<HOJAIMPRESION> hojas;
  };
  // Each expected page is a pair: table rows consumed, then lines used. LI takes a line and CA
  // does not, so 6 RG, LI, CA and one more RG give {9, 8}, and the other two RG make {2, 2}. SP
  // closes its page without using a line, and a second SP in a row leaves a page of {1, 0}.
  const std::vector<Caso> casos{
      {"RG 0", {{"RG", 0}}, {{0, 0}}},
      {"onto full pages", {{"RG", 20}}, {{8, 8}, {8, 8}, {4, 4}}},
      {"remainder 0", {{"RG", 16}}, {{8, 8}, {8, 8}}},
      {"SP last", {{"RG", 3}, {"SP", 1}}, {{4, 3}}},
      {"SP twice", {{"RG", 2}, {"SP", 1}, {"SP", 1}, {"RG", 1}}, {{3, 2}, {1, 0}, {1, 1}}},
      {"LI and CA", {{"RG", 6}, {"LI", 1}, {"CA", 1}, {"RG", 3}}, {{9, 8}, {2, 2}}},
  };
  for (const Caso& c : casos) {
    long registros = 0;
    // Only RG entries stand for several rows. A control entry is one row of the table whatever its
    // count says.
    for (const auto& t : c.tramos) registros += t.codigo == "RG" ? t.cuenta : 1;
    imprime(una, datos(static_cast<int>(registros)), c.tramos);
    EXPECT_EQ(hojas, c.hojas) << c.nombre;
  }
}

TEST_F(ListaTest, AnEmptyFlowPrintsTitlesHeadingsAndAnEmptyFrame) {
  EXPECT_EQ(imprime(una, {}), ResultadoImpresion::Impreso);
  ASSERT_EQ(dev.pages().size(), 1u);
  EXPECT_TRUE(hayTexto(0, "Cab"));
  // The lower heading rule and the bottom rule coincide.
  const auto l = dev.lines(0);
  EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const auto& c) { return c.at.y == 500 - 8 * 25 && c.at.y == c.to.y; }), 2);
}

TEST_F(ListaTest, PageListsPrintTheirPagesOnceInPageOrder) {
  ajustes.SICOMPROBARPAGINAS = true;
  ajustes.PAGINAINICIO = 3;
  for (const std::vector<int>& lista : {std::vector<int>{2, 4}, std::vector<int>{4, 2, 2}}) {
    ajustes.AQUEPAGINAS = lista;
    // 40 rows at 8 a page make 5 pages. The list names pages of the job, counted from 1, while the
    // printed number starts at PAGINAINICIO: page 2 shows 3 + 2 - 1 = 4 and begins with F9, and
    // the total shown is 3 + 5 - 1 = 7. The repeated and unordered list gives the same output.
    EXPECT_EQ(imprime(una, datos(40)), ResultadoImpresion::Impreso);
    EXPECT_THAT(primeras(), ElementsAre("F9", "F25"));
    EXPECT_TRUE(hayTexto(0, "Hoja 4/7"));
    EXPECT_TRUE(hayTexto(1, "Hoja 6/7"));
  }
  ajustes.AQUEPAGINAS = {9};
  EXPECT_EQ(imprime(una, datos(40)), ResultadoImpresion::NadaImpreso);
  EXPECT_FALSE(dev.started());
}

TEST_F(ListaTest, AHeadingChangeHoldsFromItsPageOnAndOnlyInItsJob) {
  // The control row takes no line, so page 1 holds it and eight rows, and page 2 the remaining
  // two.
  std::vector<Fila> filas{control("CA001Nuevo\r\n")};
  for (const Fila& f : datos(10)) filas.push_back(f);
  imprime(una, filas);
  EXPECT_TRUE(hayTexto(0, "Nuevo"));
  EXPECT_TRUE(hayTexto(1, "Nuevo"));
  EXPECT_FALSE(hayTexto(1, "Cab"));
  // The next job starts from the run's headings again.
  imprime(una, datos(3));
  EXPECT_TRUE(hayTexto(0, "Cab"));
  EXPECT_EQ(una[0].cabecera, "Cab");
  // On a skipped page the change never happens.
  ajustes.SICOMPROBARPAGINAS = true;
  // The change stands on page 1, which this list skips, so page 2 comes out with the run's own
  // heading.
  ajustes.AQUEPAGINAS = {2};
  imprime(una, filas);
  ASSERT_EQ(dev.pages().size(), 1u);
  EXPECT_TRUE(hayTexto(0, "Cab"));
}

TEST_F(ListaTest, LineRowsAndHighlightedRows) {
  imprime(una, {dato({"F1"}, "NE000\r\n"), control("LI999\r\n"), dato({"F2"}), control("LI000\r\n"), dato({"F3"})});
  EXPECT_EQ(texto(0, "F1")->at.y, y(9));
  EXPECT_TRUE(texto(0, "F1")->font.bold);
  EXPECT_EQ(texto(0, "F2")->at.y, y(11));
  EXPECT_FALSE(texto(0, "F2")->font.bold);
  EXPECT_EQ(texto(0, "F3")->at.y, y(13));
  // Only the 0 draws: solid, width 2, through the middle of line 12.
  const int medio = (500 - 11 * 25 + 500 - 12 * 25) / 2;
  const auto l = dev.lines(0);
  EXPECT_EQ(std::count_if(l.begin(), l.end(), [&](const auto& c) { return c.at.y == medio; }), 1);
  EXPECT_THAT(l, Contains(testing::Field(&ui::RecordingPrintDevice::Call::pen, ui::PrintPen{std::nullopt, 0, 2})));
}

TEST_F(ListaTest, CellsAreCutButNumbersBecomeStars) {
  const std::vector<COLUMNAINFORME> cols{columna("Texto", "C", 5), columna("Num", "N", 4, "D")};
  imprime(cols, {dato({"ABCDEFGH", "123456"}), dato({"W", "1234"})});
  // Letter width 21, half gap 10: column 1 at 11 (105 wide), column 2 at
  // 137 (48 wide); table 196 wide, centred.
  const int izq = (4800 - 196) / 2;
  EXPECT_EQ(texto(0, "ABCDE")->at.x, izq + 11);
  // Six digits at 12 need 72 units and the column has 48, so the number is replaced as a whole
  // instead of losing digits. The four stars are 40 wide and end at the column's right edge. 1234
  // fills the 48 exactly and is kept.
  EXPECT_EQ(texto(0, "****")->at.x, izq + 137 + 48 - 40);
  EXPECT_EQ(texto(0, "1234")->at.x, izq + 137);
  EXPECT_EQ(texto(0, "1234")->at.y, y(10));
}

TEST_F(ListaTest, AOneCharacterTextIsNeverRemoved) {
  // The column is 0 wide, so cutting to the width alone would leave nothing.
  imprime({columna("", "C", 0)}, {dato({"W"})});
  EXPECT_TRUE(hayTexto(0, "W"));
}

TEST_F(ListaTest, PageTotalsUnderEachFrameNoneOnAControlOnlyPage) {
  const std::vector<COLUMNAINFORME> cols{columna("Texto", "C", 5), columna("Importe", "N", 8, "D", 3)};
  std::vector<Fila> filas;
  // The total field of row i holds i, so the totals expected below tell which row was used: page 1
  // ends with row 8 and prints 8,00, not the 36 that adding its rows would give.
  for (int i = 1; i <= 10; ++i) filas.push_back(dato({"F" + std::to_string(i), "1,00"}, {}, {static_cast<double>(i)}));
  filas.push_back(control("SP000\r\n"));
  filas.push_back(control("CA001Otra\r\n"));
  filas.push_back(control("SP000\r\n"));
  filas.push_back(dato({"F11", "1,00"}, {}, {11}));
  imprime(cols, filas);
  ASSERT_EQ(hojas.size(), 4u);
  // Below page 1's frame (8 lines): the total after its last row.
  EXPECT_EQ(texto(0, "8,00")->at.y, y(8 + 8 + 1));
  EXPECT_EQ(texto(1, "10,00")->at.y, y(8 + 2 + 1));
  const auto p3 = dev.texts(2);
  EXPECT_TRUE(std::none_of(p3.begin(), p3.end(), [](const auto& c) { return c.text.find(',') != std::string::npos; }));
  EXPECT_EQ(texto(3, "11,00")->at.y, y(8 + 1 + 1));
  // A heading wider than its numeric column is cut, as a text.
  EXPECT_TRUE(hayTexto(0, "Impo"));
}

TEST_F(ListaTest, AFullFrameReachesTheBottomOfTheRecordArea) {
  const std::vector<COLUMNAINFORME> cols{columna("Texto", "C", 5), columna("Importe", "N", 8, "D", 3)};
  imprime(cols, {dato({"F1", "2,00"}, {}, {5})}, {}, true, true);
  EXPECT_EQ(texto(0, "5,00")->at.y, y(8 + 8 + 1));
  const auto l = dev.lines(0);
  const int fondo = 500 - 16 * 25;
  // Verticals from the top of the headings to the bottom; row rules between.
  EXPECT_EQ(std::count_if(l.begin(), l.end(), [&](const auto& c) { return c.at.x == c.to.x && c.to.y == fondo; }), 3);
  EXPECT_EQ(std::count_if(l.begin(), l.end(), [&](const auto& c) { return c.at.y == c.to.y && c.pen.width == 1; }), 7);
}

TEST_F(ListaTest, TitlesByTheirPositions) {
  ajustes.CTITULOGENERAL = "Uno;Dos";
  ajustes.CTITULOTRABAJO = "Trabajo";
  ajustes.PAGINAINICIO = 5;
  ajustes.FECHA = Date::fromYmd(2026, 12, 15);
  ajustes.APOSICIONES[2] = {'I', 'F', 1, 10};
  std::vector<Fila> filas = datos(17);
  imprime(una, filas);
  ASSERT_EQ(dev.pages().size(), 3u);
  // Letters 20, blank 6, digits 12, "/" 10.
  EXPECT_EQ(texto(0, "Uno")->at.x, (4800 - 60) / 2);
  EXPECT_EQ(texto(0, "Uno")->at.y, y(2));
  EXPECT_EQ(texto(0, "Dos")->at.x, (4800 - 60) / 2);
  EXPECT_EQ(texto(0, "Dos")->at.y, y(2) - (18 + 3));
  EXPECT_EQ(texto(0, "Trabajo")->at.y, y(5));
  // "Hoja 5/7" is 80 + 6 + 12 + 10 + 12 = 120 wide and ends 5 units before the right edge. 17 rows
  // make 3 pages, numbered 5 to 7.
  EXPECT_EQ(texto(0, "Hoja 5/7")->at.x, 4800 - 120 - 5);
  EXPECT_EQ(texto(0, "Hoja 5/7")->at.y, y(3));
  EXPECT_TRUE(hayTexto(2, "Hoja 7/7"));
  // The date, from the bottom: the last line, 10 + 5 from the left.
  const auto p1 = dev.texts(0);
  EXPECT_TRUE(std::any_of(p1.begin(), p1.end(), [](const auto& c) { return c.at == ui::PrintPoint{15, y(20)}; }));
}

TEST_F(ListaTest, TheTableByTheRecordsPosition) {
  const std::vector<COLUMNAINFORME> cols{columna("Texto", "C", 5), columna("Num", "N", 6)};
  struct Caso {
    char horizontal;
    int izquierda;
  };
  // Column 2 is 6 digits (72) wide: table 11 + 105 + 21 + 72 + 21 - 10 = 220.
  for (const Caso& c : {Caso{'I', 15}, Caso{'C', (4800 - 220) / 2}, Caso{'D', 4800 - 220 - 15}, Caso{'X', 0}}) {
    // The last value shifts the table from the left or right edge by 10 + 5 units. A centred table
    // ignores it, and an unknown letter puts the table at 0.
    ajustes.APOSICIONES[4] = {c.horizontal, 'P', 7, 10};
    imprime(cols, {dato({"F1", "12"})});
    EXPECT_EQ(texto(0, "F1")->at.x, c.izquierda + 11) << c.horizontal;
    EXPECT_EQ(texto(0, "12")->at.x, c.izquierda + 137) << c.horizontal;
  }
}

TEST_F(ListaTest, RecordsLeavingNoLinePrintNothing) {
  // Row 7 leaves 8 record lines and each row further down takes one away, so row 14 leaves a
  // single line, which spreads 3 rows over 3 pages, and row 15 leaves none.
  ajustes.APOSICIONES[4] = {'C', 'P', 15, 0};
  EXPECT_EQ(imprime(una, datos(3)), ResultadoImpresion::NadaImpreso);
  EXPECT_TRUE(sinLineas);
  EXPECT_FALSE(dev.started());
  ajustes.APOSICIONES[4] = {'C', 'P', 14, 0};
  EXPECT_EQ(imprime(una, datos(3)), ResultadoImpresion::Impreso);
  EXPECT_FALSE(sinLineas);
  EXPECT_EQ(hojas.size(), 3u);
}

}  // namespace
