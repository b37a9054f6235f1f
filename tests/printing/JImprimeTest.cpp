/*
 * Runs the page-order print engine against owners that answer prepared lists of records, and
 * checks what reached a recording device. START asks the owner for one list per page until a list
 * holds a kind 4 record, and turns the records into texts, lines and pictures on a grid of rows
 * and columns. Places are in device units with y growing upwards, so the expected values count
 * from the bottom row. Pictures have to be read into the engine before START, because records name
 * them by number and the job releases them at its end.
 */
#include "printing/JImprime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "BmpPrueba.h"
#include "controls/BibliotecaImagen.h"
#include "core/Globals.h"
#include "platform/ui/RecordingPrintDevice.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/TempDir.h"

using ::testing::ElementsAre;
using Dispositivo = ui::RecordingPrintDevice;
using ui::PrintPoint;

namespace {

// An owner that answers the pages it was given, then empty pages for ever.
class Propietario : public PropietarioImpresion {
 public:
  // The prepared lists are handed out in order, one per call. If none of them holds the kind 4
  // record, the engine goes on asking and gets cadaPagina, which is an empty list unless the test
  // sets it.
  explicit Propietario(std::vector<Array> paginas = {}) : paginas_(std::move(paginas)) {}
  Array ordenesPagina(const std::string& selector) override {
    // One entry per call, so the size of selectores is also the number of pages the engine asked
    // for.
    selectores.push_back(selector);
    if (llamadas_ < paginas_.size()) return paginas_[llamadas_++];
    ++llamadas_;
    return cadaPagina;
  }
  std::vector<std::string> selectores;
  Array cadaPagina;

