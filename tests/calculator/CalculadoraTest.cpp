/*
 * Plays key scripts against the calculator model and compares its tape, labels and entry line with
 * expected texts. A table of Caso rows drives the parameterized suite Guiones, and the separate
 * tests after it follow one calculator through several steps or check what it asks of its view.
 * Scripts enter through teclea, which calls the model's own button and key methods, and the tape
 * comes back through filas as trimmed strings. The fixture sets the decimal sign and the
 * currencies before each test, so the expected texts use a comma. Each test or table case builds
 * its own Calculadora, so no tape or memory passes between them.
 */
#include "calculator/Calculadora.h"

#include <gtest/gtest.h>

#include "calculator/Guion.h"

namespace {

using Filas = std::vector<std::string>;

// One script with the state it must leave. decimales goes straight into NDECIMALES, where -1 means
// floating and 2 gives texts such as "2,50". filas lists the rows after the leading blank ones, so
// {} means that nothing was written to the tape, while {""} is one separator row.
struct Caso {
  int decimales;
  const char* guion;
  Filas filas;
  const char* resultado;  // label RESULTADO
  const char* operacion;  // label OPERACION
  const char* entrada;
};

// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Caso. A failing case is then named by its decimals and script, as in -1 "5 + 3 =", instead of
// by a dump of bytes.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.decimales << " \"" << c.guion << "\""; }

// WithParamInterface adds only GetParam. TestWithParam would bring in a second ::testing::Test
// base beside the one that CalculadoraTest already has.
class Guiones : public CalculadoraTest, public ::testing::WithParamInterface<Caso> {};

TEST_P(Guiones, TapeEtiquetasYEntrada) {
  const Caso& caso = GetParam();
  Calculadora c;
  // Set before the script runs, because rows are formatted as they are written and a later change
  // of decimals leaves their texts alone.
  c.NDECIMALES = caso.decimales;
  teclea(c, caso.guion);
  EXPECT_EQ(filas(c), caso.filas);
  EXPECT_EQ(c.etiquetaResultado(), caso.resultado);
  EXPECT_EQ(c.etiquetaOperacion(), caso.operacion);
  EXPECT_EQ(c.ENTRADA.texto(), caso.entrada);
}

// A row reads as operand, key and running total: "5 + 3 =" writes "5 + 5", then "3 = 8", then the
// result alone. With "%", 16 % of 200 is 32, which "+" adds to give 232 and "x" leaves as 32,
// while "/" gives 200 / 16 = 12,5. With "I" the difference is divided by the first operand for "+"
// and "x", and by the second for "-" and "/": 80 and 100 give 20 / 80 = 25 % or 0,25, but 20 / 100
// = 0,2.
INSTANTIATE_TEST_SUITE_P(
    Aritmetica, Guiones,
    ::testing::Values(
        Caso{-1, "5 + 3 =", {"5 + 5", "3 = 8", "8"}, "8", "", ""},
        Caso{-1, "[CINCO][SUMAR][TRES][IGUAL]", {"5 + 5", "3 = 8", "8"}, "8", "", ""},
        Caso{-1, "5 + 3 {Enter}", {"5 + 5", "3 = 8", "8"}, "8", "", ""},
        // From a result: an operation with an empty entry goes on from it,
        // "=" does nothing, and a number with "=" stays in the entry line.
        Caso{-1, "5 + 3 = +", {"5 + 5", "3 = 8", "8", "8 + 8"}, "8", "+", ""},
        Caso{-1, "5 + 3 = =", {"5 + 5", "3 = 8", "8"}, "8", "", ""},
        Caso{-1, "5 + 3 = 2 =", {"5 + 5", "3 = 8", "8"}, "8", "", "2"},
        Caso{-1, "5 + 3 = 2 +", {"5 + 5", "3 = 8", "8", "2 + 2"}, "2", "+", ""},
        Caso{-1, "200 + 16 %", {"200 + 200", "16 % 32", "232"}, "232", "", ""},
        Caso{-1, "200 - 10 %", {"200 - 200", "10 % 20", "180"}, "180", "", ""},
        Caso{-1, "200 x 16 %", {"200 x 200", "16 % 32", "32"}, "32", "", ""},
        Caso{-1, "200 / 16 %", {"200 / 200", "16 % 12,5", "12,5"}, "12,5", "", ""},
        Caso{-1, "80 + 100 i", {"80 + 80", "100 I 25", "25"}, "25", "", ""},
        Caso{-1, "100 - 80 [INCREMENTO]", {"100 - 100", "80 I -25", "-25"}, "-25", "", ""},
        Caso{-1, "80 * 100 I", {"80 x 80", "100 I 0,25", "0,25"}, "0,25", "", ""},
        Caso{-1, "80 / 100 I", {"80 / 80", "100 I 0,2", "0,2"}, "0,2", "", ""},
        // A second operation key with an empty entry replaces the pending one.
        Caso{-1, "5 + -", {"5 - 5"}, "5", "-", ""},
        Caso{-1, "5 + - 2 =", {"5 - 5", "2 = 3", "3"}, "3", "", ""},
        // A zero entry counts as none: no product by 0, no division by 0.
        Caso{-1, "5 x 0 =", {"5 = 5", "5"}, "5", "", ""},
        Caso{-1, "7 / 0 =", {"7 = 7", "7"}, "7", "", ""},
        Caso{-1, "0 +", {}, "", "", "0"},
        Caso{-1, "=", {}, "", "", ""},
        Caso{-1, "1 / 3 =", {"1 / 1", "3 = 0,333333333333", "0,333333333333"}, "0,333333333333", "", ""},
        Caso{-1, "0,1 + 0,2 =", {"0,1 + 0,1", "0,2 = 0,3", "0,3"}, "0,3", "", ""},
        Caso{-1, "2,000000000001 +", {"2 + 2"}, "2", "+", ""},
        Caso{-1, "12345678 + 0,0009765625 =",
             {"12345678 + 12345678", "0,0009765625 = 12345678,000976562", "12345678,000976562"},
             "12345678,000976562", "", ""},
        Caso{-1, "1 [SIGNO] + 0,5 =", {"-1 + -1", "0,5 = -0,5", "-0,5"}, "-0,5", "", ""},
        // A total of 10^15 has no text: the label falls back to the operand.
        Caso{-1, "100000000 x 10000000 +", {"100000000 x 100000000", "10000000 +"}, "10000000", "+", ""},
        Caso{-1, "99999999 x 10000000 +", {"99999999 x 99999999", "10000000 + 999999990000000"},
             "999999990000000", "+", ""},
        Caso{2, "10 / 4 =", {"10,00 / 10,00", "4,00 = 2,50", "2,50"}, "2,50", "", ""},
        Caso{2, "2,456 +", {"2,46 + 2,46"}, "2,46", "+", ""},
        Caso{0, "2,5 + 1 =", {"3 + 3", "1 = 4", "4"}, "4", "", ""},
        Caso{7, "1 / 3 =", {"1,0000000 / 1,0000000", "3,0000000 = 0,3333333", "0,3333333"}, "0,3333333", "",
             ""},
        // Entry editing.
        Caso{-1, "12.5,3", {}, "", "", "12,53"},
        Caso{-1, "123{Ret}", {}, "", "", "12"},
        Caso{-1, "123{Supr}", {}, "", "", "12"},
        Caso{-1, "1q2 ?dD", {}, "", "", "12"},
        Caso{-1, "123c", {}, "", "", ""},
        Caso{-1, "12[SIGNO]", {}, "", "", "-12"},
        Caso{-1, "12[SIGNO][SIGNO]", {}, "", "", "12"},
        Caso{-1, "[UNO][PUNTO][NUEVE][BORRARACTUAL]4", {}, "", "", "4"},
        // AC: the entry keeps its text while a result or operand is held.
        Caso{-1, "5 + 3 = 7 a", {"5 + 5", "3 = 8", "8", ""}, "", "", "7"},
        Caso{-1, "5 + 3 a", {"5 + 5", ""}, "", "", "3"},
        Caso{-1, "3 [INICIALIZAR]", {""}, "", "", ""},
        Caso{-1, "5 + 3 = a 2 + 2 =", {"5 + 5", "3 = 8", "8", "", "2 + 2", "2 = 4", "4"}, "4", "", ""},
        Caso{-1, "5 + 3 = h", {""}, "", "", ""}));

TEST_F(CalculadoraTest, HeDejaDiezFilasBlancas) {
  Calculadora c;
  teclea(c, "5 + 3 = [BORRARHISTORICO]");
  // The loop reads rows 1 to 10, so a wrong count has to stop the test first. The ten are the nine
  // leading blanks and one separator row.
  ASSERT_EQ(c.TAPE().RECCOUNT(), 10);
  for (long f = 1; f <= 10; ++f)
    EXPECT_EQ(c.campo(f, "IMPORTE") + c.campo(f, "OPERACION") + c.campo(f, "TOTAL"), "") << f;
  // The operand, total and pending operation go too; otherwise the next key would carry on a sum
  // that the tape no longer shows.
  EXPECT_TRUE(c.CIMPORTE.empty() && c.CTOTAL.empty() && c.COPERACION.empty());
}

TEST_F(CalculadoraTest, LaTeclaDeDecimalesRecorreSuCicloYReescribeLaCuenta) {
  Calculadora c;
  c.PONDECIMALES();
  EXPECT_EQ(c.captionDecimales(), "D:?");
  // The "+" leaves 2,5 as the pending operand, and that is the value the label shows again at each
  // change of decimals.
  teclea(c, "2,5 +");
  // Each pair is one more press on the same calculator, so the order matters. At D:0 the label
  // rounds 2,5 up to "3", yet D:1 shows "2,5" again, so the rounding must not lose the value. The
  // return to floating leaves the last text, "2,5000", as it is.
  const std::vector<std::pair<const char*, const char*>> pasos = {
      {"D:0", "3"}, {"D:1", "2,5"}, {"D:2", "2,50"}, {"D:3", "2,500"}, {"D:4", "2,5000"}, {"D:?", "2,5000"}};
  for (const auto& [caption, etiqueta] : pasos) {
    teclea(c, "d");
    EXPECT_EQ(c.captionDecimales(), caption);
    EXPECT_EQ(c.etiquetaResultado(), etiqueta) << caption;
  }
  EXPECT_EQ(filas(c), (Filas{"2,5 + 2,5"}));  // the tape keeps its texts
}

TEST_F(CalculadoraTest, TrasUnResultadoLaEtiquetaNoCambiaConLosDecimales) {
  Calculadora c;
  // Three presses go from floating through 0 and 1 to 2 decimals. After a result only the held
  // operand CIMPORTE is rewritten, as "2,50"; the label keeps the text it got from "=".
  teclea(c, "5 / 2 = ddd");
  EXPECT_EQ(c.captionDecimales(), "D:2");
  EXPECT_EQ(c.etiquetaResultado(), "2,5");
  EXPECT_EQ(c.CIMPORTE, "2,50");
}

TEST_F(CalculadoraTest, DecimalesFueraDelCicloVuelvenAFlotante) {
  Calculadora c;
  // 7 is a valid fixed count although the key never reaches it. The key has no next step for it,
  // so one press goes back to floating.
  c.NDECIMALES = 7;
  c.PONDECIMALES();
  EXPECT_EQ(c.captionDecimales(), "D:7");
  teclea(c, "[DECIMALES]");
  EXPECT_EQ(c.captionDecimales(), "D:?");
  c.NDECIMALES = 40;  // no fixed count: floating
  EXPECT_EQ(c.VAL2STR(1.0 / 3), "0,333333333333");
}

// The steps share one calculator and each builds on the last: 8, then 8 + 4,5 = 12,5, then 12,5 -
// 20 = -7,5. The "c" between them empties the entry line, so that the next digits start a new
// number.
TEST_F(CalculadoraTest, Memoria) {
  Calculadora c;
  c.PONMEMORIA();
  // An empty memory shows a single blank, and a stored value is followed by one.
  EXPECT_EQ(c.etiquetaMemoria(), " ");
  teclea(c, "5 + 3 = [MMAS]");  // empty entry after a result: the result
  EXPECT_EQ(c.etiquetaMemoria(), "8 ");
  teclea(c, "4,5 [MMAS] c");
  EXPECT_EQ(c.etiquetaMemoria(), "12,5 ");
  teclea(c, "20 [MMENOS]");
  EXPECT_EQ(c.etiquetaMemoria(), "-7,5 ");
  teclea(c, "c [MR]");
  EXPECT_EQ(c.ENTRADA.texto(), "-7,5");
  teclea(c, "[MC]");
  EXPECT_EQ(c.etiquetaMemoria(), " ");
  teclea(c, "c 7 m c r");  // "M" stores the current value, "R" recalls it
  EXPECT_EQ(c.NMEMORIA, 7);
  EXPECT_EQ(c.ENTRADA.texto(), "7");
}

TEST_F(CalculadoraTest, ConversionDeMoneda) {
  struct Conversion {
    int decimales;
    const char* guion;
    const char* entrada;
  };
  // At 166,386 to the euro, 10 gives 1663,86, written without decimals as 1664. Back again, 1664 /
  // 166,386 is about 10,0008, which rounds to 10 and follows the decimals in use: "10" when
  // floating, "10,00" at two.
  const Conversion casos[] = {
      {-1, "10 [PESETAS]", "1664"},
      {-1, "1664 [EUROS]", "10"},
      {2, "1664 [EUROS]", "10,00"},
      {-1, "5 + 5 = [PESETAS]", "1664"},  // empty entry: the result
      {-1, "10 + [PESETAS]", "1664"},     // empty entry in a chain: the total
      {-1, "[PESETAS]", ""},              // nothing to convert
  };
  for (const auto& caso : casos) {
    Calculadora c;
    c.NDECIMALES = caso.decimales;
    teclea(c, caso.guion);
    EXPECT_EQ(c.ENTRADA.texto(), caso.entrada) << caso.guion;
  }
  Calculadora c;
  teclea(c, "10 [PESETAS]");
  EXPECT_EQ(c.TAPE().RECCOUNT(), Calculadora::kFilasBlancas);  // the tape is unchanged
}

TEST_F(CalculadoraTest, DobleClicEnElTape) {
  // Rows 10 to 12 hold 1 + 2 and its result, rows 13 to 16 the chain with totals 4, 9, 15 and 22,
  // and row 17 the result 22. The cases below depend on these numbers.
  auto preparada = [](Calculadora& c) {
    teclea(c, "1 + 2 = 4 + 5 + 6 + 7 =");  // rows 10 to 17
    ASSERT_EQ(c.TAPE().RECCOUNT(), 17);
  };
  {
    Calculadora c;
    preparada(c);
    // A double click on a blank row above the last one changes nothing.
    c.GRIDDOBLECLICK(3);
    EXPECT_EQ(c.TAPE().RECCOUNT(), 17);
    EXPECT_EQ(c.CIMPORTE, "22");
  }
  {
    Calculadora c;
    preparada(c);
    // The last blank row is a valid place to go back to: the whole calculation is cut off and no
    // operand, total or operation stays pending.
    c.GRIDDOBLECLICK(9);
    EXPECT_EQ(c.TAPE().RECCOUNT(), 9);
    EXPECT_TRUE(c.CIMPORTE.empty() && c.CTOTAL.empty() && c.COPERACION.empty());
    EXPECT_EQ(c.etiquetaResultado(), "");
  }
  {
    Calculadora c;
    preparada(c);
    // The tape is cut after the clicked row, and its total and key become pending again, so "10 ="
    // continues with 15 + 10 = 25.
    c.GRIDDOBLECLICK(15);  // "6 + 15" of the chain 4 + 5 + 6 + 7
    EXPECT_EQ(filas(c).back(), "6 + 15");
    EXPECT_EQ(c.TAPE().RECCOUNT(), 15);
    EXPECT_EQ(c.etiquetaResultado(), "15");
    EXPECT_EQ(c.etiquetaOperacion(), "+");
    teclea(c, "10 =");
    EXPECT_EQ(filas(c).back(), "25");
  }
}

TEST_F(CalculadoraTest, ColorDeLasFilasDeResultado) {
  Calculadora c;
  teclea(c, "5 + 3 = a");  // rows 10 "5 + 5", 11 "3 = 8", 12 "8", 13 separator
  EXPECT_FALSE(c.GRIDPREGUNTACOLOR(10, false));
  ASSERT_TRUE(c.GRIDPREGUNTACOLOR(12, false));
  // Colours are packed with red in the lowest byte, so this text colour is red 28, green 12, blue
  // 12.
  EXPECT_EQ(c.GRIDPREGUNTACOLOR(12, false)->texto, 28 + 12 * 256 + 12 * 65536);
  EXPECT_EQ(c.GRIDPREGUNTACOLOR(12, false)->fondo, 226 + 230 * 256 + 226 * 65536);
  // With the second argument true, even a result row gets no colours of its own; a separator row
  // gets none in either case.
  EXPECT_FALSE(c.GRIDPREGUNTACOLOR(12, true));
  EXPECT_FALSE(c.GRIDPREGUNTACOLOR(13, false));
}

TEST_F(CalculadoraTest, TeclasDelTapeYDeLaVentana) {
  VistaGrabada v;
  Calculadora c(&v);
  // The tape takes fewer characters than the entry line: "." here and "d" below have no effect, so
  // the operands are 12 and 3 and the decimals stay floating.
  for (char32_t ch : std::u32string(U"12.")) c.GRIDTECLAPULSADA(ch);  // the point is not taken here
  c.GRIDTECLAPULSADA(U'+');
  for (char32_t ch : std::u32string(U"3d")) c.GRIDTECLAPULSADA(ch);
  c.GRIDTECLACONTROL(Calculadora::kVkEnter);
  EXPECT_EQ(filas(c), (Filas{"12 + 12", "3 = 15", "15"}));
  EXPECT_EQ(c.captionDecimales(), "D:?");
  EXPECT_EQ(v.cierres, 0);
  c.GRIDTECLACONTROL(Calculadora::kVkEsc);
  EXPECT_EQ(v.cierres, 1);
  EXPECT_TRUE(c.teclaVentana(Calculadora::kVkF1));
  EXPECT_TRUE(c.MENUCOMMAND(7200));
  // Only a command the calculator handles returns true, and this one must not add a third help
  // call.
  EXPECT_FALSE(c.MENUCOMMAND(7300));
  EXPECT_EQ(v.ayudas, (std::vector<std::string>{"Calcu", "Calcu"}));
  EXPECT_TRUE(c.teclaVentana(Calculadora::kVkEsc));
  EXPECT_EQ(v.cierres, 2);
}

TEST_F(CalculadoraTest, ElResultadoQueSeDevuelve) {
  struct Devuelto {
    const char* guion;
    std::vector<std::string> resultados;
  };
  // The value sent is the first one present of entry line, total and operand. With none of them
  // the view gets no result, but the window still closes once.
  const Devuelto casos[] = {
      {"5 + 3 = 7 g", {"7"}},       // the entry line first
      {"5 + 3 + g", {"8"}},         // then the total
      {"5 + 3 = g", {"8"}},         // then the operand (here the result)
      {"g", {}},                    // nothing to send
      {"5 + 3 = [GRABAR]", {"8"}},
  };
  for (const auto& caso : casos) {
    VistaGrabada v;
    Calculadora c(&v);
    teclea(c, caso.guion);
    EXPECT_EQ(v.resultados, caso.resultados) << caso.guion;
    EXPECT_EQ(v.cierres, 1) << caso.guion;
  }
}

TEST_F(CalculadoraTest, ElCursorVuelveALaEntradaTrasCadaBotonSalvoLosQueCierranOFormulan) {
  VistaGrabada v;
  Calculadora c(&v);
  c.PULSADO("SUMAR");
  c.PULSADO("NOEXISTE");
  // Even an unknown button name sends the focus back to the entry line.
  EXPECT_EQ(v.focos, (std::vector<int>{Calculadora::kIdEntrada, Calculadora::kIdEntrada}));
  // Emptied so that the last check sees only the calls made by the two buttons below.
  v.focos.clear();
  c.PULSADO("F3");  // an empty formula: nothing at all
  c.PULSADO("SALIR");
  EXPECT_TRUE(v.focos.empty());
}

}  // namespace
