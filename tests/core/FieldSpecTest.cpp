/*
 * Checks the type, length, decimals and input picture of the field classes, made by name through
 * crearFieldSpec or built directly. Account and amount fields take their sizes from GDIGITOSCUENTA
 * and GDECIMALES at the moment they are created and keep them. A test must therefore set the
 * global first and create the field afterwards, and the fixture resets the globals on both sides.
 */
#include <gtest/gtest.h>

#include "core/FieldSpec.h"
#include "core/Globals.h"

namespace {

class FieldSpecTest : public ::testing::Test {
 protected:
  void SetUp() override { resetCoreGlobals(); }
  void TearDown() override { resetCoreGlobals(); }
};

// One row of expected values; an empty picture means the class supplies none.
struct Spec {
  const char* name;
  char type;
  int length;
  int decimals;
  std::string picture;
};

// Before any company is opened: account length 7, no decimals.
TEST_F(FieldSpecTest, TheTwentyNineClasses) {
  // Length and picture are separate facts, and neither can be worked out from the other: FE5_2 is
  // 6 long while its picture 99.99 has 5 characters.
  const Spec cases[] = {
      {"C1M", 'C', 1, 0, "!"},
      {"C3M", 'C', 3, 0, "!!!"},
      {"C4M", 'C', 4, 0, "!!!!"},
      {"C5N", 'C', 5, 0, "99999"},
      {"C15M", 'C', 15, 0, std::string(15, '!')},
      {"C20", 'C', 20, 0, std::string(20, 'X')},
      {"C20M", 'C', 20, 0, std::string(20, '!')},
      {"C20N", 'C', 20, 0, std::string(20, '9')},
      {"C30", 'C', 30, 0, std::string(30, 'X')},
      {"C30M", 'C', 30, 0, std::string(30, '!')},
      {"C40", 'C', 40, 0, std::string(40, 'X')},
      {"C40M", 'C', 40, 0, std::string(40, '!')},
      {"C64", 'C', 64, 0, std::string(64, 'X')},
      {"C64M", 'C', 64, 0, std::string(64, '!')},
      {"C128M", 'C', 128, 0, std::string(128, '!')},
      {"FE13N", 'C', 13, 0, "9999999999999"},
      {"FE2N", 'N', 2, 0, "@Z 99"},
      {"FE2N0", 'N', 2, 0, "99"},
      {"FE3N", 'N', 3, 0, "@Z 999"},
      {"FE4N", 'N', 4, 0, "9999"},
      {"FE5_2", 'N', 6, 2, "99.99"},
      {"FE6_2", 'N', 7, 2, "999.99"},
      {"FE8N", 'N', 8, 0, "99999999"},
      {"FEIMPORTES", 'N', 14, 0, "99,999,999,999"},
      {"FEIMPORTESVAR", 'N', 14, 0, ""},
      {"FSCLAVE", 'C', 7, 0, ""},
      {"FSCUENTA", 'C', 7, 0, "9999999"},
      {"FSCUENTAX", 'C', 7, 0, "XXXXXXX"},
      {"D8", 'D', 8, 0, "@D"},
  };
  // Guards the table itself, so that a row dropped by accident is noticed.
  EXPECT_EQ(std::size(cases), 29u);
  for (const auto& c : cases) {
    const auto campo = crearFieldSpec(c.name);
    ASSERT_NE(campo, nullptr) << c.name;
    EXPECT_EQ(campo->NAME(), c.name);
    EXPECT_EQ(campo->VALTYPE(), c.type) << c.name;
    EXPECT_EQ(campo->LENGTH(), c.length) << c.name;
    EXPECT_EQ(campo->DECIMALS(), c.decimals) << c.name;
    EXPECT_EQ(campo->PICTURE(), c.picture) << c.name;
  }
  // An unknown name gives a null pointer instead of an error. Names must match in letter case too,
  // so "c1m" is unknown.
  EXPECT_EQ(crearFieldSpec("C2M"), nullptr);
  EXPECT_EQ(crearFieldSpec("c1m"), nullptr);
}

TEST_F(FieldSpecTest, AmountsTakeTheCompanyDecimals) {
  GDECIMALES = 2;
  const FEIMPORTES euros;
  EXPECT_EQ(euros.VALTYPE(), 'N');
  EXPECT_EQ(euros.LENGTH(), 15);
  EXPECT_EQ(euros.DECIMALS(), 2);
  EXPECT_EQ(euros.PICTURE(), "99,999,999,999.99");
  // The whole part takes 14 characters, and the point with two decimals adds 3.
  EXPECT_EQ(euros.PICTURE().size(), 17u);

  const struct {
    std::optional<int> n;
    int length;
    int decimals;
  } vars[] = {{3, 16, 3}, {std::nullopt, 15, 2}, {0, 14, 0}, {1, 14, 1}, {2, 15, 2}};
  for (const auto& v : vars) {
    const FEIMPORTESVAR campo(v.n);
    EXPECT_EQ(campo.LENGTH(), v.length);
    EXPECT_EQ(campo.DECIMALS(), v.decimals);
    EXPECT_EQ(campo.PICTURE(), "");
  }

  GDECIMALES = 0;
  const FEIMPORTES pesetas;
  EXPECT_EQ(pesetas.LENGTH(), 14);
  EXPECT_EQ(pesetas.DECIMALS(), 0);
  EXPECT_EQ(pesetas.PICTURE(), "99,999,999,999");
  EXPECT_EQ(euros.LENGTH(), 15);  // kept from its creation

  GDECIMALES = 1;
  const FEIMPORTES uno;
  EXPECT_EQ(uno.LENGTH(), 14);
  EXPECT_EQ(uno.PICTURE(), "99,999,999,999.9");
}

TEST_F(FieldSpecTest, AccountsKeepTheLengthOfTheirCreation) {
  const FSCUENTA siete;
  // The field siete already exists, so the new length reaches only the two fields created below.
  GDIGITOSCUENTA = 10;
  const FSCUENTA diez;
  const FSCUENTAX diezX;
  EXPECT_EQ(siete.LENGTH(), 7);
  EXPECT_EQ(siete.PICTURE(), "9999999");
  EXPECT_EQ(diez.LENGTH(), 10);
  EXPECT_EQ(diez.PICTURE(), std::string(10, '9'));
  EXPECT_EQ(diezX.PICTURE(), std::string(10, 'X'));
  EXPECT_EQ(diezX.VALTYPE(), 'C');
}

}  // namespace