 private:
  std::vector<Array> paginas_;
  std::size_t llamadas_ = 0;
};

// A kind 1 record: text, row, column, width in cells, alignment and font. Rows and columns count
// from 1 at the top left, and an empty font value leaves the engine's own font in use.
Array texto(const std::string& t, double fila, double col, double ancho, double al, Value espec = Value()) {
  return Array{1, t, fila, col, ancho, al, espec};
}
// Kind 4 marks the page it is on as the last of the job.
Array fin() { return Array{4}; }
// cara is either a face name or a number; a number selects a stock font.
Array espec(Value cara, double puntos, bool n = false, bool c = false, bool s = false) {
  return Array{cara, puntos, n, c, s};
}

// The default device: a "Z" 20 wide and 18 high gives the text point 10
// units right of and 3 units above a cell's bottom-left corner.
struct Motor {
  // The engine works on the owner and the device given here, so both are declared before jimprime
  // and outlive it. For the same reason unaPagina returns its Motor by pointer and does not move
  // it.
  explicit Motor(std::vector<Array> paginas, ui::PrintSize area = {4800, 6000}, double filas = 60,
                 double columnas = 80)
      : propietario(std::move(paginas)) {
    dispositivo.metrics().area = area;
    jimprime = std::make_unique<JIMPRIME>(propietario, "prueba", dispositivo, Value(), filas, columnas);
  }
  ResultadoImpresion imprime() { return jimprime->START(); }
  Propietario propietario;
  Dispositivo dispositivo;
  std::unique_ptr<JIMPRIME> jimprime;
};

std::vector<std::string> textos(const Dispositivo& d, std::size_t pagina = 0) {
  std::vector<std::string> v;
  for (const auto& c : d.texts(pagina)) v.push_back(c.text);
  return v;
}

// --- the grid --------------------------------------------------------------

TEST(JImprimeRejilla, CellsComeFromTheFirstPageAndRowsCountFromTheTop) {
  struct Caso {
    ui::PrintSize area;
    double filas, columnas;
    std::uint32_t alto, ancho;
    int bordeSuperiorFila1;
  };
  // Cell sizes are whole units and the remainder stays at the top of the page. 1000 over 7 rows
  // gives 142, so the top of row 1 is at 7 * 142 = 994 and 6 units above it are unused. The bottom
  // of the last row is 0, and the text of row 1 stands at 994 - 142 + 3 = 855.
  for (const Caso& c : {Caso{{4800, 3000}, 60, 80, 50, 60, 3000}, Caso{{700, 1000}, 7, 7, 142, 100, 994}}) {
    Motor m({Array{texto("Z", 1, 1, 1, 2), fin()}}, c.area, c.filas, c.columnas);
    EXPECT_EQ(m.imprime(), ResultadoImpresion::Impreso);
    EXPECT_EQ(m.jimprime->NALTOCELDA(), c.alto);
    EXPECT_EQ(m.jimprime->NANCHOCELDA(), c.ancho);
    EXPECT_EQ(m.jimprime->Y(1, 1), c.bordeSuperiorFila1);
    EXPECT_EQ(m.jimprime->Y(c.filas, 3), 0);
    EXPECT_EQ(m.jimprime->NDESPTEXTOY(), 3u);
    EXPECT_EQ(m.jimprime->NDESPTEXTOX(), 10u);
    EXPECT_THAT(m.dispositivo.texts(0)[0].at, (PrintPoint{10, c.bordeSuperiorFila1 - int(c.alto) + 3}));
  }
}

TEST(JImprimeRejilla, ASecondPageOfAnotherSizeKeepsTheFirstCellsAndHalfRowsFallBetween) {
  Motor m({Array{texto("A", 2, 3, 1, 2)}, Array{texto("B", 2.5, 3, 1, 2), fin()}}, {4800, 3000});
  m.propietario.cadaPagina = Array{};
  // The device's area changes once the first page is printed.
  struct Cambia : PropietarioImpresion {
    Propietario* dentro;
    Dispositivo* d;
    Array ordenesPagina(const std::string& s) override {
      Array a = dentro->ordenesPagina(s);
      // The new area is already in place when the first list is returned, yet page 1 is still laid
      // out on cells of 50 by 60. The cell size is therefore taken before the owner is asked, and
      // changing that order would break this test.
      d->metrics().area = {1000, 1000};
      return a;
    }
  } cambia;
  cambia.dentro = &m.propietario;
  cambia.d = &m.dispositivo;
  // A second engine on the same device, with the wrapper as its owner; the engine inside m is not
  // started.
  JIMPRIME j(cambia, "prueba", m.dispositivo, Value(), 60, 80);
  EXPECT_EQ(j.START(), ResultadoImpresion::Impreso);
  ASSERT_EQ(m.dispositivo.pages().size(), 2u);
  EXPECT_EQ(m.dispositivo.texts(0)[0].at, (PrintPoint{120 + 10, 50 * 58 + 3}));
  // The bottom edge of row 2.5 is (60 - 2.5) * 50 = 2875, halfway between those of rows 2 and 3.
  // Column 3 starts at 2 * 60 = 120.
  EXPECT_EQ(m.dispositivo.texts(1)[0].at, (PrintPoint{120 + 10, 50 * 57 + 25 + 3}));
  EXPECT_EQ(j.NALTOCELDA(), 50u);
}

// Rows or columns below 1 would divide by zero: the engine is not valid.
TEST(JImprimeRejilla, RowsOrColumnsBelowOneMakeTheEngineInvalid) {
  // 0.5 is refused as well, so a fraction is not rounded up to one row. 1e300 is the opposite end:
  // a count far beyond what a page can be divided into is refused too.
  for (auto [f, c] : std::vector<std::pair<double, double>>{{0, 80}, {60, 0}, {0.5, 10}, {-3, 10}, {10, 1e300}}) {
    Motor m({Array{texto("A", 1, 1, 1, 2), fin()}}, {4800, 3000}, f, c);
    EXPECT_FALSE(m.jimprime->ISVALID()) << f << " x " << c;
    EXPECT_EQ(m.imprime(), ResultadoImpresion::Fallido);
    EXPECT_FALSE(m.dispositivo.started());
  }
  // One row and one column, the whole page as a single cell, is the smallest grid accepted.
  Motor uno({Array{texto("A", 1, 1, 1, 2), fin()}}, {4800, 3000}, 1, 1);
  EXPECT_TRUE(uno.jimprime->ISVALID());
  EXPECT_EQ(uno.imprime(), ResultadoImpresion::Impreso);
}

TEST(JImprimeRejilla, APrinterThatCannotBeOpenedIsNotValid) {
  Propietario p;
  Dispositivo d;
  d.metrics().openable = false;
  // The engine is asked after its device was marked as not openable, and START then answers
  // Fallido without printing.
  JIMPRIME j(p, "prueba", d, Value(), 60, 80);
  EXPECT_FALSE(j.ISVALID());
  EXPECT_EQ(j.START(), ResultadoImpresion::Fallido);
}

// --- the page loop and the orders --------------------------------------------

TEST(JImprimeOrdenes, UnknownKindsAreSkippedAndTheLastPageOrderEndsThePageItIsOn) {
  // The kind 4 record does not cut its list short: B follows it and is still printed. It only
  // keeps the engine from asking for another page, so C is not reached and the owner is called
  // once.
  Motor m({Array{texto("A", 1, 1, 5, 2), Array{0}, Array{7, "x"}, fin(), texto("B", 2, 1, 5, 2)},
           Array{texto("C", 1, 1, 5, 2)}});
  EXPECT_EQ(m.imprime(), ResultadoImpresion::Impreso);
  ASSERT_EQ(m.dispositivo.pages().size(), 1u);
  EXPECT_THAT(textos(m.dispositivo), ElementsAre("A", "B"));
  // This is the selector used when METODOORDENES has not been called.
  EXPECT_THAT(m.propietario.selectores, ElementsAre("ORDENESIMPRESION"));
  EXPECT_TRUE(m.dispositivo.ended());
}

// Records that are short or carry text where numbers belong are skipped; the
// engine never reads past a record.
TEST(JImprimeOrdenes, ShortOrIllTypedRecordsAreSkipped) {
  // Each record breaks one condition and its text names which. Values are not converted: "5" is no
  // width, "1" is no kind, and 1.5 is not truncated to kind 1. The kind 6 record lacks its line
  // budget. The good text at the end shows that the engine carries on after all of them.
  const Array malos{Array{1, "corto", 1},
                    Array{1, "fila", "uno", 1, 5, 2, Value()},
                    Array{1, "columna", 1, Value(), 5, 2, Value()},
                    Array{1, "ancho", 1, 1, "5", 2, Value()},
                    Array{1, 3.0, 1, 1, 5, 2, Value()},
                    Array{2, 1, 1, 1},
                    Array{3, 1, 1, 1},
                    Array{3, 1, 1, "x", 5, Value(), 0, 1},
                    Array{5, "I"},
                    Array{6, "bloque", 1, 1, 5, 2, Value()},
                    Array{"1", "tipo texto", 1, 1, 5, 2, Value()},
                    Array{},
                    Value("no es un registro"),
                    Array{1.5, "tipo partido", 1, 1, 5, 2, Value()},
                    texto("bueno", 1, 1, 5, 2),
                    fin()};
  Motor m({malos});
  EXPECT_EQ(m.imprime(), ResultadoImpresion::Impreso);
  EXPECT_THAT(textos(m.dispositivo), ElementsAre("bueno"));
  EXPECT_TRUE(m.dispositivo.lines(0).empty());
}

TEST(JImprimeOrdenes, AnEmptyListMidJobIsABlankPage) {
  Motor m({Array{texto("A", 1, 1, 5, 2)}, Array{}, Array{texto("C", 1, 1, 5, 2), fin()}});
  m.jimprime->METODOORDENES("LISTADO");
  EXPECT_EQ(m.imprime(), ResultadoImpresion::Impreso);
  ASSERT_EQ(m.dispositivo.pages().size(), 3u);
  EXPECT_TRUE(m.dispositivo.pages()[1].empty());
  EXPECT_THAT(m.propietario.selectores, ElementsAre("LISTADO", "LISTADO", "LISTADO"));
}

// A blank page that ends the job would eject a blank sheet.
TEST(JImprimeOrdenes, ABlankLastPageIsNotEmittedAndABlankJobSendsNothing) {
  {
    // The second list holds only the end of the job, so its page is dropped.
    Motor m({Array{texto("A", 1, 1, 5, 2)}, Array{fin()}});
    EXPECT_EQ(m.imprime(), ResultadoImpresion::Impreso);
    EXPECT_EQ(m.dispositivo.pages().size(), 1u);
  }
  {
    // Here the blank page 2 does not end the job and is kept; only page 3, blank and last, is
    // dropped.
    Motor m({Array{texto("A", 1, 1, 5, 2)}, Array{}, Array{fin()}});
    EXPECT_EQ(m.imprime(), ResultadoImpresion::Impreso);
    EXPECT_EQ(m.dispositivo.pages().size(), 2u);
  }
  {
    // A text of blanks counts as nothing printed. The device is not started until there is
    // something to print, so this job has neither a start nor an end.
    Motor m({Array{}, Array{texto("   ", 1, 1, 5, 2)}, Array{fin()}});
    EXPECT_EQ(m.imprime(), ResultadoImpresion::NadaImpreso);
    EXPECT_FALSE(m.dispositivo.started());
    EXPECT_FALSE(m.dispositivo.ended());
  }
}

// An owner that never ends its job is stopped rather than asked for ever.
TEST(JImprimeOrdenes, AJobOfMoreThanTenThousandPagesIsAborted) {
  ui::ScriptedUi ui;
  Motor m({});
  m.propietario.cadaPagina = Array{texto("A", 1, 1, 5, 2)};
  EXPECT_EQ(m.imprime(), ResultadoImpresion::Detenido);
  // Exactly 10,000 calls: the job stops before page 10,001 is asked for.
  EXPECT_EQ(m.propietario.selectores.size(), 10000u);
  EXPECT_TRUE(m.dispositivo.aborted());
  EXPECT_FALSE(m.dispositivo.ended());
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("El trabajo de impresión se ha detenido: más de 10.000 páginas"));
}

