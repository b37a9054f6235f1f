/*
 * Checks Transform, which formats a value through a picture: optional functions after "@", then a
 * template with one position for each character. Numbers are rounded, aligned and given the signs
 * from the settings; texts are fitted position by position; dates and logicals have their own
 * forms. splitPicture separates the two parts of a picture. The last test tries generated pictures
 * on each kind of value.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Transform.h"

namespace {

// Transform reads the signs, the date format and the century from the shared settings, so each
// test starts from the defaults and restores them.
class TransformTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSettings(); }  // decimal ",", thousands "."
  void TearDown() override { resetSettings(); }
};

// The value converts from a number, text, date or logical, so one table can mix them.
struct TransformCase {
  Value value;
  std::string picture;
  std::string text;
};

void expectAllTransforms(const std::vector<TransformCase>& cases) {
  for (const auto& c : cases)
    EXPECT_EQ(Transform(c.value, c.picture), c.text)
        << "value " << valueToDebugText(c.value) << " picture \"" << c.picture << "\"";
}

}  // namespace

// Every picture the system's field specifications, number routines and masked
// edit use, with the default signs: decimal "," and thousands ".".
TEST_F(TransformTest, PicturesOfTheSystemWithDefaultSigns) {
  // In a template the comma and point mark roles, not output: with the default signs they come out
  // as point and comma. For text, "@R" inserts the other characters, so 1234 through 99-99 gives
  // 12-34; without it the dash uses up the 3 and the result is 12-4.
  expectAllTransforms({
      // Amounts: twelve integer digits grouped in threes.
      {1234.5, "999,999,999,999.99", "          1.234,50"},
      {-1234.5, "999,999,999,999.99", "         -1.234,50"},
      {1234, "999,999,999,999", "          1.234"},
      {0.5, "999,999,999,999.99", "              0,50"},
      {123456789012.0, "999,999,999,999", "123.456.789.012"},
      {1234.5, "999,999,999,999.9", "          1.234,5"},
      {1234, "99,999,999,999", "         1.234"},
      {-1234.567, "99,999,999,999.99", "        -1.234,57"},
      {12345678901.5, "99,999,999,999.99", "12.345.678.901,50"},
      // The minus sign moves right past a thousands position.
      {-123, "999,999", "   -123"},
      {-1, "9,999.99", "   -1,00"},
      // Small numbers and codes.
      {0, "@Z 99", "  "},
      {5, "@Z 99", " 5"},
      {0, "99", " 0"},
      {0, "@Z 999", "   "},
      {42, "@Z 999", " 42"},
      {2026, "9999", "2026"},
      {2.5, "99.99", " 2,50"},
      {12.345, "99.99", "12,35"},
      {2.5, "999.99", "  2,50"},
      {12345678, "99999999", "12345678"},
      {123, "99999", "  123"},
      {-5, "99999", "   -5"},
      {1, "9,999.99", "    1,00"},
      {1234.5, "9,999.99", "1.234,50"},
      // The masked edit's template derived from length 10 and 2 decimals.
      {1234.5, "#######.##", "   1234,50"},
      {-0.4, "999", "  0"},
      // Texts of the field specifications.
      {"a", "!", "A"},
      {"abc", "!!!", "ABC"},
      {"ñam", "!!!", "ÑAM"},
      {"año", "!!!!", "AÑO"},
      {"12345", "99999", "12345"},
      {"hola", std::string(20, 'X'), "hola"},
      {"cigüeña", std::string(15, '!'), "CIGÜEÑA"},
      {"4300001", "9999999", "4300001"},
      {"4300000000001", "9999999999999", "4300000000001"},
      {"Pérez", std::string(30, 'X'), "Pérez"},
      {"abcdef", "XXX", "abc"},
      // Functions only: no template.
      {"canción", "@!", "CANCIÓN"},
      {"1234", "@R 99-99", "12-34"},
      {"12", "@R 99-99", "12-  "},
      {"1234", "99-99", "12-4"},
      {"abcd", "@! XXXX", "ABCD"},
      {"4300000001", "9999999999", "4300000001"},
      {"+", "#", "+"},
      {1234.5678, "999,999,999,999.999", "          1.234,568"},
      // Dates of the date field specification.
      {Date::fromYmd(2005, 3, 5), "@D", "05/03/05"},
      {Date(), "@D", "  /  /  "},
      {true, "L", "T"},
      {"abcd", "@! xxxx", "ABCD"},
      {"tfyn", "YyYy", "YNYN"},
  });
}

TEST_F(TransformTest, NumbersThatDoNotFitFillEveryDigitPosition) {
  // The fit is judged after rounding: 99.995 becomes 100.00, too wide for 99.99. Thousands
  // positions are filled with asterisks too, but the decimal sign stays. With no integer position,
  // 0.5 drops its zero and fits, while 1.5 does not.
  expectAllTransforms({
      {123, "99", "**"},
      {12345678, "99,999", "******"},
      {1234567.891, "9,999.99", "*****,**"},
      {1234567890123.0, "999,999,999,999", "***************"},
      {-123, "999", "***"},
      {99.995, "99.99", "**,**"},
      {0.5, ".99", ",50"},
      {1.5, ".99", ",**"},
  });
}

TEST_F(TransformTest, FunctionsOnNumbers) {
  // Needed by the "@D" row, where the digits 12032005 fill a date with a four-digit year.
  setCentury(true);
  // "@(" gives the first position to the parenthesis, so 999 keeps two digits: -5 fits and -123
  // does not. "@C" marks only numbers above zero, and "@X" replaces the minus sign with DB. "@B"
  // moves the blanks to the right and keeps the width.
  expectAllTransforms({
      {0, "@Z 999,999.99", "          "},
      {0.004, "@Z 999,999.99", "      0,00"},  // blank only when zero, not when it rounds to zero
      {-0.004, "@Z 999.99", "  0,00"},
      {0.01, "@Z 999,999.99", "      0,01"},
      {123456, "@R 9999-99", "1234-56"},
      {12032005, "@D", "12/03/2005"},
      {12, "@B 9,999", "12   "},
      {-12, "@B 9,999", "-12  "},
      {5, "@C 999", "  5 CR"},
      {-5, "@C 999", " -5"},
      {0, "@C 999", "  0"},
      {-5, "@X 999", "  5 DB"},
      {5, "@X 999", "  5"},
      {-5, "@( 999", "( 5)"},
      {-1234.5, "@( 999,999.99", "( 1.234,50)"},
      {-123, "@( 999", "(**)"},
      {5, "@( 999", "  5"},
      {1234.5, "@E", "      1234,50"},
      {-7, "@Z", "        -7"},
      {1234.5, "@E 999,999.99", "  1.234,50"},
      {-2.5, "@ZX 99.99", " 2,50 DB"},
  });
}

TEST_F(TransformTest, SignsFollowTheSettingsAndEuropeanFormOverridesThem) {
  // The signs are swapped because with the defaults "@E" would give the same text as the settings,
  // and the override would not show.
  setDecimalSign(".");
  setThousandsSign(",");
  expectAllTransforms({
      {1234.5, "999,999.99", "  1,234.50"},
      {1234.5, "@E 999,999.99", "  1.234,50"},
      {1234.5, "@E", "      1234,50"},
      {1234.5, "", "      1234.50"},
  });
}

TEST_F(TransformTest, DatesAndLogicals) {
  const Date d = Date::fromYmd(2005, 3, 5);
  // Month first makes the two sources differ: "@D" and an empty picture follow the setting, while
  // "@E" still puts the day first.
  setDateFormat(DateFormat::MDY);
  expectAllTransforms({
      {d, "@D", "03/05/05"},
      {d, "", "03/05/05"},
      {d, "@E", "05/03/05"},
      {Date(), "@D", "  /  /  "},
      {true, "", "T"},
      {false, "L", "F"},
      {true, "Y", "Y"},
      {false, "Y", "N"},
      {Value(), "999", ""},
  });
}

TEST_F(TransformTest, LettersOnlyFunction) {
  // A character that is not a letter becomes a blank instead of being removed, so the letters keep
  // their places: a1b2 gives "a b ". The dash inserted by "@R" is not affected.
  expectAllTransforms({
      {"ab12c", "@A", "ab  c"},
      {"año 5", "@A!", "AÑO  "},
      {"a1b2", "@A XXXX", "a b "},
      {"a1b2", "@AR XX-XX", "a -b "},
      {"abc", "@A XXXXX", "abc"},
  });
}

TEST(PictureParts, SplitsFunctionsFromTemplate) {
  const auto p = splitPicture("@rz 99-99");
  // Function letters are returned in upper case, and the blank after them belongs to neither part.
  EXPECT_EQ(p.functions, "RZ");
  EXPECT_EQ(p.templ, "99-99");
  EXPECT_TRUE(splitPicture("@!").templ.empty());
  EXPECT_EQ(splitPicture("999.99").templ, "999.99");
  EXPECT_TRUE(splitPicture("999.99").functions.empty());
}

// Pictures and texts come from files and users: any bytes must format without
// failing, and a numeric template always gives one character per position.
TEST_F(TransformTest, AnyPictureFormatsWithoutFailing) {
  // Characters are drawn byte by byte, so the multibyte ones at the end also turn up cut in
  // pieces.
  const std::string alphabet = "@9#X!LANY$*.,-/() ZRDBECx\xC3\xB1\xE2\x82\xAC\x80";
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  // Extremes on purpose: a number of 301 digits, one that rounds to zero, damaged text and a value
  // with no type.
  const Value values[] = {Value(0), Value(-1234.567), Value(1e300), Value(-1e-300), Value("añoñ\x80"),
                          Value(Date::fromYmd(2005, 3, 5)), Value(true), Value()};
  for (int i = 0; i < 3000; ++i) {
    std::string picture;
    const std::size_t len = next() % 12;
    for (std::size_t k = 0; k < len; ++k) picture += alphabet[next() % alphabet.size()];
    for (const auto& v : values) EXPECT_NO_THROW(Transform(v, picture)) << picture;
  }
  for (const char* templ : {"999,999.99", "9.9", ".99", "$$$,$$9.99", "**9"}) {
    for (double n : {0.0, 1.5, -1.5, 123456789.0, -0.001, 99.999}) {
      // The length holds for overflow as well: 123456789 through .99 still gives three characters.
      EXPECT_EQ(Len(Transform(n, templ)), Len(templ)) << n << " " << templ;
    }
  }
}
