// The field codec: N field text read by the direct path or, past it, as the
// runtime's Val; numbers written exactly as the runtime's Str.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/dbf/FieldCodec.h"
#include "platform/runtime/Number.h"

namespace {

struct DecodeCase {
  std::string bytes;
  double want;
};

TEST(FieldCodecTest, DecodesNumberTextAsValReadsIt) {
  using namespace std::string_literals;
  const DecodeCase cases[] = {
      {"", 0.0},
      {"          ", 0.0},
      {"        12", 12.0},
      {"12        ", 12.0},
      {"12\0\0"s, 12.0},
      {"       -12", -12.0},
      {"       +12", 12.0},
      {"     -0.50", -0.5},
      {".5", 0.5},
      {"5.", 5.0},
      {"-", 0.0},
      {".", 0.0},
      {"- 5", 0.0},          // a sign apart from its digits is no number
      {"**********", 0.0},   // a value that did not fit
      {"1e5", 1.0},          // no exponents in a field
      {"12ab", 12.0},
      {"1.2.3", 1.2},
      {"   1234567.89", 1234567.89},
      {"0.1", 0.1},
      {"-0.3", -0.3},
      {"999999999999999", 999999999999999.0},     // 15 digits: the direct path's last
      {"1234567890123456", 1234567890123456.0},   // 16: read as Val
      {"0.12345678901234567", 0.12345678901234567},
      {"  12345678901234.56", 12345678901234.56},
      {"00000000000000000001", 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.bytes + "\"");
    const double got = dbf::decodeNumber(c.bytes);
    EXPECT_EQ(got, c.want);
    // Whatever path it takes, the reading is the runtime's, to the bit.
    EXPECT_EQ(got, Val(c.bytes.c_str()));
  }
  EXPECT_TRUE(std::signbit(dbf::decodeNumber("  -0")));
}

TEST(FieldCodecTest, DirectReadingMatchesStrtodOnWrittenAmounts) {
  // Every amount a field of width 14 with 2 decimals can hold in this range.
  for (long cents = -200000; cents <= 200000; cents += 7) {
    char out[14];
    dbf::encodeNumber(static_cast<double>(cents) / 100.0, 14, 2, out);
    const std::string text(out, sizeof out);
    ASSERT_EQ(dbf::decodeNumber(text), std::strtod(text.c_str(), nullptr)) << text;
  }
}

struct EncodeCase {
  double n;
  int width, decimals;
  std::string want;
};

TEST(FieldCodecTest, EncodesNumbersAsStr) {
  const EncodeCase cases[] = {
      {0.0, 5, 0, "    0"},
      {-0.0, 5, 2, " 0.00"},
      {12.5, 6, 2, " 12.50"},
      {-12.345, 8, 2, "  -12.35"},   // half away from zero on the decimal value
      {2.675, 5, 2, " 2.68"},
      {-0.004, 5, 2, " 0.00"},       // a rounded zero has no sign
      {0.05, 4, 2, "0.05"},
      {1.5, 3, 2, "1.5"},            // decimals cut to fit the width, as Str does
      {999999999999999.0, 15, 0, "999999999999999"},
      {1e15, 17, 0, " 1000000000000000"},   // past the direct path
      {1e20, 22, 0, " 100000000000000000000"},
      {123456789012.345, 16, 3, "123456789012.345"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    std::string out(static_cast<std::size_t>(c.width), '?');
    EXPECT_TRUE(dbf::encodeNumber(c.n, c.width, c.decimals, out.data()));
    EXPECT_EQ(out, c.want);
    EXPECT_EQ(out, Str(c.n, c.width, c.decimals));
  }
}

struct FitCase {
  double n;
  int width, decimals;
  bool fits;
};

// Where Str would give asterisks the codec writes nothing and says so.
TEST(FieldCodecTest, ANumberThatDoesNotFitWritesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const FitCase cases[] = {
      {999.99, 6, 2, true},     {1000.0, 6, 2, false},   // exact fit, one digit too many
      {-99.99, 6, 2, true},     {-100.0, 6, 2, false},   // the sign takes a column
      {999.994, 6, 2, true},    {999.995, 6, 2, false},  // rounding up into one more digit
      {-99.994, 6, 2, true},    {-99.995, 6, 2, false},
      {-0.004, 3, 2, true},     // a rounded zero has no sign
      {999999, 6, 0, true},     {1000000, 6, 0, false},  // a counter in N 6
      {99999999999.99, 14, 2, true},  {99999999999.995, 14, 2, false},
      {-9999999999.99, 14, 2, true},  {-10000000000.0, 14, 2, false},
      {123456.0, 5, 0, false},  {-1234.0, 4, 0, false},
      {nan, 4, 0, false},       {inf, 20, 2, false},   {-inf, 20, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " in N " + std::to_string(c.width) + "," + std::to_string(c.decimals));
    EXPECT_EQ(dbf::fitsNumber(c.n, c.width, c.decimals), c.fits);
    std::string out(static_cast<std::size_t>(c.width), '?');
    EXPECT_EQ(dbf::encodeNumber(c.n, c.width, c.decimals, out.data()), c.fits);
    if (c.fits) {
      EXPECT_EQ(out, Str(c.n, c.width, c.decimals));
    } else {
      EXPECT_EQ(out, std::string(static_cast<std::size_t>(c.width), '?'));
      EXPECT_NE(Str(c.n, c.width, c.decimals).find('*'), std::string::npos) << "Str fits it";
    }
  }
}

TEST(FieldCodecTest, DecodesEachFieldType) {
  EXPECT_EQ(dbf::decodeValue({"C", 'C', 3, 0}, "a\xF1 ", CodePage::Windows1252).asText(), "añ ");
  EXPECT_EQ(dbf::decodeValue({"N", 'N', 5, 1}, " 12.5", CodePage::Windows1252).asNumber(), 12.5);
  EXPECT_TRUE(dbf::decodeValue({"D", 'D', 8, 0}, "        ", CodePage::Windows1252).asDate().isEmpty());
  for (const char* t : {"T", "t", "Y", "y"})
    EXPECT_TRUE(dbf::decodeValue({"L", 'L', 1, 0}, t, CodePage::Windows1252).asLogic()) << t;
  for (const char* f : {"F", "N", "?", " "})
    EXPECT_FALSE(dbf::decodeValue({"L", 'L', 1, 0}, f, CodePage::Windows1252).asLogic()) << f;
}

}  // namespace
