/*
 * These tests cover comparing numbers within a tolerance, writing them as text and evaluating
 * typed formulas. The writing functions depend on shared state: the decimal sign comes from
 * GSIGNODECIMAL, the thousands sign from the runtime settings, and PNUMERO takes its decimals from
 * GDECIMALES. The fixture therefore resets globals and settings around each test and fixes the
 * runtime's signs.
 */
#include <gtest/gtest.h>

#include "core/Globals.h"
#include "core/Numeros.h"
#include "platform/runtime/Settings.h"

namespace {

class NumerosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetCoreGlobals();
    resetSettings();
    setDecimalSign(",");
    setThousandsSign(".");
  }
  void TearDown() override {
    resetCoreGlobals();
    resetSettings();
  }
};

TEST_F(NumerosTest, ToleranceIsStrict) {
  EXPECT_TRUE(ESCERO3(0.0009));
  EXPECT_TRUE(ESCERO3(-0.0009));
  // The limit itself belongs to neither side: 0.001 is not zero for ESCERO3, yet it is not
  // non-zero for NOCERO3 either.
  EXPECT_FALSE(ESCERO3(0.001));
  EXPECT_FALSE(NOCERO3(0.001));
  EXPECT_TRUE(NOCERO3(-0.0011));
  EXPECT_TRUE(ESIGUAL3(1.0004, 1));
  EXPECT_FALSE(ESIGUAL3(1.002, 1));
  EXPECT_TRUE(ESDISTINTO3(1.002, 1));
  EXPECT_FALSE(ESDISTINTO3(1.0004, 1));
  // The second argument sets the tolerance: 1 means below 0.1 and 3 means below 0.001. A value
  // that is not a number, such as the text below, counts as zero.
  EXPECT_TRUE(ESCERO(Value(0.05), 1));
  EXPECT_FALSE(ESCERO(Value(0.1), 1));
  EXPECT_TRUE(ESCERO(Value(0.0004), 3));
  EXPECT_TRUE(ESCERO(Value("texto"), 2));
}

struct Cp {
  Value x;
  unsigned width;
  int dec;
  const char* texto;
};

TEST_F(NumerosTest, CpNumero) {
  const Cp cases[] = {
      {1234.5, 0, 2, "1.234,50"},
      {1234.5, 10, 2, "  1.234,50"},
      {1234, 0, 0, "1.234"},
      {-1234.5, 0, 2, "-1.234,50"},
      {0, 0, 0, ""},
      {0.0004, 6, 2, "      "},
      {0.05, 3, 0, "   "},
      {Value("12"), 4, 0, "    "},
      {Value(), 2, 0, "  "},
      {0.5, 0, 2, "0,50"},
      {-0.5, 0, 2, "-0,50"},
      {123456789012.0, 0, 0, "123.456.789.012"},
      {-123.0, 0, 0, "-123"},
      {-123456.0, 0, 0, "-123.456"},
      {1234.567, 0, 2, "1.234,57"},
      {2.5, 0, -1, "3"},  // dec below 0 shows no decimals
      {1234.5, 3, 2, "1.234,50"},  // a longer text is not cut
      {1e6, 0, 3, "1.000.000,000"},
      {1e300, 0, 0, "***************"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CPNUMERO(c.x, c.width, c.dec), c.texto) << valueToDebugText(c.x) << " " << c.dec;
}

TEST_F(NumerosTest, PNumeroFollowsTheCompanyCurrency) {
  GDECIMALES = 2;
  EXPECT_EQ(PNUMERO(1234.5), "1.234,50");
  EXPECT_EQ(PNUMERO(0.0009), "");
  EXPECT_EQ(PNUMERO(-0.0009), "");
  GDECIMALES = 0;
  EXPECT_EQ(PNUMERO(1234), "1.234");
  EXPECT_EQ(PNUMERO(1234.6), "1.235");
}

TEST_F(NumerosTest, PonDec) {
  const struct {
    double x;
    unsigned dec;
    const char* texto;
  } cases[] = {
      {2.5, 2, "2,5"},     {2.25, 2, "2,25"},     {3, 2, "3"},        {7, 0, "7"},
      {0.0004, 2, ""},     {1234.5, 2, "1234,5"}, {-2.5, 2, "-2,5"},  {10, 2, "10"},
      {100.0, 1, "100"},   {2.999, 2, "3"},       {0.5, 3, "0,5"},
  };
  // Trailing decimal zeros go, and the sign with them: 2.999 rounds to 3,00 and is written 3.
  // Zeros of the whole part stay, as in 100, and no thousands sign is put in.
  for (const auto& c : cases) EXPECT_EQ(PONDEC(c.x, c.dec), c.texto) << c.x << " " << c.dec;
}

TEST_F(NumerosTest, WritesWithTheGeneralDecimalSignAndRestoresTheRuntimes) {
  // The runtime's separator differs from the general parameters' sign.
  setDecimalSign(".");
  setThousandsSign(",");
  // From here the two sources disagree: the runtime says point, the general parameters say comma.
  // The restored runtime sign is checked after each call, since other code reads the same setting.
  GSIGNODECIMAL.assign(1, ',');
  EXPECT_EQ(CPNUMERO(1234.5, 0, 2), "1,234,50");  // thousands sign stays the runtime's
  EXPECT_EQ(settings().decimalSign, ".");
  GDECIMALES = 2;
  EXPECT_EQ(PNUMERO(1.5), "1,50");
  EXPECT_EQ(settings().decimalSign, ".");

  GSIGNODECIMAL.assign(".;");  // only the first character counts
  EXPECT_EQ(CPNUMERO(1234.5, 0, 2), "1,234.50");
  EXPECT_EQ(PONDEC(2.5, 2), "2.5");
}

TEST_F(NumerosTest, EvaluaCadenaTakesOnlyFormulas) {
  const struct {
    const char* texto;
    Array resultado;
  } cases[] = {
      {"2*21", {"N", 42}},
      {"(1+2)*-3", {"N", -9}},
      {"ROUND(10/3,2)", {"N", 3.33}},
      {"1 > 0", {"U"}},  // a logic value is not returned
      {"2*", {"U"}},
      {"", {"U"}},
      {"'texto'", {"U"}},
      {"DATE()", {"U"}},
      {"NOMBRE", {"U"}},
      {"1/0", {"U"}},
  };
  for (const auto& c : cases) {
    const Array r = EVALUACADENA(c.texto);
    ASSERT_EQ(r.size(), c.resultado.size()) << c.texto;
    EXPECT_EQ(r.at(1), c.resultado.at(1)) << c.texto;
    // Only a numeric result has a second element, so reading it for a {"U"} answer would go past
    // the end.
    if (r.size() == 2) {
      EXPECT_DOUBLE_EQ(r.at(2).asNumber(), c.resultado.at(2).asNumber()) << c.texto;
    }
  }
}

}  // namespace
