/*
 * Pins down the text helpers by exact input and output, mostly through tables whose rows are
 * checked independently. The tests share no state and can run in any order. The two splitters
 * differ at the end of the text: ADIVPALABRAS keeps an empty part after a final separator, while
 * MIRAMEMO does not.
 */
#include <gtest/gtest.h>

#include "core/Texto.h"
#include "platform/runtime/Text.h"

namespace {

// The last character runs through a cycle of 37: blank, 0 to 9, A to Z. So 131 leaves 20, which is
// J. Codes repeat, as 1 and 38 both give "   0", and these repeats are expected results, not
// values to make unique.
TEST(NumeroC4, StoredCodesIncludingCollisions) {
  const struct {
    std::int32_t n;
    const char* code;
  } cases[] = {
      {0, "    "},    {-1, "    "},   {-2147483647 - 1, "    "},
      {1, "   0"},    {10, "   9"},   {11, "   A"},   {36, "   Z"},
      {37, "    "},   {38, "   0"},   {73, "   Z"},   {74, "  0 "},
      {75, "  00"},   {111, "  1 "},  {131, "  1J"},  {1405, "  ZZ"},
      {1406, "    "}, {1407, "   0"}, {1442, "   Z"}, {1443, "  0 "},
      {1500, "  1J"}, {2774, "  ZZ"}, {2775, " 0  "}, {3800380, "ZZZZ"},
  };
  for (const auto& c : cases) EXPECT_EQ(NUMEROC4(c.n), c.code) << c.n;
  // 3800380 is the last number that fits in four characters; the next must come out longer rather
  // than be cut to a code already in use.
  EXPECT_GE(NUMEROC4(3800381).size(), 5u);
  EXPECT_GE(NUMEROC4(2147483647).size(), 5u);
}

TEST(Texto, PrimeraMayuscula) {
  EXPECT_EQ(PRIMERAMAYUSCULA("mil EUROS"), "Mil euros");
  EXPECT_EQ(PRIMERAMAYUSCULA(""), "");
  EXPECT_EQ(PRIMERAMAYUSCULA("éSTE ÁRBOL"), "Éste árbol");
  EXPECT_EQ(PRIMERAMAYUSCULA(" a"), " a");
}

// Separators match as a whole, so "\r\n" is one cut, and spaces around a part are kept. Blank text
// yields no parts at all.
TEST(Texto, AdivPalabras) {
  const struct {
    const char* text;
    const char* sep;
    std::vector<std::string> parts;
  } cases[] = {
      {"a·b·c", "·", {"a", "b", "c"}},
      {"a··b", "·", {"a", "", "b"}},
      {"a·", "·", {"a", ""}},
      {"·a", "·", {"", "a"}},
      {"abc", "·", {"abc"}},
      {"", "·", {}},
      {"   ", "·", {}},
      {"uno\r\ndos", "\r\n", {"uno", "dos"}},
      {"x | y|z", "|", {"x ", " y", "z"}},
      {" a b", " ", {"", "a", "b"}},
  };
  for (const auto& c : cases) {
    const Array a = ADIVPALABRAS(c.text, c.sep);
    std::vector<std::string> got;
    for (const auto& v : a.items()) got.push_back(v.asText());
    EXPECT_EQ(got, c.parts) << c.text;
  }
}

TEST(Texto, CPeina) {
  EXPECT_EQ(CPEINA("  a   b  "), "a b");
  EXPECT_EQ(CPEINA("     "), "");
  EXPECT_EQ(CPEINA("a  b    c"), "a b c");
  EXPECT_EQ(CPEINA("sin"), "sin");
}

TEST(Texto, MiraMemo) {
  const struct {
    std::string memo;
    const char* sep;
    std::vector<std::string> lines;
  } cases[] = {
      {"uno\r\ndos\r\n", "", {"uno", "dos"}},
      {"uno\r\n\r\ndos", "", {"uno", "", "dos"}},
      {"", "", {}},
      {"\r\n", "", {""}},
      {"solo", "  ", {"solo"}},
      {"a;b;", ";", {"a", "b"}},
      {"año·niño", "·", {"año", "niño"}},
  };
  for (const auto& c : cases) {
    const MIRAMEMO m(c.memo, c.sep);
    ASSERT_EQ(m.ELEMENTOS, c.lines.size()) << c.memo;
    // ELEMENTO counts from 1, hence i + 1; the positions just outside the range must be answered
    // too.
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(m.ELEMENTO(i + 1), c.lines[i]);
    EXPECT_EQ(m.ELEMENTO(0), "");
    EXPECT_EQ(m.ELEMENTO(c.lines.size() + 1), "");
  }
}

TEST(Texto, RtfEscapes) {
  const RTFTXT rtf;
  EXPECT_EQ(rtf.TXTENRTF("{año}"), "\\{a\\'f1o\\}");
  EXPECT_EQ(rtf.RTFENTXT("\\{a\\'f1o\\}"), "{año}");
  EXPECT_EQ(rtf.TXTENRTF("C:\\dir"), "C:\\\\dir");
  // Only lowercase hexadecimal escapes are decoded; this one comes back untouched.
  EXPECT_EQ(rtf.RTFENTXT("\\'F1"), "\\'F1");
  const std::string todas = "ñÑáÁéÉíÍóÓúÚüÜºª·¿¡Çç";
  const std::string escapada = rtf.TXTENRTF(todas);
  EXPECT_EQ(escapada,
            "\\'f1\\'d1\\'e1\\'c1\\'e9\\'c9\\'ed\\'cd\\'f3\\'d3\\'fa\\'da\\'fc\\'dc\\'ba\\'aa"
            "\\'b7\\'bf\\'a1\\'c7\\'e7");
  EXPECT_EQ(rtf.RTFENTXT(escapada), todas);
  // An escape spelled out in the text itself does not survive the round trip.
  EXPECT_EQ(rtf.RTFENTXT(rtf.TXTENRTF("a\\'f1")), "a\\ñ");
}

TEST(Texto, RotuloCr) {
  const std::string r = ROTULOCR(2026);
  EXPECT_EQ(Len(r), 37u);
  EXPECT_EQ(Right(r, 2), "26");
  EXPECT_EQ(Right(ROTULOCR(1999), 2), "99");
  EXPECT_EQ(Right(ROTULOCR(2005), 2), "05");
}

}  // namespace
