/*
 * Covers the splitting of a command line into arguments, the searches in arrays, the removal of an
 * element and the states of the global result array. The command line is global: it is set as one
 * text or built from the arguments of main, and then read whole as a list or one argument at a
 * time by index. Array positions count from 1, and a search returns 0 when nothing is found. The
 * fixture resets the globals before and after each test.
 */
#include <gtest/gtest.h>

#include "core/Comandos.h"
#include "core/Globals.h"
#include "platform/runtime/Error.h"

namespace {

class ComandosTest : public ::testing::Test {
 protected:
  void SetUp() override { resetCoreGlobals(); }
  void TearDown() override { resetCoreGlobals(); }
};

struct Linea {
  const char* linea;
  std::vector<std::string> args;
};

TEST_F(ComandosTest, SplitsTheCommandLine) {
  // Each single blank separates, so two in a row give an empty argument between them, as in
  // "trasvase.exe  5". Blanks at either end give none, and an unclosed quote runs to the end of
  // the line.
  const Linea cases[] = {
      {"\"C:\\VRK\\bin\\trasvase.exe\" 5", {"\"C:\\VRK\\bin\\trasvase.exe\"", "5"}},
      {"trasvase.exe  5", {"trasvase.exe", "", "5"}},
      {"prog \"a b\" c", {"prog", "\"a b\"", "c"}},
      {"prog \"a b c", {"prog", "\"a b c"}},
      {"   prog 5   ", {"prog", "5"}},
      {"\"prog\"   5", {"\"prog\"", "5"}},  // blanks after a closing quote all go
      {"prog", {"prog"}},
      {"", {}},
      {"   ", {}},
      {"prog 5 ", {"prog", "5"}},
  };
  for (const auto& c : cases) {
    ponLineaComandos(c.linea);
    EXPECT_EQ(ALINEACOMANDOS(), c.args) << c.linea;
  }
}

struct Lectura {
  const char* linea;
  std::uint16_t n;
  const char* valor;
};

TEST_F(ComandosTest, LeeComando) {
  // Index 0 is the program itself, with its quotes. An index past the end gives "", which cannot
  // be told from an empty argument such as number 1 of "prog  5".
  const Lectura cases[] = {
      {"\"C:\\x y\\prog.exe\" 5", 1, "5"},
      {"\"C:\\x y\\prog.exe\" 5", 2, ""},
      {"\"C:\\x y\\prog.exe\" 5", 0, "\"C:\\x y\\prog.exe\""},
      {"prog  5", 1, ""},
      {"prog  5", 2, "5"},
      {"prog", 1, ""},
      {"", 0, ""},
      {"prog 5", 65535, ""},
  };
  for (const auto& c : cases) {
    ponLineaComandos(c.linea);
    EXPECT_EQ(LEECOMANDO(c.n), c.valor) << c.linea << " #" << c.n;
  }
}

TEST_F(ComandosTest, ArgumentsFromMainRoundTrip) {
  const char* argv[] = {"/opt/vrk/bin/trasvase", "5", "con blanco", ""};
  // The count of 3 leaves the fourth element out. The argument with a blank is quoted when the
  // line is built, or splitting would make two of it.
  ponArgumentos(3, argv);
  EXPECT_EQ(ALINEACOMANDOS(), (std::vector<std::string>{"/opt/vrk/bin/trasvase", "5", "\"con blanco\""}));
  EXPECT_EQ(LEECOMANDO(1), "5");

  // An empty argument in the middle survives as two blanks.
  const char* vacio[] = {"prog", "", "7"};
  ponArgumentos(3, vacio);
  EXPECT_EQ(LEECOMANDO(1), "");
  EXPECT_EQ(LEECOMANDO(2), "7");
}

TEST_F(ComandosTest, SearchesMatchWholeValuesOnly) {
  EXPECT_EQ(ABUSCA(Array{"AB", "A"}, "A"), 2u);
  EXPECT_EQ(ABUSCA(Array{"A ", "A"}, "A"), 2u);
  // Numbers are compared by value, so 2 finds 2.0 at position 2, while the text "2" is never equal
  // to the number.
  EXPECT_EQ(ABUSCA(Array{1, 2.0, 3}, 2), 2u);
  EXPECT_EQ(ABUSCA(Array{"2", 2}, 2), 2u);  // types differ: no match
  EXPECT_EQ(ABUSCA(Array{Date::fromYmd(2024, 1, 2)}, Date::fromYmd(2024, 1, 2)), 1u);
  EXPECT_EQ(ABUSCA(Array{}, "A"), 0u);
  EXPECT_EQ(ABUSCA(Array{"B", "C"}, "A"), 0u);
  EXPECT_EQ(ABUSCA(Array{"A", "A"}, "A"), 1u);

  const Array filas{Array{"X", 1}, Array{"Y", 2}};
  EXPECT_EQ(ABUSCA2(filas, 2, 2), 2u);
  EXPECT_EQ(ABUSCA2(filas, "X", 1), 1u);
  EXPECT_EQ(ABUSCA2(filas, 3, 2), 0u);
  EXPECT_EQ(ABUSCA2(Array{}, 3, 2), 0u);
  // Short rows and non-rows are passed over, not an error.
  EXPECT_EQ(ABUSCA2(Array{"suelto", Array{"Z"}, Array{"W", 9}}, 9, 2), 3u);
  // Columns count from 1 as well; column 0 finds nothing and raises no error.
  EXPECT_EQ(ABUSCA2(filas, 1, 0), 0u);
}

TEST_F(ComandosTest, AkillRemovesInPlace) {
  const Array a{1, 2, 3};
  const Array mismo = a;  // shared, as the caller's array is
  AKILL(a, 2);
  ASSERT_EQ(mismo.size(), 2u);
  EXPECT_EQ(mismo.at(1), Value(1));
  EXPECT_EQ(mismo.at(2), Value(3));
  // After the removal two elements remain, so position 3 is out of range and throws.
  EXPECT_THROW(AKILL(a, 3), Error);
  EXPECT_THROW(AKILL(Array{}, 1), Error);
}

TEST_F(ComandosTest, ResultArrayStates) {
  EXPECT_TRUE(GRESULTADO.empty());
  EXPECT_FALSE(GR_CONDATOS());  // never set
  GR_LIMPIA();
  ASSERT_EQ(GRESULTADO.size(), 1u);
  EXPECT_EQ(GRESULTADO.at(1), Value(0));
  EXPECT_FALSE(GR_CONDATOS());

  const struct {
    Array valor;
    bool conDatos;
  } cases[] = {
      {Array{12}, true},       {Array{0, 0}, true},   {Array{0, 7}, true},
      {Array{}, false},        {Array{0}, false},     {Array{"0"}, true},
      {Array{Value()}, true},  {Array{Array{1}}, true},
  };
  for (const auto& c : cases) {
    // Only an empty array and the single number 0 count as no data: the text "0", an empty value
    // or two zeros are data.
    GRESULTADO = c.valor;
    EXPECT_EQ(GR_CONDATOS(), c.conDatos) << valueToDebugText(Value(c.valor));
  }
}

}  // namespace
