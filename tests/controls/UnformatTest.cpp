/*
 * Checks how unformat turns an edited text back into a value, guided by the picture and a type
 * code. The cases sit in tables that pruebaCasos runs one by one, naming the failing one in its
 * trace. Results depend on the global separators, century and date format, so the fixture resets
 * these around each test, and a table holds only for the settings made just before it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "controls/Unformat.h"
#include "platform/runtime/Settings.h"

namespace {

class UnformatTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSettings(); }  // decimal ",", thousands "."
  void TearDown() override { resetSettings(); }
};

// The type is a letter, and a "0" after it matters for numbers: a blank text gives NIL under "N0".
struct CasoUnformat {
  std::string texto;
  std::string picture;
  std::string tipo;
  Value esperado;
};

// Numbers are compared with a small tolerance, since parsing decimals is inexact; other values are
// compared by their debug text. The type is checked in both cases.
void pruebaCasos(const std::vector<CasoUnformat>& casos) {
  for (const auto& c : casos) {
    SCOPED_TRACE("'" + c.texto + "' '" + c.picture + "' " + c.tipo);
    const Value v = unformat(c.texto, c.picture, c.tipo);
    if (c.esperado.isNumber() && v.isNumber())
      EXPECT_NEAR(v.asNumber(), c.esperado.asNumber(), 1e-9);
    else
      EXPECT_EQ(valueToDebugText(v), valueToDebugText(c.esperado));
    EXPECT_EQ(v.type(), c.esperado.type());
  }
}

}  // namespace

TEST_F(UnformatTest, Numeros) {
  pruebaCasos({
      {" 1.234,56", "9,999.99", "N", 1234.56},
      {"12,345", "99.99", "N", 12.345},  // the surplus decimal joins the decimals
      {" 1234,", "99999", "N", 1234},     // the appended sign closes the integer part
      {"   01,00", "9,999.99", "N", 1},
      {"-12,50", "999.99", "N", -12.5},
      {" -1.234,50", "9,999.99", "N", -1234.5},
      {"12-34", "@R 99-99", "N", 1234},   // a "-" that the template has is no sign
      {"", "999.99", "N0", Value()},
      {"   ", "999.99", "N0", Value()},
      {"", "999.99", "N", 0},
      {"", "", "N0", Value()},
      {"1234,5", "", "N", 1234.5},
      {"-3", "", "N", 3},                 // no template: the absolute value
      {"  5 DB", "@X 999", "N", -5},
      {"  5", "@X 999", "N", 5},
      {"( 5)", "@( 999", "N", -5},
      {"( 1.234,50)", "@( 999,999.99", "N", -1234.5},
      {"  5 CR", "@C 999", "N", 5},
      {"  0,50", "@Z 999.99", "N", 0.5},
      {"abc", "999", "N", 0},
  });
  // Long runs of digits are read as one text, not scaled by a power of ten.
  pruebaCasos({{"0," + std::string(400, '1'), "9.99", "N", 0.1111111111111111}});
  // Ten to the 400th power is beyond the range of a double, so scaling would break down here. Read
  // as one text, 400 nines round to exactly 1.
  pruebaCasos({{"0," + std::string(400, '9'), "9.99", "N", 1.0}});
}

TEST_F(UnformatTest, NumerosDeFecha) {
  // As a number, a date is its digits in the order they are written, without the separators. A
  // leading zero is lost, so "03/12/2005" gives 3122005.
  pruebaCasos({{"12/03/05", "@D", "N", 120305}});
  setCentury(true);
  pruebaCasos({{"12/03/2005", "@D", "N", 12032005}});
  setDateFormat(DateFormat::MDY);
  pruebaCasos({{"03/12/2005", "@D", "N", 3122005}});
}

TEST_F(UnformatTest, TextosLogicosYFechas) {
  setCentury(true);
  // With "@R" the template's literals are dropped and characters beyond the template are kept, as
  // in "12-34xy". For "@R -Y" the logical is read at the place of the "Y", the second character. A
  // day that does not exist, such as 31/02/2005, gives the empty date.
  pruebaCasos({
      {" abc ", "XXXXX", "C", " abc "},
      {"12-34", "@R 99-99", "C", "1234"},
      {"12-34xy", "@R 99-99", "C", "1234xy"},
      {"t", "L", "L", true},
      {"y", "L", "L", true},
      {"T", "L", "L", true},
      {"n", "L", "L", false},
      {"s", "L", "L", false},
      {"TRUE", "", "L", true},
      {"yes", "", "L", true},
      {".T.", "", "L", true},
      {"si", "", "L", false},
      {"", "L", "L0", false},
      {"-Y", "@R -Y", "L", true},
      {"--", "@R --", "L", false},  // no "Y" or "L" position
      {"12/03/2005", "@D", "D", Date::fromYmd(2005, 3, 12)},
      {"31/02/2005", "@D", "D", Date()},
      {"", "@D", "D", Date()},
      {"abc", "", "X", Value()},
  });
  setDateFormat(DateFormat::MDY);
  pruebaCasos({
      {"12/03/2005", "@E", "D", Date::fromYmd(2005, 3, 12)},  // day first whatever the format
      {"12/03/2005", "@D", "D", Date::fromYmd(2005, 12, 3)},
  });
  EXPECT_EQ(dateFormatText(), "mm/dd/yyyy");  // "E" leaves the format alone
}
