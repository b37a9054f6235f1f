/*
 * Checks the runtime settings, which stay in force between calls until resetSettings restores the
 * defaults. A setter hands back the value it replaces, so a caller can put it back later.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Settings.h"

TEST(Settings, EverySetterReturnsThePreviousValue) {
  resetSettings();
  // Calls come in pairs: the first must return the default, the second what the first one stored.
  EXPECT_FALSE(setDeletedHidden(true));
  EXPECT_TRUE(setDeletedHidden(false));
  EXPECT_TRUE(setExclusive(false));  // tables open for writing unless told otherwise
  EXPECT_FALSE(setExclusive(false));
  EXPECT_EQ(setEpoch(1980), 1950);
  EXPECT_EQ(setEpoch(1950), 1980);
  EXPECT_FALSE(setCentury(true));
  EXPECT_TRUE(setCentury(false));
  EXPECT_EQ(setDateFormat(DateFormat::YMD), DateFormat::DMY);
  EXPECT_EQ(setDateFormat(DateFormat::DMY), DateFormat::YMD);
  EXPECT_EQ(setDecimalSign("."), ",");
  EXPECT_EQ(setDecimalSign(","), ".");
  EXPECT_EQ(setThousandsSign(","), ".");
  EXPECT_EQ(setThousandsSign("."), ",");
  EXPECT_TRUE(setAnsi(false));
  EXPECT_FALSE(setAnsi(true));
  EXPECT_TRUE(setSyncCommits(false));
  EXPECT_FALSE(setSyncCommits(true));
  // The earlier setExclusive calls left this false, so the reset below has something to restore.
  EXPECT_FALSE(settings().exclusive);
  resetSettings();
  EXPECT_TRUE(settings().exclusive);
}

TEST(Settings, DateFormatTextFollowsFormatAndCentury) {
  resetSettings();
  EXPECT_EQ(dateFormatText(), "dd/mm/yy");
  // Century changes only the length of the year, and the format only the order, so the two combine
  // freely.
  setCentury(true);
  EXPECT_EQ(dateFormatText(), "dd/mm/yyyy");
  setDateFormat(DateFormat::YMD);
  EXPECT_EQ(dateFormatText(), "yyyy/mm/dd");
  setDateFormat(DateFormat::MDY);
  setCentury(false);
  EXPECT_EQ(dateFormatText(), "mm/dd/yy");
  resetSettings();
}