TEST(JImprimeOrdenes, TenThousandPagesAreStillAJob) {
  Propietario p;
  Dispositivo d;
  struct Diez : PropietarioImpresion {
    int n = 0;
    Array ordenesPagina(const std::string&) override {
      ++n;
      // The first 9,999 pages are blank and still count once a text follows, unlike in a job that
      // is blank throughout. The last one ends the job exactly on the limit, so it is a normal end
      // and not a stop.
      return n == 10000 ? Array{texto("fin", 1, 1, 5, 2), fin()} : Array{};
    }
  } diez;
  JIMPRIME j(diez, "prueba", d, Value(), 60, 80);
  EXPECT_EQ(j.START(), ResultadoImpresion::Impreso);
  EXPECT_EQ(d.pages().size(), 10000u);
}

// --- text --------------------------------------------------------------------

// One page on cells 100 x 100 (80 x 60 on 8000 x 6000); letters 20 wide,
// blanks 6, dots 5, digits 12; the text point of a cell is 10 right of and 3
// above its bottom-left corner.
std::unique_ptr<Motor> unaPagina(Array ordenes, std::map<char32_t, int> anchos = {}) {
  // The end record is added here, so callers list only the orders under test.
  ordenes.add(fin());
  auto m = std::make_unique<Motor>(std::vector<Array>{ordenes}, ui::PrintSize{8000, 6000});
  // Character widths have to be in place before the job runs, because cutting, aligning and
  // wrapping all measure with them.
  m->dispositivo.metrics().widths = std::move(anchos);
  m->imprime();
  return m;
}
int xTexto(int columna) { return 100 * (columna - 1) + 10; }
// For example, row 2 gives 100 * 58 + 3 = 5803, and column 3 in xTexto gives 210.
int yTexto(int fila) { return 100 * (60 - fila) + 3; }

