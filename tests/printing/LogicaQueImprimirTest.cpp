// The column chooser's lists and column changes without its window.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "printing/LogicaQueImprimir.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Drives LOGICAQUEIMPRIMIR through its two lists of column positions: the printed ones, whose
// order can be changed, and the available ones, shown sorted by description. Rows and positions
// count from 1, while the vectors read back count from 0. SETUP comes first, as it hands over the
// caller's columns. Later changes of sum, width, heading and alignment are written into those same
// columns, so the tests look both there and at the displayed rows.
COLUMNAINFORME columnaQueImprimir(const std::string& descripcion, const std::string& tipo = "C") {
  COLUMNAINFORME c;
  c.descripcion = descripcion;
  c.cabecera = descripcion + " cab";
  c.tipo = tipo;
  c.ancho = 10;
  c.alineacion = "I";
  return c;
}

struct Chooser {
  // Columns 1 A, 2 B, 3 C printed in that order; 4 Zeta, 5 Beta, 6 Alfa available.
  Chooser() {
    columnas = {columnaQueImprimir("A"),    columnaQueImprimir("B", "N"), columnaQueImprimir("C", "S"),
                columnaQueImprimir("Zeta"), columnaQueImprimir("Beta"),   columnaQueImprimir("Alfa")};
    // The available positions go in as 4, 5, 6 (Zeta, Beta, Alfa) but are listed as Alfa, Beta,
    // Zeta, so MAS(1) takes Alfa, position 6.
    logica.SETUP(columnas, {1, 2, 3}, {4, 5, 6}, "usuario.dbf", filas);
  }
  std::vector<std::string> impresas() const {
    std::vector<std::string> d;
    for (const auto& f : logica.filasImpresas()) d.push_back(f[0]);
    return d;
  }
  // Declared before logica and so destroyed after it: logica writes into this vector and must not
  // outlive it.
  std::vector<COLUMNAINFORME> columnas;
  std::vector<Array> filas;
  LOGICAQUEIMPRIMIR logica;
};

