/*
 * Checks numbers written as text, read from text and rounded. Str, StrFree and StrZero write with
 * a decimal point, and Val reads one; numberText and textNumber follow the signs in the settings
 * instead. Halves round away from zero, judged on the decimal number as written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/runtime/Number.h"
#include "platform/runtime/Settings.h"

namespace {

struct StrCase {
  double n;
  int width;     // -1: Str(n)
  int decimals;  // -1: Str(n, width)
  const char* text;
};

// Picks the overload by the first argument left at -1. Width is tested first, because without it
// the decimals are not used.
std::string strOf(const StrCase& c) {
  if (c.width < 0) return Str(c.n);
  if (c.decimals < 0) return Str(c.n, c.width);
  return Str(c.n, c.width, c.decimals);
}

}  // namespace

TEST(Str, RightAlignsRoundsAndOverflowsToAsterisks) {
  const StrCase cases[] = {
      // Without width: ten integer positions, two decimals for a fraction.
      {5, -1, -1, "         5"},
      {-5, -1, -1, "        -5"},
      {0, -1, -1, "         0"},
      {3.14159, -1, -1, "         3.14"},
      {-1234.5, -1, -1, "     -1234.50"},
      {1234567890, -1, -1, "1234567890"},
      // Eleven digits and more widen to twenty instead of asterisks.
      {12345678901.0, -1, -1, "         12345678901"},
      // With width.
      {5, 3, -1, "  5"},
      {-12, 3, -1, "-12"},
      {1234, 3, -1, "***"},
      {-123, 3, -1, "***"},
      {0.5, 3, -1, "  1"},
      {-0.5, 3, -1, " -1"},
      {2.5, 1, -1, "3"},
      // With width and decimals: half away from zero on the decimal value.
      {2.675, 6, 2, "  2.68"},
      {-2.675, 6, 2, " -2.68"},
      {1.005, 5, 2, " 1.01"},
      {1234.5, 10, 2, "   1234.50"},
      {123.456, 5, 2, "*****"},
      {123.456, 6, 2, "123.46"},
      {-0.004, 5, 2, " 0.00"},  // never "-0.00"
      {0.125, 6, 2, "  0.13"},
  };
  // The double nearest 2.675 lies slightly below it, so rounding the stored value would give 2.67
  // where 2.68 is expected. The sign and the point also take width: 123.456 with two decimals
  // needs six characters, so width 5 gives asterisks.
  for (const auto& c : cases) EXPECT_EQ(strOf(c), c.text) << c.n << " " << c.width << " " << c.decimals;
}

TEST(Str, NonFiniteNumbersGiveAsterisks) {
  EXPECT_EQ(Str(std::numeric_limits<double>::infinity(), 5), "*****");
  EXPECT_EQ(Str(std::nan(""), 4, 1), "****");
}

TEST(StrFree, HasNoBlanksAndExactlyTheDecimals) {
  EXPECT_EQ(StrFree(1234.5, 2), "1234.50");
  EXPECT_EQ(StrFree(-2.675, 2), "-2.68");
  EXPECT_EQ(StrFree(7, 0), "7");
  // A number that rounds to zero loses its minus sign.
  EXPECT_EQ(StrFree(-0.001, 2), "0.00");
  EXPECT_EQ(StrFree(12345678901234.0, 0), "12345678901234");
}

TEST(StrZero, PadsWithZerosAfterTheSign) {
  const StrCase cases[] = {
      {5, 3, 0, "005"},
      {-5, 4, 0, "-005"},
      {1.5, 5, 1, "001.5"},
      {-1.5, 6, 2, "-01.50"},
      {1234, 3, 0, "***"},
      {0, 4, 0, "0000"},
  };
  // The width includes the sign, so -5 in four positions has room for two zeros.
  for (const auto& c : cases) EXPECT_EQ(StrZero(c.n, c.width, c.decimals), c.text) << c.n;
}

TEST(Val, ReadsTheLeadingNumberOrZero) {
  const struct {
    const char* text;
    double value;
    int decimals;
  } cases[] = {
      {"  12.50abc", 12.5, 2}, {"abc", 0, 0},      {"", 0, 0},       {"-3", -3, 0},
      {"+4.5", 4.5, 1},        {".5", 0.5, 1},     {"1.2.3", 1.2, 1}, {"-", 0, 0},
      {"  -  3", 0, 0},        {"12,5", 12, 0},    {"1e3", 1, 0},     {"\t7", 7, 0},
      {"0001234", 1234, 0},    {"-0.25 x", -0.25, 2},
  };
  for (const auto& c : cases) {
    // Reading stops at the first character that cannot continue the number: 12,5 gives 12 and 1e3
    // gives 1. A sign must touch its digits.
    EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
    // Decimals are counted as written, so 12.50 has two although its value needs one.
    EXPECT_EQ(valDecimals(c.text), c.decimals) << c.text;
  }
}

TEST(Round, HalfAwayFromZeroOnTheDecimalValue) {
  const struct {
    double n;
    int decimals;
    double rounded;
  } cases[] = {
      {2.675, 2, 2.68},   {-2.675, 2, -2.68}, {2.5, 0, 3},     {-2.5, 0, -3},
      {1.005, 2, 1.01},   {0.285, 2, 0.29},   {1.4999, 0, 1},  {0.125, 2, 0.13},
      {-0.5, 0, -1},      {1234.5678, -2, 1200}, {1250, -2, 1300}, {8.325, 2, 8.33},
      {1e20, 2, 1e20},    {0, 3, 0},
  };
  // Negative decimals round to the left of the point: 1250 to hundreds is 12.5 hundreds, which
  // becomes 1300.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Round(c.n, c.decimals), c.rounded) << c.n << " " << c.decimals;
  // NaN equals nothing, itself included, so it cannot be a row of the table.
  EXPECT_TRUE(std::isnan(Round(std::nan(""), 2)));
}

TEST(NumberText, UsesTheSettingsSignsBothWays) {
  resetSettings();  // decimal ",", thousands "."
  // The thousands sign is not written here, though textNumber skips it when reading.
  EXPECT_EQ(numberText(1234.5, 9, 2), "  1234,50");
  EXPECT_EQ(numberText(-7, 4, 0), "  -7");
  EXPECT_EQ(numberText(1234, 3, 0), "***");
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1234,50", 1234.5}, {"-1.234,50", -1234.5}, {"  1.234.567", 1234567}, {"0,5", 0.5},
      {",25", 0.25},       {"12,5,3", 12.5},        {"abc", 0},              {".5", 0},
  };
  // With the default signs a point does not start decimals, so .5 reads as 0 while ,25 reads as
  // 0.25.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(textNumber(c.text), c.value) << c.text;
  setDecimalSign(".");
  setThousandsSign(",");
  EXPECT_EQ(numberText(1234.5, 9, 2), "  1234.50");
  EXPECT_DOUBLE_EQ(textNumber("-1,234.50"), -1234.5);
  EXPECT_DOUBLE_EQ(textNumber("12.5"), 12.5);
  // No fixture restores the signs here, so the test does it for those that follow.
  resetSettings();
}
