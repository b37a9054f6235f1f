/*
 * Checks the choice of fonts for printing, in two halves. The dialog functions run against a
 * ScriptedUi that hands out its queued answers in order, one for each call, and the tests look at
 * which choices are returned, refused or altered. LogicaVFonts and the N2A and A2N conversions are
 * pure number work, turning a stock font number into a family and a size position and back. Both
 * halves rest on the same numbering as the stock names.
 */
#include "printing/FuentesImpresion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/testing/ScriptedUi.h"
#include "printing/LogicaVFonts.h"

namespace {

TEST(FuentesImpresion, SixteenStockNamesBuiltOnce) {
  // The index is the stock number: 0 to 2 are Courier, 3 to 8 Times Roman, 9 to 14 Helvetica and
  // 15 Sistema.
  const auto& n = NOMBREFUENTESSTANDARD();
  ASSERT_EQ(n.size(), 16u);
  EXPECT_EQ(n[0], "Courier 8 pts");
  EXPECT_EQ(n[2], "Courier 12 pts");
  EXPECT_EQ(n[3], "Times Roman 8 pts");
  EXPECT_EQ(n[8], "Times Roman 24 pts");
  EXPECT_EQ(n[12], "Helvetica 14 pts");
  EXPECT_EQ(n[15], "Sistema 8 pts");
  // Equal addresses show that a second call returns the same list, not a rebuilt copy.
  EXPECT_EQ(&NOMBREFUENTESSTANDARD(), &n);
}

TEST(FuentesImpresion, PrintFontsRefuseAnEmptyFaceOrNoSize) {
  ui::ScriptedUi ui;
  ui.answerFont(ui::FontChoice{"Arial", 12, true, false, true})
      .answerFont(ui::FontChoice{"", 12, false, false, false})
      .answerFont(ui::FontChoice{"Arial", 0, false, false, false})
      .answerFont(std::nullopt);
  // Calls must follow the order of the answers above; a cancelled dialog and a refused font both
  // come back as nullopt.
  EXPECT_EQ(ELIGEPRINTFONT(nullptr), (ui::FontChoice{"Arial", 12, true, false, true}));
  EXPECT_EQ(ELIGEPRINTFONT(nullptr), std::nullopt);
  EXPECT_EQ(ELIGEPRINTFONT(nullptr), std::nullopt);
  EXPECT_EQ(ELIGEPRINTFONT(nullptr), std::nullopt);
  // The dialog opens with nothing preselected.
  for (const auto& m : ui.messages()) EXPECT_EQ(m.text, "");
}

// A size typed into the dialog (it takes three digits) beyond what a page
// holds was taken, and the job's title then printed off the page: it is
// refused with its reason, and the row keeps its font; 72 is taken.
TEST(FuentesImpresion, PrintFontsRefuseASizeThePageCannotHold) {
  ui::ScriptedUi ui;
  ui.answerFont(ui::FontChoice{"Times Roman", 999}).answerFont(ui::FontChoice{"Times Roman", 73})
      .answerFont(ui::FontChoice{"Times Roman", 72, true});
  EXPECT_EQ(ELIGEPRINTFONT(nullptr), std::nullopt);
  EXPECT_EQ(ELIGEPRINTFONT(nullptr), std::nullopt);
  EXPECT_EQ(ELIGEPRINTFONT(nullptr), (ui::FontChoice{"Times Roman", 72, true}));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ::testing::ElementsAre("La letra de 999 puntos es demasiado grande para la hoja; elija un tamaño de 72 "
                                     "puntos como mucho",
                                     "La letra de 73 puntos es demasiado grande para la hoja; elija un tamaño de 72 "
                                     "puntos como mucho"));
}

TEST(FuentesImpresion, ListFontsAreNotCheckedAndCarryNoUnderline) {
  ui::ScriptedUi ui;
  // An empty face with size 0, which ELIGEPRINTFONT refuses, passes here; the last flag is the
  // underline, and it comes back cleared.
  ui.answerFont(ui::FontChoice{"", 0, true, true, true}).answerFont(std::nullopt);
  EXPECT_EQ(MDCHOOSEWINFONT(nullptr), (ui::FontChoice{"", 0, true, true, false}));
  EXPECT_EQ(MDCHOOSEWINFONT(nullptr), std::nullopt);
}

TEST(LogicaVFonts, StockNumbersAsFamilyAndSize) {
  struct Caso {
    int n;
    FamiliaTamano a;
  };
  // The number is the family's first number plus the size position less one: Times, size 6, is 3 +
  // 6 - 1 = 8.
  for (const Caso& c : {Caso{0, {1, 1}}, Caso{2, {1, 3}}, Caso{3, {2, 1}}, Caso{8, {2, 6}}, Caso{9, {3, 1}},
                        Caso{14, {3, 6}}}) {
    EXPECT_EQ(N2A(c.n), c.a) << c.n;
    EXPECT_EQ(A2N(c.a.familia, c.a.tamano), c.n) << c.n;
  }
  // A position past the family's last size is capped, so Courier 6 becomes 3, which is number 2.
  EXPECT_EQ(A2N(1, 6), 2);  // Courier has three sizes
  EXPECT_EQ(A2N(2, 9), 8);
  EXPECT_EQ(A2N(7, 2), 10);  // any other family is Helvetica
}

TEST(LogicaVFonts, PlusMinusAndFamilyChanges) {
  struct Caso {
    const char* nombre;
    int desde;
    char paso;  // '+', '-', or '1'..'3' to choose that family
    int hasta;
  };
  for (const Caso& c : std::vector<Caso>{{"plus stays on Courier 12", 2, '+', 2},
                                         {"plus", 0, '+', 1},
                                         {"plus stays on Times 24", 8, '+', 8},
                                         {"minus stays on Times 8", 3, '-', 3},
                                         {"minus", 10, '-', 9},
                                         {"Courier 12 to Times keeps position 3", 2, '2', 5},
                                         {"Helvetica 24 to Courier caps at 12", 14, '1', 2}}) {
    LogicaVFonts l;
    l.PONFONT(c.desde);
    if (c.paso == '+') l.MASFONT();
    else if (c.paso == '-') l.MENOSFONT();
    else l.elige(c.paso - '0', l.posicion().tamano);
    EXPECT_EQ(l.NFUENTE(), c.hasta) << c.nombre;
  }
  // The size list follows the family of the current font, and CFONT puts the points before the
  // family, unlike the stock names.
  LogicaVFonts l;
  l.PONFONT(2);
  EXPECT_EQ(l.tamanos().size(), 3u);
  EXPECT_EQ(l.CFONT(), "12 pts. Courier");
  l.PONFONT(13);
  EXPECT_EQ(l.tamanos().size(), 6u);
  EXPECT_EQ(l.CFONT(), "18 pts. Helvetica");
}

}  // namespace