TEST(LogicaQueImprimirTest, MovesOfThePrintedList) {
  struct Caso {
    const char* nombre;
    // ARRIBA and ABAJO return the moved column's new row, or 0 when nothing moved. MAS and MENOS
    // answer true or false, which the cases turn into 0 or -1 so that one expected number serves
    // them all; -1 means refused.
    std::function<int(LOGICAQUEIMPRIMIR&)> mueve;
    std::vector<std::string> impresas;
    std::vector<std::string> disponibles;
    int seleccion;  // the row selected afterwards (0: none)
  };
  const std::vector<Caso> casos = {
      {"B up", [](auto& l) { return l.ARRIBA(2); }, {"B", "A", "C"}, {"Alfa", "Beta", "Zeta"}, 1},
      {"A up: first row", [](auto& l) { return l.ARRIBA(1); }, {"A", "B", "C"}, {"Alfa", "Beta", "Zeta"}, 0},
      {"B down", [](auto& l) { return l.ABAJO(2); }, {"A", "C", "B"}, {"Alfa", "Beta", "Zeta"}, 3},
      {"C down: last row", [](auto& l) { return l.ABAJO(3); }, {"A", "B", "C"}, {"Alfa", "Beta", "Zeta"}, 0},
      {"up with no row", [](auto& l) { return l.ARRIBA(0); }, {"A", "B", "C"}, {"Alfa", "Beta", "Zeta"}, 0},
      {"Beta in", [](auto& l) { return l.MAS(2) ? 0 : -1; }, {"A", "B", "C", "Beta"}, {"Alfa", "Zeta"}, 0},
      {"nothing in", [](auto& l) { return l.MAS(0) ? 0 : -1; }, {"A", "B", "C"}, {"Alfa", "Beta", "Zeta"}, -1},
      {"A out: sorted in", [](auto& l) { return l.MENOS(1) ? 0 : -1; }, {"B", "C"}, {"A", "Alfa", "Beta", "Zeta"}, 0},
      {"all in, in order", [](auto& l) { l.MASTODOS(); return 0; }, {"A", "B", "C", "Alfa", "Beta", "Zeta"}, {}, 0},
      {"all out, sorted", [](auto& l) { l.MENOSTODOS(); return 0; }, {}, {"A", "Alfa", "B", "Beta", "C", "Zeta"}, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // A new chooser for each case, so that no case starts from the lists another one left.
    Chooser ch;
    EXPECT_EQ(c.mueve(ch.logica), c.seleccion);
    EXPECT_THAT(ch.impresas(), ElementsAreArray(c.impresas));
    EXPECT_THAT(ch.logica.filasDisponibles(), ElementsAreArray(c.disponibles));
  }
}

TEST(LogicaQueImprimirTest, ChangesOfTheSelectedColumnGoToTheEnginesColumns) {
  Chooser ch;
  // "Suma" only on exactly "N": B is numeric, A text, C a number shown as text.
  EXPECT_FALSE(ch.logica.SUMA(1));
  EXPECT_FALSE(ch.logica.SUMA(3));
  EXPECT_TRUE(ch.logica.SUMA(2));
  EXPECT_TRUE(ch.columnas[1].suma);
  EXPECT_THAT(ch.logica.filasImpresas()[1], ElementsAre("B", "B cab", "10", "SI", "I"));
  // A second call takes the sum off again. The cell has three states: SI, NO, and a blank for a
  // column that cannot be summed.
  ch.logica.SUMA(2);
  EXPECT_EQ(ch.logica.filasImpresas()[1][3], "NO");
  EXPECT_EQ(ch.logica.filasImpresas()[0][3], " ");

  // Width: 0 or less keeps it; heading may become empty; alignment by first letter.
  EXPECT_FALSE(ch.logica.ANCHO(1, 0));
  EXPECT_TRUE(ch.logica.ANCHO(1, 42));
  ch.logica.CABECERA(1, "");
  ch.logica.ALINEACION(1, "Derecha");
  EXPECT_THAT(ch.logica.filasImpresas()[0], ElementsAre("A", "", "42", " ", "D"));
  EXPECT_EQ(ch.columnas[0].ancho, 42);
  EXPECT_EQ(ch.columnas[0].alineacion, "D");

  // A change follows its column after a move, and the engine keeps it
  // whatever the ending.
  ch.logica.ARRIBA(2);
  // B now stands in row 1 but is still columnas[1]: a move reorders the positions, not the columns
  // themselves.
  ch.logica.CABECERA(1, "Otra");
  EXPECT_EQ(ch.columnas[1].cabecera, "Otra");
}

TEST(LogicaQueImprimirTest, AnswerOfSeguir) {
  Chooser ch;
  ch.logica.ARRIBA(3);
  ch.logica.MAS(1);
  const Array r = ch.logica.respuestaSeguir();
  // ARRIBA(3) turns 1, 2, 3 into 1, 3, 2 and MAS(1) appends Alfa, 6; Beta and Zeta remain as 5, 4.
  // Comparing debug texts checks the nested arrays in one go and shows both on a failure.
  EXPECT_EQ(valueToDebugText(Value(r)), valueToDebugText(Value(Array{
                                            Value(1), Value(Array{Value(1), Value(3), Value(2), Value(6)}),
                                            Value(Array{Value(5), Value(4)})})));
  ch.logica.MENOSTODOS();
  EXPECT_TRUE(ch.logica.respuestaSeguir().empty()) << "nothing printed: no answer";
}

TEST(LogicaQueImprimirTest, PositionsOutsideTheColumnListAreLeftOut) {
  std::vector<COLUMNAINFORME> columnas = {columnaQueImprimir("A")};
  std::vector<Array> filas;
  LOGICAQUEIMPRIMIR l;
  // With a single column only position 1 is in range; 0, 7, -1 and 2 are dropped, not moved to the
  // nearest valid one.
  l.SETUP(columnas, {0, 1, 7}, {-1, 2}, "", filas);
  EXPECT_THAT(l.impresas(), ElementsAre(1));
  EXPECT_TRUE(l.disponibles().empty());
  EXPECT_FALSE(l.conFicheroUsuario());
  EXPECT_FALSE(l.GRABAR(nullptr)) << "nothing to save to";
}

}  // namespace
