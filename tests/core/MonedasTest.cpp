/*
 * These tests check the two currency names and the exchange rate that MONEDAS stores in globals,
 * and the conversions that read that rate. Each case must therefore call MONEDAS before it
 * converts.
 */
#include <gtest/gtest.h>

#include "core/Globals.h"
#include "core/Monedas.h"

namespace {

class MonedasTest : public ::testing::Test {
 protected:
  void SetUp() override { resetCoreGlobals(); }
  void TearDown() override { resetCoreGlobals(); }
};

TEST_F(MonedasTest, MonedasSetsTheThreeGlobals) {
  EXPECT_EQ(GMONEDA0, "");
  EXPECT_EQ(GCAMBIO02, 0.0);
  MONEDAS("Pesetas", "Euros", 166.386);
  EXPECT_EQ(GMONEDA0, "Pesetas");
  EXPECT_EQ(GMONEDA2, "Euros");
  EXPECT_EQ(GCAMBIO02, 166.386);
}

struct Conversion {
  double cambio;
  double x;
  double europts;
  double ptseuro;
};

TEST_F(MonedasTest, ConversionTable) {
  const Conversion cases[] = {
      {0.0, 1234.0, 0.0, 1234.0},         // no rate: nothing to divide by
      {0.0005, 500.0, 0.0, 500.0},        // near-zero rate
      {-0.0005, 500.0, -0.0, 500.0},
      {166.386, 1.0, 166.0, 0.01},
      {166.386, 6.01, 1000.0, 0.04},
      {166.386, 166.386, 27684.0, 1.0},
      {166.386, 1000.0, 166386.0, 6.01},
      {-2.0, 5.0, -10.0, -2.5},           // a negative rate divides normally
      {-0.001, 1.0, 0.0, -1000.0},        // magnitude 0.001 is not "near zero"
  };
  for (const auto& c : cases) {
    MONEDAS("Pesetas", "Euros", c.cambio);
    // EUROPTS multiplies and rounds to a whole number: 6.01 * 166.386 is 999.98, giving 1000.
    // PTSEURO divides and rounds to two decimals: 1000 / 166.386 gives 6.01. With a near-zero rate
    // it returns x unchanged.
    EXPECT_DOUBLE_EQ(EUROPTS(c.x), c.europts) << c.cambio << " " << c.x;
    EXPECT_DOUBLE_EQ(PTSEURO(c.x), c.ptseuro) << c.cambio << " " << c.x;
  }
}

}  // namespace