TEST(JImprimeTexto, TextsAreCutToTheirBoxButKeepOneCharacter) {
  // 0.65 of a cell is 65 units: three letters take 60 and a fourth would need 80. The box of 10
  // units is narrower than one letter, and A is printed all the same.
  auto m = unaPagina(Array{texto("ABCDEFGH", 1, 1, 0.65, 2), texto("ABC", 2, 1, 0.1, 2), texto("  ", 3, 1, 1, 2)});
  EXPECT_THAT(textos(m->dispositivo), ElementsAre("ABC", "A"));
}

TEST(JImprimeTexto, FourAlignmentsInTheirBox) {
  struct Caso {
    const char* texto;
    double alineacion;
    std::vector<std::pair<std::string, int>> piezas;  // text and x from the text point
  };
  // The box is 200 units and AB takes 40, so it starts at 160 to the right and at 80 centred. 1 is
  // right, 2 left, 3 centred and 4 justified; an unknown value such as 9 counts as left. In "A B
  // C" the 128 spare units give 64 to each gap, so B starts at 20 + 6 + 64 = 90 and C at 180.
  const std::vector<Caso> casos = {
      {"AB", 1, {{"AB", 160}}},
      {"AB   ", 1, {{"AB", 160}}},  // trailing blanks never count
      {"AB", 2, {{"AB", 0}}},
      {"AB", 9, {{"AB", 0}}},
      {"AB", 3, {{"AB", 80}}},
      {"AB", 4, {{"AB", 0}}},                      // one word: unchanged
      {"AB CD", 4, {{"AB ", 0}, {"CD", 160}}},    // stretched to the edge
      {"A B C", 4, {{"A ", 0}, {"B ", 90}, {"C", 180}}},  // 128 over two gaps
      {"ABCDEFGHIJKL", 1, {{"ABCDEFGHIJ", 0}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    auto m = unaPagina(Array{texto(c.texto, 1, 1, 2, c.alineacion)});
    const auto t = m->dispositivo.texts(0);
    ASSERT_EQ(t.size(), c.piezas.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
      EXPECT_EQ(t[i].text, c.piezas[i].first);
      EXPECT_EQ(t[i].at, (PrintPoint{xTexto(1) + c.piezas[i].second, yTexto(1)}));
    }
  }
}

TEST(JImprimeTexto, DotLeadersCarryTheAmountToTheRightEdge) {
  auto m = unaPagina(Array{texto("Total .... 123", 1, 1, 4, 4)});
  const auto t = m->dispositivo.texts(0);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].text, "Total ");
  // The four dots are replaced by as many as fit. Of 400 units, "Total " takes 106, the amount 36
  // and the blank after the dots 6. The remaining 252 hold 50 dots of 5 units.
  EXPECT_EQ(t[1].text, std::string(50, '.') + " ");
  EXPECT_EQ(t[2].text, "123");
  const int fin = t[2].at.x + 36;
  EXPECT_LE(fin, xTexto(1) + 400);
  // What is left over has to be less than one dot, or another dot would have fitted.
  EXPECT_GT(fin, xTexto(1) + 400 - 5);
}

