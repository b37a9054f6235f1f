/*
 * Checks conversion between UTF-8 and three single-byte code pages. Each byte goes through
 * decodeText to UTF-8 and back through encodeText, and must come out unchanged. Other tests pin
 * known characters, the question mark that replaces what a page cannot write, and how damaged
 * UTF-8 is counted.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/runtime/Codec.h"

namespace {
const CodePage kAll[] = {CodePage::Windows1252, CodePage::Dos850, CodePage::Dos437};
}

TEST(Codec, EveryByteOfEachCodePageRoundTripsToADistinctCharacter) {
  for (CodePage cp : kAll) {
    // A fresh set for each page: two bytes that decoded to the same character would leave it short
    // of 256.
    std::set<std::string> seen;
    for (int b = 0; b <= 0xFF; ++b) {
      // Built with a count so that byte 0 is still a string of one character.
      const std::string byte(1, static_cast<char>(b));
      const std::string text = decodeText(byte, cp);
      EXPECT_EQ(utf8Length(text), 1u) << "byte " << b;
      EXPECT_EQ(encodeText(text, cp), byte) << "byte " << b;
      seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 256u);
  }
}

TEST(Codec, KnownCharactersOfEachCodePage) {
  const struct {
    CodePage cp;
    const char* bytes;
    const char* utf8;
  } cases[] = {
      {CodePage::Windows1252, "\x80", "€"},       {CodePage::Windows1252, "\xF1\xD1", "ñÑ"},
      {CodePage::Windows1252, "\xE1\xE9\xED\xF3\xFA", "áéíóú"},
      {CodePage::Windows1252, "\xAA\xBA\xB7\xBF\xA1", "ªº·¿¡"},
      {CodePage::Windows1252, "\x8A\x9C\x9F", "ŠœŸ"}, {CodePage::Windows1252, "\x81", "\xC2\x81"},
      {CodePage::Dos850, "\xA4\xA5", "ñÑ"},       {CodePage::Dos850, "\x82\x90\xB5", "éÉÁ"},
      {CodePage::Dos850, "\xA7\xA6", "ºª"},       {CodePage::Dos850, "\xD5", "ı"},
      {CodePage::Dos437, "\xA4\xA5", "ñÑ"},       {CodePage::Dos437, "\x9E\xE1", "₧ß"},
      {CodePage::Dos437, "\xC4\xDB", "─█"},
  };
  for (const auto& c : cases) {
    // Byte 0x81 of Windows-1252 must give U+0081 (C2 81), so bytes without a printable character
    // survive too.
    EXPECT_EQ(decodeText(c.bytes, c.cp), c.utf8) << c.utf8;
    EXPECT_EQ(encodeText(c.utf8, c.cp), c.bytes) << c.utf8;
  }
}

TEST(Codec, CharacterMissingFromTheCodePageBecomesQuestionMark) {
  // One mark for each character, not for each byte: these two characters take six bytes.
  EXPECT_EQ(utf8ToAnsi("日本"), "??");
  EXPECT_EQ(utf8ToAnsi("a😀b"), "a?b");  // four-byte sequence: one character
  EXPECT_EQ(encodeText("€", CodePage::Dos437), "?");
  EXPECT_EQ(encodeText("Á", CodePage::Dos437), "?");
  EXPECT_EQ(encodeText("─", CodePage::Windows1252), "?");
  EXPECT_EQ(encodeText("Ω", CodePage::Dos850), "?");
  // Damaged UTF-8: each stray byte is one character it cannot write.
  EXPECT_EQ(utf8ToAnsi("a\x80z"), "a?z");
  EXPECT_EQ(utf8ToAnsi("a\xC3"), "a?");
  // Two bytes of an unfinished three-byte sequence count separately, hence two marks.
  EXPECT_EQ(utf8ToAnsi("\xE2\x82"), "??");
}

TEST(Codec, AsciiPassesUnchanged) {
  std::string ascii;
  for (int b = 0; b < 0x80; ++b) ascii += static_cast<char>(b);
  for (CodePage cp : kAll) {
    EXPECT_EQ(decodeText(ascii, cp), ascii);
    EXPECT_EQ(encodeText(ascii, cp), ascii);
  }
}

TEST(Codec, ConvertsBetweenCodePagesThroughUtf8) {
  // The literals are split because a hex escape would take the following "a" as another digit.
  const std::string ansi = "Compa\xF1\xED" "a \xC1gil, S.A. \xBA";
  EXPECT_EQ(encodeText(ansiToUtf8(ansi), CodePage::Dos850), "Compa\xA4\xA1" "a \xB5gil, S.A. \xA7");
}

TEST(Utf8, LengthAndOffsetsAgreeOnDamagedText) {
  const struct {
    const char* text;
    std::size_t chars;
  } cases[] = {
      {"", 0}, {"abc", 3}, {"añoñ", 4}, {"€uro", 4}, {"😀", 1},
      {"\x80", 1}, {"a\xC3", 2}, {"\xC3\xA9\xA9", 2}, {"\xE2\x82z", 3},
  };
  // A sequence cut short counts byte by byte: E2 82 z is three characters, and the z is not
  // swallowed.
  for (const auto& c : cases) {
    EXPECT_EQ(utf8Length(c.text), c.chars) << c.text;
    EXPECT_EQ(utf8Offset(c.text, c.chars), std::string_view(c.text).size()) << c.text;
  }
}
