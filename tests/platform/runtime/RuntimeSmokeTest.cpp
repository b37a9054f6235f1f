/*
 * Runs a few cases through each main part of the runtime: code pages, values, dates, numbers and
 * text. Apart from the shared and cloned arrays, it is a short pass over basic behaviour.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Codec.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Value.h"

TEST(Codec, EveryHighByteOfEachCodePageRoundTrips) {
  for (CodePage cp : {CodePage::Windows1252, CodePage::Dos850, CodePage::Dos437}) {
    for (int b = 0x80; b <= 0xFF; ++b) {
      const std::string byte(1, static_cast<char>(b));
      EXPECT_EQ(encodeText(decodeText(byte, cp), cp), byte) << "byte " << b;
    }
  }
  EXPECT_EQ(ansiToUtf8("\xF1\xE1\x80"), "ñá€");
  EXPECT_EQ(utf8ToAnsi("日"), "?");
}

TEST(Value, ArraysAreSharedUntilCloned) {
  Array a{1, "x"};
  Value v(a);
  // The Value holds the same elements as a, so the addition shows there. The clone has its own:
  // adding a fourth element to c leaves a at three.
  v.asArray().add(3);
  EXPECT_EQ(a.size(), 3u);
  Array c = a.clone();
  c.add(4);
  EXPECT_EQ(a.size(), 3u);
  EXPECT_EQ(Value().type(), 'U');
  EXPECT_EQ(Value(Date()).type(), 'D');
}

TEST(Date, TextBothWaysWithCenturyAndEpoch) {
  // This test has no fixture, so it sets the defaults before and after itself.
  resetSettings();
  EXPECT_EQ(DToC(Date::fromYmd(2005, 3, 5)), "05/03/05");
  EXPECT_EQ(CToD("05/03/49"), Date::fromYmd(2049, 3, 5));
  EXPECT_EQ(CToD("05/03/50"), Date::fromYmd(1950, 3, 5));
  EXPECT_TRUE(CToD("31/02/2005").isEmpty());
  setCentury(true);
  EXPECT_EQ(DToC(Date::fromYmd(2005, 3, 5)), "05/03/2005");
  EXPECT_EQ(DToC(Date()), "  /  /    ");
  resetSettings();
  EXPECT_EQ(Date::fromYmd(2026, 12, 13).dow(), 1);  // a Sunday
}

TEST(Number, StrRoundsHalfAwayAndOverflowsToAsterisks) {
  EXPECT_EQ(Str(2.675, 6, 2), "  2.68");
  EXPECT_EQ(Str(-2.5, 4), "  -3");
  EXPECT_EQ(Str(12345, 4), "****");
  EXPECT_EQ(StrZero(-5, 4), "-005");
  EXPECT_EQ(Val("  12.50abc"), 12.5);
  EXPECT_EQ(Val("abc"), 0.0);
}

TEST(Text, CountsCharactersOfAccentedText) {
  EXPECT_EQ(Len("añoñ"), 4u);
  EXPECT_EQ(PadR("año", 5), "año  ");
  // Positions and counts are in characters: from the fifth, two characters take three bytes
  // because ó needs two.
  EXPECT_EQ(SubStr("canción", 5, 2), "ió");
  EXPECT_EQ(Upper("ñandú"), "ÑANDÚ");
  EXPECT_EQ(At("ó", "canción"), 6u);
}