TEST(JImprimeTexto, WordsOfALine) {
  struct Caso {
    const char* texto;
    std::vector<std::string> palabras;
  };
  // Leading blanks stay with the first word. After it each blank separates, so two together give
  // an empty word between them and a trailing one gives an empty word at the end. A text of blanks
  // alone has no words.
  for (const Caso& c : std::vector<Caso>{{"", {}},
                                         {"   ", {}},
                                         {"a b", {"a", "b"}},
                                         {"  a b", {"  a", "b"}},
                                         {"a  b", {"a", "", "b"}},
                                         {"a b ", {"a", "b", ""}}}) {
    EXPECT_EQ(JIMPRIME::DIVPALABRAS(c.texto), c.palabras) << '"' << c.texto << '"';
  }
}

TEST(JImprimeTexto, BlocksWrapWordsWithinTheirBudget) {
  // Lines of a block are 103 units apart, 3 more than the cell height.
  const int paso = 103;
  struct Caso {
    const char* nombre;
    std::string texto;
    double alineacion;
    double presupuesto;
    std::vector<std::pair<std::string, int>> lineas;  // text and line number from 0
  };
  std::string siete;
  // Two words and their blank take 166 of the 200 units and a third does not fit, so 14 words need
  // 7 lines.
  for (int i = 0; i < 14; ++i) siete += (i ? " " : "") + std::string("AAAA");
  // The budget is the highest number of lines. With 1 or 0 the text is not wrapped but cut like a
  // single text: "AAAA BBBB C" takes 192 units and the next letter would need 212. A word too wide
  // for a line is broken at ten letters and continues on the next.
  const std::vector<Caso> casos = {
      {"wrap", "AAAA BBBB CCCC", 2, 10, {{"AAAA BBBB", 0}, {"CCCC", 1}}},
      {"budget 5 of 7 lines", siete, 2, 5,
       {{"AAAA AAAA", 0}, {"AAAA AAAA", 1}, {"AAAA AAAA", 2}, {"AAAA AAAA", 3}, {"AAAA AAAA", 4}}},
      {"empty paragraph takes a line", "A\r\n\r\nB", 2, 10, {{"A", 0}, {"B", 2}}},
      {"word wider than the line", "ABCDEFGHIJKL", 2, 10, {{"ABCDEFGHIJ", 0}, {"KL", 1}}},
      {"a character wider than the line", "!\r\nB", 2, 10, {{"B", 1}}},
      {"tab is eight blanks", "A\tB", 2, 10, {{"A        B", 0}}},
      {"budget 1 is one cut line", "AAAA BBBB CCCC", 2, 1, {{"AAAA BBBB C", 0}}},
      {"budget 0 too", "AAAA BBBB CCCC", 2, 0, {{"AAAA BBBB C", 0}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // "!" is made 300 wide, more than the 200 of the box. It cannot be printed, but its paragraph
    // still takes a line, so B stands on the second one.
    auto m = unaPagina(Array{Array{6, c.texto, 1, 1, 2, c.alineacion, Value(), c.presupuesto}}, {{U'!', 300}});
    const auto t = m->dispositivo.texts(0);
    ASSERT_EQ(t.size(), c.lineas.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
      EXPECT_EQ(t[i].text, c.lineas[i].first);
      EXPECT_EQ(t[i].at.y, yTexto(1) - paso * c.lineas[i].second);
    }
  }
}

TEST(JImprimeTexto, AJustifiedParagraphLeavesItsLastLineLeftUnlessItLeadsDots) {
  // The box is 150 units. "AA BB CC" takes 132, and the 18 spare give 9 to each gap, so the words
  // start at 0, 55 and 110. "DD EE" is the last line and stays in one piece. In the second block
  // the last line leads dots and is filled: 150 - 12 - 6 = 132 holds 26 dots, and the 1 starts at
  // 138 to end on the edge.
  auto m = unaPagina(Array{Array{6, "AA BB CC DD EE", 1, 1, 1.5, 4, Value(), 10},
                           Array{6, "AA BB CC .... 1", 10, 1, 1.5, 4, Value(), 10}});
  std::vector<std::pair<std::string, int>> vistos;
  for (const auto& c : m->dispositivo.texts(0)) vistos.emplace_back(c.text, c.at.x - xTexto(1));
  EXPECT_THAT(vistos, ElementsAre(std::pair<std::string, int>{"AA ", 0}, std::pair<std::string, int>{"BB ", 55},
                                  std::pair<std::string, int>{"CC", 110}, std::pair<std::string, int>{"DD EE", 0},
                                  std::pair<std::string, int>{"AA ", 0},
                                  std::pair<std::string, int>{"BB ", 55}, std::pair<std::string, int>{"CC", 110},
                                  std::pair<std::string, int>{std::string(26, '.') + " ", 0},
                                  std::pair<std::string, int>{"1", 138}));
}

TEST(JImprimeTexto, ABlockStopsAtTheBottomOfThePage) {
  std::string largo;
  for (int i = 0; i < 400; ++i) largo += "AAAA ";
  // The text would fill 200 lines and the budget allows 1000, so only the page stops it: the lines
  // stand at 203 and 100, and a third would be at -3.
  auto m = unaPagina(Array{Array{6, largo, 58, 1, 2, 2, Value(), 1000}});
  const auto t = m->dispositivo.texts(0);
  ASSERT_FALSE(t.empty());
  EXPECT_GE(t.back().at.y, 0);
  EXPECT_EQ(t.size(), 2u);  // rows 58 and one pitch lower; the next would fall below 0
}

// --- fonts --------------------------------------------------------------------

TEST(JImprimeFuentes, EqualSpecsShareAFontAndAnyDifferenceMakesANewOne) {
  // Font 1 is the engine's own, and an empty spec such as G's goes back to it. A, C, D, E and F
  // add fonts 2 to 6, while B and H find theirs already there. The comparison is on the spec as
  // written: "arial" differs from "Arial", and stock font 5 with 10 points is another entry than
  // with 0.
  auto m = unaPagina(Array{texto("A", 1, 1, 5, 2, espec("Arial", 10)),
                           texto("B", 2, 1, 5, 2, espec("Arial", 10)),
                           texto("C", 3, 1, 5, 2, espec("Arial", 10, false, false, true)),
                           texto("D", 4, 1, 5, 2, espec(5, 0)),
                           texto("E", 5, 1, 5, 2, espec(5, 10)),
                           texto("F", 6, 1, 5, 2, espec("arial", 10)),
                           texto("G", 7, 1, 5, 2, Array{}),
                           texto("H", 8, 1, 5, 2, espec(5, 0))});
  const JIMPRIME& j = *m->jimprime;
  ASSERT_EQ(j.fuentesEnCache(), 6u);
  // 10 * 600 / 72 is 83.3, cut to 83. The stock number is -1 for a font chosen by its face.
  EXPECT_EQ(j.fuente(2), (ui::PrintFont{-1, "Arial", -83, false, false, false}));  // 10 points at 600 dpi
  EXPECT_EQ(j.fuente(3), (ui::PrintFont{-1, "Arial", -83, false, false, true}));
  EXPECT_EQ(j.fuente(4).stock, 5);
  EXPECT_EQ(j.fuente(5).stock, 5);
  EXPECT_EQ(j.fuente(6).face, "arial");
  const auto t = m->dispositivo.texts(0);
  EXPECT_EQ(t[1].font, j.fuente(2));
  EXPECT_EQ(t[6].font, j.fuente(1));
  EXPECT_EQ(t[7].font, j.fuente(4));
  // The printer's font changes only when an order needs another one:
  // font 1 for the grid, then A, C, D, E, F, G, H (B keeps A's).
  EXPECT_EQ(m->dispositivo.fontSelections(), 8);
}

// --- lines, the layout grid and pictures -----------------------------------------

TEST(JImprimeLineas, ALineRecordRunsBetweenCellCorners) {
  // The ends are bottom-left cell corners: row 5 is at 100 * (60 - 5) = 5500, and column 81, one
  // past the last, is the right edge at 8000. An empty colour stays unset in the pen, and the last
  // two values are its style and width.
  auto m = unaPagina(Array{Array{3, 5, 1, 5, 81, Value(), 2, 3}, Array{3, 1, 2, 60, 2, 255, 0, 1}});
  const auto l = m->dispositivo.lines(0);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].at, (PrintPoint{0, 5500}));
  EXPECT_EQ(l[0].to, (PrintPoint{8000, 5500}));
  EXPECT_EQ(l[0].pen, (ui::PrintPen{std::nullopt, 2, 3}));
  EXPECT_EQ(l[1].at, (PrintPoint{100, 5900}));
  EXPECT_EQ(l[1].to, (PrintPoint{100, 0}));
  EXPECT_EQ(l[1].pen.colour, 255u);
}

