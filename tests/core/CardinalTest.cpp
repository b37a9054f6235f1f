/*
 * Checks the conversion of amounts into Spanish words, first whole amounts through `CVALOR` and
 * then the steps that name units, tens and hundreds. The currency names come from a global setting
 * made by `MONEDAS`, so it has to be called before converting, and the globals are reset around
 * each test. The flag passed with an amount chooses between the two currencies, which decides the
 * noun, the gender of the hundreds and whether cents are named.
 */
#include <gtest/gtest.h>

#include "core/Cardinal.h"
#include "core/Globals.h"
#include "core/Monedas.h"

namespace {

class CardinalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetCoreGlobals();
    MONEDAS("Pesetas", "Euros", 166.386);
  }
  void TearDown() override { resetCoreGlobals(); }
  CARDINAL c;
};

struct Palabras {
  double importe;
  bool lEuros;
  const char* texto;
};

TEST_F(CardinalTest, AmountsInWords) {
  // Cents are cut, not rounded, yet 0.29 must give 29 although its binary value times 100 may fall
  // just below it. Zero, negative amounts and amounts from 1e9 up give an empty text; the last
  // literal is so close to 1e9 that a double stores it as 1e9.
  const Palabras cases[] = {
      {1, true, "Un euro"},
      {2, true, "Dos euros"},
      {16, true, "Dieciseis euros"},
      {20, true, "Veinte euros"},
      {21, true, "Veintiún euros"},
      {22, true, "Veintidós euros"},
      {23, true, "Veintitrés euros"},
      {26, true, "Veintiséis euros"},
      {31, true, "Treinta y un euros"},
      {99, true, "Noventa y nueve euros"},
      {100, true, "Cien euros"},
      {101, true, "Ciento un euros"},
      {115, true, "Ciento quince euros"},
      {200, true, "Doscientos euros"},
      {999, true, "Novecientos noventa y nueve euros"},
      {1000, true, "Mil euros"},
      {1001, true, "Mil un euros"},
      {1234.56, true, "Mil doscientos treinta y cuatro euros con cincuenta y seis céntimos"},
      {1000.50, true, "Mil euros con cincuenta céntimos"},
      {200000, true, "Doscientos mil euros"},
      {21000, true, "Veintiún mil euros"},
      {1000000, true, "Un millón euros"},
      {1000001, true, "Un millón un euros"},
      {2500000, true, "Dos millones quinientos mil euros"},
      {21000000, true, "Veintiún millones euros"},
      {999999999.99, true,
       "Novecientos noventa y nueve millones novecientos noventa y nueve mil novecientos "
       "noventa y nueve euros con noventa y nueve céntimos"},
      {0.50, true, "Cincuenta céntimos"},
      {0.01, true, "Un céntimo"},
      {1.29, true, "Un euro con veintinueve céntimos"},
      {0.29, true, "Veintinueve céntimos"},
      {12.345, true, "Doce euros con treinta y cuatro céntimos"},  // truncated, not rounded
      {250, false, "Doscientas cincuenta pesetas"},
      {1500.75, false, "Mil quinientas pesetas"},
      {1, false, "Un peseta"},
      {0.75, false, ""},  // no céntimos in the currency without decimals
      {0, true, ""},
      {-5, true, ""},
      {-0.5, true, ""},
      {1e9, true, ""},  // beyond what the words name
      {999999999.9999999999, true, ""},
  };
  for (const auto& p : cases) EXPECT_EQ(c.CVALOR(p.importe, p.lEuros), p.texto) << p.importe;
}

TEST_F(CardinalTest, GenderFollowsTheCurrencyName) {
  const struct {
    const char* moneda;
    const char* texto;
  } cases[] = {
      {"Pesetas", "Trescientas pesetas"},
      {"Libras", "Trescientas libras"},
      {"Dólares", "Trescientos dólares"},
      {"PESETAS", "Trescientos pesetas"},  // case counts in the gender test
  };
  for (const auto& m : cases) {
    // Only the first name changes, and the amounts are converted with the flag false, so the
    // gender must be worked out again from the new name each time.
    MONEDAS(m.moneda, "Euros", 166.386);
    EXPECT_EQ(c.CVALOR(300, false), m.texto) << m.moneda;
  }
}

TEST_F(CardinalTest, Steps) {
  // The steps use the gender kept in the object, so it must be set before they are called; here it
  // gives "novecientos", not "novecientas".
  c.MIRAGENERO(true);
  EXPECT_EQ(c.CBLOQUE(100), "cien");
  EXPECT_EQ(c.CBLOQUE(101), "ciento un");
  EXPECT_EQ(c.CBLOQUE(7), "siete");
  EXPECT_EQ(c.CBLOQUE(40), "cuarenta");
  // Only the hundreds are named, so the 50 left over is ignored. In the same way `CUNIDADES` names
  // 1 to 9 and gives "" for 0 and 10.
  EXPECT_EQ(c.CCENTENAS(950), "novecientos");
  EXPECT_EQ(c.CDECENAS(45), "cuarenta y cinco");
  EXPECT_EQ(c.CUNIDADES(0, false), "");
  EXPECT_EQ(c.CUNIDADES(10, false), "");
  EXPECT_EQ(c.CUNIDADES(6, true), "séis");
}

}  // namespace
