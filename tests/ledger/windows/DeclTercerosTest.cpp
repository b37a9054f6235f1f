// DECLTERCEROS over a real combo box, with the texts of GPARGEN.
#include "ledger/windows/DeclTerceros.h"

#include <gtest/gtest.h>

#include "core/Globals.h"
#include "core/ParGen.h"

namespace {

// Every test starts from a fresh GPARGEN with ten texts, of which only the first two are named. It
// has to be filled before a DECLTERCEROS is built, because the texts are taken at that moment.
class DeclTercerosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GPARGEN = std::make_unique<RPARGEN>();
    std::vector<std::string> textos(10);
    textos[0] = "No declarable";
    textos[1] = "Declaración normal";
    GPARGEN->DECLTERCEROS(textos);
  }
  void TearDown() override { GPARGEN.reset(); }
  QComboBox combo;
};

TEST_F(DeclTercerosTest, TwoNamedClassesGiveTwoItems) {
  DECLTERCEROS d(2, &combo);
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), "No declarable");
  EXPECT_EQ(combo.itemData(1).toString(), "B");
  EXPECT_EQ(d.CDEFECTO(), "B");
}

TEST_F(DeclTercerosTest, StoredValuesShown) {
  DECLTERCEROS d(2, &combo);
  // A blank value shows the default class, here 2, so "B".
  d.CBPONVALOR(" ");
  EXPECT_EQ(combo.currentText(), "Declaración normal");
  d.CBPONVALOR("a");
  EXPECT_EQ(combo.currentText(), "No declarable");
  EXPECT_EQ(d.CBLEEVALOR(), "A");
  d.CBPONVALOR("d");  // class 4 unnamed
  EXPECT_EQ(d.CBLEEVALOR(), "B");
  EXPECT_EQ(combo.currentText(), "Declaración normal");
  // A value no item carries leaves nothing chosen; the read is the default.
  d.CBPONVALOR("X");
  EXPECT_EQ(combo.currentIndex(), -1);
  EXPECT_EQ(d.CBLEEVALOR(), "B");
  d.CBPONDEFECTO();
  EXPECT_EQ(combo.currentIndex(), 1);
}

TEST_F(DeclTercerosTest, TextsAreThoseAtInit) {
  DECLTERCEROS d(1, &combo);
  auto textos = GPARGEN->DECLTERCEROS();
  // Slot 3 is the fourth class, letter "D"; slot 2 stays unnamed.
  textos[3] = "Cuarta";
  GPARGEN->DECLTERCEROS(textos);
  d.CBPONVALOR("D");
  EXPECT_EQ(d.CBLEEVALOR(), "A");
  DECLTERCEROS otro(1, &combo);
  // The combo is filled afresh, not added to: A, B and D. The unnamed third class gives no item,
  // yet D keeps its letter.
  EXPECT_EQ(combo.count(), 3);
  otro.CBPONVALOR("d");
  EXPECT_EQ(otro.CBLEEVALOR(), "D");
}

}  // namespace