TEST(JImprimeLineas, TheLayoutGridDrawsEveryRuleAndNumbersRowsAndColumns) {
  auto m = unaPagina(Array{Array{5, "I", "A"}});
  const auto l = m->dispositivo.lines(0);
  int horizontales = 0, verticales = 0;
  for (const auto& c : l) {
    EXPECT_EQ(c.pen, (ui::PrintPen{std::nullopt, 1, 1}));
    if (c.at.y == c.to.y) ++horizontales;
    if (c.at.x == c.to.x) ++verticales;
  }
  // 60 rows and 80 columns need one rule more than cells, to close the far side.
  EXPECT_EQ(horizontales, 61);
  EXPECT_EQ(verticales, 81);
  std::map<std::pair<int, int>, std::string> en;
  // Texts at the same point are joined, so a digit printed twice would show up as a doubled
  // string.
  for (const auto& c : m->dispositivo.texts(0)) en[{c.at.x, c.at.y}] += c.text;
  // Columns 3 to 9 have one digit each, and 67 of those from 10 to 78 have two, as 40 and 41 are
  // left out. Rows 3 to 9 have one, and 47 of those from 10 to 58 have two, without 30 and 31. The
  // size is checked before the lookups below, because reading a missing key with [] would add it.
  EXPECT_EQ(en.size(), 7u + 67 * 2 + 7 + 47 * 2);
  EXPECT_EQ(en[std::make_pair(xTexto(12), yTexto(1))], "1");   // column 12: tens in row 1
  EXPECT_EQ(en[std::make_pair(xTexto(12), yTexto(2))], "2");   // units in row 2
  EXPECT_EQ(en[std::make_pair(xTexto(3), yTexto(2))], "3");
  EXPECT_EQ(en.count(std::make_pair(xTexto(3), yTexto(1))), 0u);  // no tens below 10
  EXPECT_EQ(en.count(std::make_pair(xTexto(40), yTexto(2))), 0u);
  EXPECT_EQ(en.count(std::make_pair(xTexto(41), yTexto(2))), 0u);
  EXPECT_EQ(en.count(std::make_pair(xTexto(79), yTexto(2))), 0u);
  EXPECT_EQ(en[std::make_pair(xTexto(78), yTexto(2))], "8");
  EXPECT_EQ(en[std::make_pair(xTexto(1), yTexto(45))], "4");   // row 45: tens in column 1
  EXPECT_EQ(en[std::make_pair(xTexto(2), yTexto(45))], "5");   // units in column 2
  EXPECT_EQ(en.count(std::make_pair(xTexto(2), yTexto(30))), 0u);
  EXPECT_EQ(en.count(std::make_pair(xTexto(2), yTexto(31))), 0u);
  EXPECT_EQ(en[std::make_pair(xTexto(2), yTexto(58))], "8");
  EXPECT_EQ(en.count(std::make_pair(xTexto(2), yTexto(59))), 0u);
}

