#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Codec.h"
#include "platform/runtime/Text.h"

namespace {

struct Case {
  std::string got;
  std::string want;
};

void expectAll(const std::vector<Case>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

}  // namespace

TEST(Text, LengthAndPiecesCountCharacters) {
  EXPECT_EQ(Len(""), 0u);
  EXPECT_EQ(Len("añoñ"), 4u);
  EXPECT_EQ(Len("Ñandú €"), 7u);
  expectAll({
      {SubStr("canción", 5, 2), "ió"},
      {SubStr("canción", 5), "ión"},
      {SubStr("canción", 0, 3), "can"},   // 0 counts as 1
      {SubStr("canción", -3), "ión"},     // from the end
      {SubStr("canción", -3, 2), "ió"},
      {SubStr("canción", -10, 2), "ca"},  // before the start: from the first
      {SubStr("canción", 8), ""},
      {SubStr("canción", 7, 5), "n"},
      {SubStr("canción", 2, 0), ""},
      {SubStr("canción", 1, -1), ""},  // a count below 1 is nothing, not the rest
      {SubStr("canción", 1, static_cast<long>(At(",", "canción")) - 1), ""},
      {Left("señor", 3), "señ"},
      {Left("señor", 0), ""},
      {Left("señor", -1), ""},
      {Left("señor", 9), "señor"},
      {Right("señor", 3), "ñor"},
      {Right("señor", 9), "señor"},
      {Right("señor", 0), ""},
  });
}

TEST(Text, PaddingFillsOrCutsToTheWidth) {
  expectAll({
      {PadR("año", 5), "año  "},
      {PadL("año", 5), "  año"},
      {PadC("año", 6), " año  "},
      {PadC("año", 7), "  año  "},
      {PadR("cañada", 3), "cañ"},
      {PadL("cañada", 3), "cañ"},
      {PadC("cañada", 3), "cañ"},
      {PadR("a", 3, U'·'), "a··"},
      {PadL("7", 3, U'0'), "007"},
      {PadR("año", 0), ""},
      {PadR("año", -2), ""},
      {Space(3), "   "},
      {Space(0), ""},
      {Space(-1), ""},
      {Replicate("ñ-", 3), "ñ-ñ-ñ-"},
      {Replicate("x", 0), ""},
      {Replicate("x", -2), ""},
  });
  EXPECT_EQ(Len(PadR("ñ", 12)), 12u);
}

TEST(Text, TrimsRemoveBlanksOnTheirSide) {
  expectAll({
      {AllTrim("  año  "), "año"},
      {RTrim("  año  "), "  año"},
      {LTrim("  año  "), "año  "},
      {Trim("x  "), "x"},
      {AllTrim("   "), ""},
      {AllTrim(""), ""},
      {LTrim("\t\r\n x"), "x"},
      {RTrim("x\t"), "x\t"},  // only blanks at the right
      {AllTrim(" a b "), "a b"},
  });
}

TEST(Text, UpperAndLowerCoverEveryWindows1252Letter) {
  // Every lower/upper pair of Windows-1252, found through the code page itself.
  std::vector<std::pair<int, int>> pairs{{0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
  for (int b = 0xE0; b <= 0xFE; ++b)
    if (b != 0xF7) pairs.push_back({b, b - 0x20});
  for (int b = 'a'; b <= 'z'; ++b) pairs.push_back({b, b - 32});
  for (auto [lower, upper] : pairs) {
    const std::string lo = ansiToUtf8(std::string(1, static_cast<char>(lower)));
    const std::string up = ansiToUtf8(std::string(1, static_cast<char>(upper)));
    EXPECT_EQ(Upper(lo), up) << lo;
    EXPECT_EQ(Lower(up), lo) << up;
    EXPECT_EQ(Upper(up), up) << up;
    EXPECT_EQ(Lower(lo), lo) << lo;
    EXPECT_TRUE(IsAlpha(lo)) << lo;
    EXPECT_TRUE(IsAlpha(up)) << up;
  }
  // Letters without a case partner in Windows-1252, and signs, stay as they are.
  for (const char* same : {"ß", "µ", "ª", "º", "×", "÷", "€", "1", "¿", "·"}) {
    EXPECT_EQ(Upper(same), same);
    EXPECT_EQ(Lower(same), same);
  }
  EXPECT_EQ(Upper("Cigüeña, año 2005"), "CIGÜEÑA, AÑO 2005");
  EXPECT_EQ(Lower("ÁÉÍÓÚ Ñ Ç"), "áéíóú ñ ç");
}

// In an OEM page a letter changes case as in Windows-1252 when the page has
// the result, and stays as it is when it has not.
TEST(Text, CaseInACodePageKeepsLettersThePageCannotChange) {
  struct Case {
    CodePage cp;
    const char* in;
    const char* upper;
    const char* lower;
  };
  const Case cases[] = {
      {CodePage::Dos850, "ñandú été ÿ", "ÑANDÚ ÉTÉ ÿ", "ñandú été ÿ"},
      {CodePage::Dos850, "ÀÕÝ", "ÀÕÝ", "àõý"},
      {CodePage::Dos437, "ñandú été àÄ", "ÑANDú ÉTÉ àÄ", "ñandú été àä"},
      {CodePage::Windows1252, "ñandú ÿ Š", "ÑANDÚ Ÿ Š", "ñandú ÿ š"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Upper(c.in, c.cp), c.upper);
    EXPECT_EQ(Lower(c.in, c.cp), c.lower);
  }
  EXPECT_EQ(Upper("Cigüeña ÿ", CodePage::Windows1252), Upper("Cigüeña ÿ"));
}

TEST(Text, SearchAndReplaceGiveCharacterPositions) {
  EXPECT_EQ(At("ó", "canción"), 6u);
  EXPECT_EQ(At("n", "canción"), 3u);
  EXPECT_EQ(RAt("n", "canción"), 7u);
  EXPECT_EQ(At("x", "canción"), 0u);
  EXPECT_EQ(At("", "canción"), 0u);
  EXPECT_EQ(RAt("", "canción"), 0u);
  EXPECT_EQ(At("ñaña", "ña"), 0u);
  EXPECT_EQ(RAt("ña", "ñaña"), 3u);
  expectAll({
      {StrTran("año y año", "año", "ejercicio"), "ejercicio y ejercicio"},
      {StrTran("a.b.c", "."), "abc"},
      {StrTran("aaa", "aa", "a"), "aa"},  // no rescan of what was put in
      {StrTran("abc", "", "x"), "abc"},
      {StrTran("", "a", "b"), ""},
  });
}

TEST(Text, DigitAndLetterTestsLookAtTheFirstCharacter) {
  const struct {
    const char* text;
    bool digit, alpha;
  } cases[] = {
      {"1a", true, false}, {"a1", false, true}, {"ñ", false, true}, {"Á", false, true},
      {"", false, false},  {" 1", false, false}, {"-1", false, false}, {"€", false, false},
      {"_", false, false}, {"ª", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsDigit(c.text), c.digit) << c.text;
    EXPECT_EQ(IsAlpha(c.text), c.alpha) << c.text;
  }
}

// Text read from a damaged file must not make the functions disagree on length.
TEST(Text, DamagedUtf8CountsLikeSubStrWalksIt) {
  const std::string bad = "\xC3\xA9\xA9x";  // é, a stray continuation byte, x
  EXPECT_EQ(Len(bad), 3u);
  EXPECT_EQ(Len(PadR(bad, 5)), 5u);
  EXPECT_EQ(SubStr(bad, 3), "x");
  EXPECT_EQ(Right(bad, 1), "x");
  // Case mapping leaves damaged bytes as they are.
  EXPECT_EQ(Upper("a\xE9" "b\x80"), "A\xE9" "B\x80");
  EXPECT_EQ(Lower(bad), "\xC3\xA9\xA9x");
}
