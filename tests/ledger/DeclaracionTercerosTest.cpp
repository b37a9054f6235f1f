// The declaration-class rules: which classes a box offers, what a stored
// value shows and what a read falls back to.
#include "ledger/DeclaracionTerceros.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

using Item = ClasesDeclaracion::Item;

const std::vector<std::string> kDosClases = {"No declarable", "Declaración normal"};

TEST(ClasesDeclaracionTest, ItemsAreTheNamedClassesInOrder) {
  EXPECT_THAT(ClasesDeclaracion(kDosClases, 2).items(),
              ElementsAre(Item{"No declarable", "A"}, Item{"Declaración normal", "B"}));
  std::vector<std::string> textos(10);
  textos[0] = "Uno";
  textos[9] = "Diez";
  textos[4] = "Cinco";
  EXPECT_THAT(ClasesDeclaracion(textos, 1).items(), ElementsAre(Item{"Uno", "A"}, Item{"Cinco", "E"}, Item{"Diez", "J"}));
  EXPECT_TRUE(ClasesDeclaracion({}, 2).items().empty());
}

TEST(ClasesDeclaracionTest, DefaultLetter) {
  EXPECT_EQ(ClasesDeclaracion(kDosClases, 2).CDEFECTO(), "B");
  EXPECT_EQ(ClasesDeclaracion(kDosClases, 1).CDEFECTO(), "A");
  EXPECT_EQ(ClasesDeclaracion(kDosClases, 10).CDEFECTO(), "J");
}

TEST(ClasesDeclaracionTest, ValueShown) {
  std::vector<std::string> textos = kDosClases;
  textos.resize(10);
  textos[2] = "Tercera";  // class 3, "C"
  const ClasesDeclaracion c(textos, 2);
  const struct {
    std::string guardado, mostrado;
  } casos[] = {
      {" ", "B"},    // a single blank
      {"a", "A"},    // lower case of a named class
      {"c", "C"},
      {"d", "B"},    // class 4 has no text
      {"D", "B"},
      {"J", "B"},
      {"K", "K"},    // outside A to J: as given, in upper case
      {"z", "Z"},
      {"", ""},      // empty is not the blank
      {"  ", "  "},  // two blanks are not the blank either
      {"da", "B"},   // the first character decides
  };
  for (const auto& caso : casos) EXPECT_EQ(c.aMostrar(caso.guardado), caso.mostrado) << "'" << caso.guardado << "'";
}

TEST(ClasesDeclaracionTest, ReadFallsBackToTheDefault) {
  const ClasesDeclaracion c(kDosClases, 2);
  EXPECT_EQ(c.leido(""), "B");
  EXPECT_EQ(c.leido("A"), "A");
}

}  // namespace