TEST(JImprimeLineas, RowNumbersThreeTimesWithICD) {
  auto m = unaPagina(Array{Array{5, "ICD", "", 0}});
  // Each of the three letters brings a full set of row numbers, 101 texts. The empty second string
  // means no column numbers, and the 0 after it is a colour that was given, not an unset one.
  EXPECT_EQ(m->dispositivo.texts(0).size(), 3u * (7 + 47 * 2));
  EXPECT_EQ(m->dispositivo.lines(0)[0].pen.colour, 0u);
}

TEST(JImprimeGraficos, PicturesCoverTheirCellsAndAreReleasedAfterTheJob) {
  testsupport::TempDir dir;
  const std::string ruta =
      dir.write("logo.bmp", bmpprueba::escribe(bmpprueba::Bmp{40, 24, 1, 1, false, {}, {0xFF0000}, 0, 0}));
  dir.write("logo.jpg", "JFIF");
  // The fields are picture number, row, column, height in rows and width in columns. Numbers 0 and
  // 3 belong to no loaded picture, so those two records are skipped and 2 pictures are expected.
  Propietario p({Array{Array{2, 1, 12, 1, 4, 10}, Array{2, 2, 3, 5, 0, 0}, Array{2, 0, 12, 1, 4, 10},
                       Array{2, 3, 12, 1, 4, 10}, fin()}});
  Dispositivo d;
  d.metrics().area = {8000, 6000};
  JIMPRIME j(p, "prueba", d, Value(), 60, 80);
  EXPECT_EQ(j.LEEGRAFICO(ruta), 1);
  // Reading the same file again gives a new number; pictures are not shared by path. A file that
  // cannot be read gives 0 and uses up no number.
  EXPECT_EQ(j.LEEGRAFICO(ruta), 2);
  EXPECT_EQ(j.LEEGRAFICO(dir.file("logo.jpg")), 0);  // no image library
  EXPECT_EQ(j.LEEGRAFICO(dir.file("falta.bmp")), 0);
  EXPECT_EQ(j.START(), ResultadoImpresion::Impreso);
  std::vector<ui::RecordingPrintDevice::Call> dibujos;
  for (const auto& c : d.pages()[0])
    if (c.kind == Dispositivo::Kind::Picture) dibujos.push_back(c);
  ASSERT_EQ(dibujos.size(), 2u);
  EXPECT_EQ(dibujos[0].at, (PrintPoint{0, 100 * (60 - 8)}));  // rows 9 to 12
  EXPECT_EQ(dibujos[0].width, 1000);
  EXPECT_EQ(dibujos[0].height, 400);
  EXPECT_EQ(dibujos[1].at, (PrintPoint{400, 100 * (60 - 3)}));  // natural size, hanging from row 3's bottom edge
  EXPECT_EQ(dibujos[1].width, 0);
  // The numbers are worth nothing after the job, so a further START would need its pictures read
  // again.
  EXPECT_EQ(j.graficos(), 0u);
}

