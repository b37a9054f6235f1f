/*
 * Checks how numbers become texts and texts become numbers: VAL2STR for the calculator's display,
 * numeroSinCeros for the memory and textoEnNumero for reading. The signs come from GSIGNODECIMAL
 * and GSIGNOMILES, which the fixture sets to comma and point.
 */
#include "calculator/NumerosCalculadora.h"

#include <gtest/gtest.h>

#include <limits>

#include "calculator/Calculadora.h"
#include "calculator/Guion.h"
#include "core/Globals.h"
#include "platform/runtime/Settings.h"

namespace {

using NumerosCalculadoraTest = CalculadoraTest;

TEST_F(NumerosCalculadoraTest, Val2Str) {
  struct Caso {
    int decimales;
    double n;
    const char* texto;
  };
  // A number whose text cannot fit gives an empty text, not a cut one. With two decimals,
  // 999999999999999,00 takes exactly 18 positions. With twelve, 123456,5 needs 6 + 1 + 12 = 19 and
  // gives "". Floating numbers may lose trailing decimals to fit, but not whole digits.
  const Caso casos[] = {
      {-1, 8, "8"},
      {-1, 0, "0"},
      {-1, -25, "-25"},
      {-1, 1.0 / 3, "0,333333333333"},
      {-1, 2.0 / 3, "0,666666666667"},
      {-1, 0.1 + 0.2, "0,3"},
      {-1, 2.000000000001, "2"},                // the last 1 of binary noise goes
      {-1, 2.000000000011, "2,000000000011"},
      {-1, 12345678.0009765625, "12345678,000976562"},
      {-1, 12345678901234.123, "12345678901234,123"},  // cut to 18 characters
      {-1, 999999999999999, "999999999999999"},
      {-1, 1e15, ""},
      {-1, -99999999999999, "-99999999999999"},
      {-1, -1e14, ""},                           // the sign takes a position
      {-1, 0.0000000000004, "0"},
      {-1, -0.0000000000004, "0"},
      {-1, std::numeric_limits<double>::infinity(), ""},
      {2, 2.5, "2,50"},
      {2, 2.675, "2,68"},                        // halves away from zero
      {2, -2.675, "-2,68"},
      {0, 2.5, "3"},
      {0, -2.5, "-3"},
      {4, 1.0 / 3, "0,3333"},
      {2, 999999999999999.0, "999999999999999,00"},
      {2, 1e15, ""},
      {12, 1.0 / 3, "0,333333333333"},
      {12, 123456.5, ""},                        // 19 positions do not fit in 18
  };
  for (const auto& caso : casos) {
    Calculadora c;
    c.NDECIMALES = caso.decimales;
    EXPECT_EQ(c.VAL2STR(caso.n), caso.texto) << caso.decimales << " " << caso.n;
  }
}

TEST_F(NumerosCalculadoraTest, LeerTextos) {
  struct Caso {
    const char* texto;
    double n;
  };
  // Declared before the table, which keeps only a pointer to its characters. 400 nines exceed the
  // range of a double.
  const std::string nueves(400, '9');
  const Caso casos[] = {
      {"", 0},          {"12,5", 12.5},       {"-0,25", -0.25},    {"1.234,5", 1234.5},
      {"1.234.567", 1234567}, {" 7 ", 7},     {"abc", 0},          {"12,5,3", 12.5},
      {"1,5 Pts", 1.5}, {nueves.c_str(), 0},  // not finite: 0
  };
  for (const auto& caso : casos) EXPECT_EQ(textoEnNumero(caso.texto), caso.n) << caso.texto;

  // The signs are read at each call, so swapping them takes effect at once.
  GSIGNODECIMAL = ".";
  GSIGNOMILES = ",";
  EXPECT_EQ(textoEnNumero("1,234.5"), 1234.5);
  EXPECT_EQ(numeroSinCeros(12.5), "12.5");
}

// The display's limit of 18 positions does not apply here: 1e20 keeps all its 21 digits. Decimals
// stop at the twelfth, so -1e-13 becomes "0" without a sign.
TEST_F(NumerosCalculadoraTest, TextoDeLaMemoria) {
  const std::pair<double, const char*> casos[] = {
      {0, "0"}, {12.5, "12,5"}, {-7.25, "-7,25"}, {1e-12, "0,000000000001"}, {-1e-13, "0"},
      {1e20, "100000000000000000000"}, {100, "100"},
  };
  for (const auto& [n, texto] : casos) EXPECT_EQ(numeroSinCeros(n), texto) << n;
}

TEST_F(NumerosCalculadoraTest, NadaDeLaConfiguracionGlobalCambia) {
  // The runtime settings get the opposite signs to the fixture's, so a mix-up of the two would
  // show in the label or in the settings.
  setDecimalSign(".");
  setThousandsSign(",");
  Calculadora c;
  c.NDECIMALES = 2;
  teclea(c, "10 / 4 = [MMAS] ddd");
  EXPECT_EQ(c.etiquetaResultado(), "2,50");  // the calculator keeps to GSIGNODECIMAL
  EXPECT_EQ(settings().decimalSign, ".");
  EXPECT_EQ(settings().thousandsSign, ",");
  // These settings are global, so they are put back for the tests that follow.
  resetSettings();
}

}  // namespace