// An image library that reads anything and writes one fixed BMP.
class BibliotecaPrueba : public BibliotecaImagen {
 public:
  // Attaches itself for as long as the object lives and puts the previous library back, so a block
  // in a test decides when a library is present.
  BibliotecaPrueba() : anterior_(ponBibliotecaImagen(this)) {}
  ~BibliotecaPrueba() override { ponBibliotecaImagen(anterior_); }
  HandleImagen IMGLEEMEMORIA(const BloqueImagen&, std::size_t) override { return 7; }
  // The engine picks the path and afterwards loads the BMP written there as if it were any other
  // picture. The handle has to be the one IMGLEEMEMORIA returned.
  int IMGGRABABMP(HandleImagen imagen, const std::string& ruta) override {
    EXPECT_EQ(imagen, 7);
    std::ofstream(ruta, std::ios::binary)
        << bmpprueba::escribe(bmpprueba::Bmp{40, 24, 1, 1, false, {}, {0x00FF00}, 0, 0});
    return 1;
  }
  int IMGLIBERA(HandleImagen) override { return ++liberadas; }
  int liberadas = 0;

 private:
  BibliotecaImagen* anterior_;
};

TEST(JImprimeGraficos, OtherPictureKindsPrintOnlyThroughTheImageLibrary) {
  testsupport::TempDir dir;
  const std::string temporal = GDIRTEMPORAL;
  // The converted picture is written to GDIRTEMPORAL. It points to the test's own directory, so
  // the count at the end sees only files made here, and the old value is restored in the last
  // line.
  GDIRTEMPORAL = dir.path() + "/";
  const std::string jpg = dir.write("foto.JPG", "JFIF datos");
  const std::string gif = dir.write("foto.gif", "GIF89a");
  Propietario p;
  Dispositivo d;
  JIMPRIME j(p, "prueba", d, Value(), 60, 80);
  EXPECT_EQ(j.LEEGRAFICO(jpg), 0);  // no library attached
  {
    BibliotecaPrueba biblioteca;
    // The extension is accepted in capitals. The first attempt, without a library, took no number,
    // so this picture is 1.
    EXPECT_EQ(j.LEEGRAFICO(jpg), 1);
    EXPECT_EQ(j.LEEGRAFICO(gif), 0);  // not a kind it converts
    // The one conversion released its handle, and the GIF was refused without taking one that
    // needed release.
    EXPECT_EQ(biblioteca.liberadas, 1);
  }
  int temporales = 0;  // the scratch BMP stays
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    temporales += e.path().filename().string().rfind("T_", 0) == 0 && e.path().extension() == ".BMP";
  EXPECT_EQ(temporales, 1);
  GDIRTEMPORAL = temporal;
}

}  // namespace
