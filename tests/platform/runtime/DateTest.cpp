/*
 * Checks dates as values and as text: CToD and DToC follow the format, century and epoch settings,
 * while SToD and DToS use eight digits, year first. Text that names no real date must read as the
 * empty date, which has its own blank text, order and arithmetic. The last test feeds generated
 * text to both readers.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/runtime/Date.h"
#include "platform/runtime/Settings.h"

namespace {

// The settings outlive a test, so the fixture restores the defaults on both sides: a changed
// century or format would alter what the next test reads and writes.
class DateTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override { resetSettings(); }
};

}  // namespace

TEST_F(DateTest, TextBothWaysByCenturyAndFormat) {
  const struct {
    bool century;
    DateFormat format;
    int y, m, d;
    const char* text;
  } cases[] = {
      {false, DateFormat::DMY, 2005, 3, 5, "05/03/05"},
      {true, DateFormat::DMY, 2005, 3, 5, "05/03/2005"},
      {false, DateFormat::DMY, 1999, 12, 31, "31/12/99"},
      {true, DateFormat::DMY, 1950, 1, 1, "01/01/1950"},
      {true, DateFormat::DMY, 2049, 12, 31, "31/12/2049"},
      {true, DateFormat::DMY, 2024, 2, 29, "29/02/2024"},
      {false, DateFormat::MDY, 2005, 3, 5, "03/05/05"},
      {true, DateFormat::YMD, 2005, 3, 5, "2005/03/05"},
      {false, DateFormat::YMD, 2005, 3, 5, "05/03/05"},
  };
  for (const auto& c : cases) {
    setCentury(c.century);
    setDateFormat(c.format);
    // The epoch stays at its default here, so the two-digit rows read back into the right century:
    // 99 gives 1999 and 05 gives 2005.
    const Date d = Date::fromYmd(c.y, c.m, c.d);
    EXPECT_EQ(DToC(d), c.text);
    EXPECT_EQ(CToD(c.text), d) << c.text;
  }
}

TEST_F(DateTest, TwoDigitYearsPivotAtTheEpoch) {
  const struct {
    int epoch;
    const char* text;
    int year;
  } cases[] = {
      {1950, "05/03/49", 2049}, {1950, "05/03/50", 1950}, {1950, "05/03/99", 1999},
      {1950, "05/03/00", 2000}, {1980, "05/03/79", 2079}, {1980, "05/03/80", 1980},
      {1950, "05/03/2005", 2005}, {1950, "05/03/1949", 1949},
  };
  // A two-digit year falls in the hundred years that start at the epoch: with 1950, 49 gives 2049
  // and 50 gives 1950. A four-digit year ignores the epoch, and is accepted although the century
  // setting is off.
  for (const auto& c : cases) {
    setEpoch(c.epoch);
    EXPECT_EQ(CToD(c.text), Date::fromYmd(c.year, 3, 5)) << c.text << " epoch " << c.epoch;
  }
}

TEST_F(DateTest, InvalidTextGivesTheEmptyDate) {
  // Impossible days are refused, not carried over: 31/02/2005 does not become a day in March.
  for (const char* text : {"", "  /  /  ", "31/02/2005", "29/02/2023", "00/01/05", "32/01/05",
                           "01/13/05", "01/00/05", "abc", "01/01", "1/2/3/4", "01-01-05x", "05/03/12345"})
    EXPECT_TRUE(CToD(text).isEmpty()) << text;
  EXPECT_EQ(CToD("29/02/2024"), Date::fromYmd(2024, 2, 29));
  // Reading is looser than writing: a leading blank, single digits and dashes are accepted.
  EXPECT_EQ(CToD(" 5/3/05"), Date::fromYmd(2005, 3, 5));
  EXPECT_EQ(CToD("05-03-05"), Date::fromYmd(2005, 3, 5));
}

TEST_F(DateTest, EmptyDateIsBlankText) {
  EXPECT_EQ(DToC(Date()), "  /  /  ");
  // The blank text keeps the separators and the width of a real date: century widens the year from
  // two blanks to four, and YMD then moves it to the front.
  setCentury(true);
  EXPECT_EQ(DToC(Date()), "  /  /    ");
  setDateFormat(DateFormat::YMD);
  EXPECT_EQ(DToC(Date()), "    /  /  ");
  EXPECT_EQ(DToS(Date()), "        ");
  EXPECT_TRUE(Date().isEmpty());
  EXPECT_LT(Date(), Date::fromYmd(1, 1, 1));
  // Adding days to the empty date must not turn it into a real one.
  EXPECT_TRUE((Date() + 5).isEmpty());
}

TEST_F(DateTest, DToSAndSToD) {
  const struct {
    const char* text;
    int y, m, d;  // 0: empty date
  } cases[] = {
      {"20050305", 2005, 3, 5}, {"19000101", 1900, 1, 1}, {"99991231", 9999, 12, 31},
      {"20050230", 0, 0, 0},    {"2005030", 0, 0, 0},     {"        ", 0, 0, 0},
      {"2005O305", 0, 0, 0},    {"00000000", 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Year 0 in the table marks a text that must be refused, such as 2005O305, which has a letter
    // O among its digits.
    const Date d = c.y ? Date::fromYmd(c.y, c.m, c.d) : Date();
    EXPECT_EQ(SToD(c.text), d) << c.text;
    // Refused texts are not written back, since the empty date gives eight blanks whatever was
    // read.
    if (c.y) {
      EXPECT_EQ(DToS(d), c.text);
    }
  }
}

TEST_F(DateTest, PartsDayOfWeekAndArithmetic) {
  const struct {
    int y, m, d, dow;
  } cases[] = {
      {2026, 12, 13, 1},  // Sunday
      {2026, 12, 14, 2}, {2000, 1, 1, 7}, {2024, 2, 29, 5}, {1950, 1, 1, 1}, {1900, 3, 1, 5},
  };
  for (const auto& c : cases) {
    const Date d = Date::fromYmd(c.y, c.m, c.d);
    // Days count from 1 for Sunday to 7 for Saturday, which leaves 0 for the empty date.
    EXPECT_EQ(d.dow(), c.dow) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(d.year(), c.y);
    EXPECT_EQ(d.month(), c.m);
    EXPECT_EQ(d.day(), c.d);
  }
  EXPECT_EQ(Date::fromYmd(2024, 2, 28) + 1, Date::fromYmd(2024, 2, 29));
  // The span crosses 29 February 2024, hence 366 days and not 365.
  EXPECT_EQ(Date::fromYmd(2024, 3, 1) - Date::fromYmd(2023, 3, 1), 366);
  EXPECT_EQ(Date().dow(), 0);
  EXPECT_EQ(Date().year(), 0);
  // A century year is a leap year only when 400 divides it, so 1900 and 2000 differ.
  EXPECT_EQ(Date::daysInMonth(1900, 2), 28);
  EXPECT_EQ(Date::daysInMonth(2000, 2), 29);
  EXPECT_EQ(Date::daysInMonth(2005, 13), 0);
}

TEST_F(DateTest, SpanishMonthAndDayNames) {
  const char* months[] = {"Enero", "Febrero", "Marzo",     "Abril",   "Mayo",      "Junio",
                          "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(NToCMonth(m), months[m - 1]);
    EXPECT_EQ(CMonth(Date::fromYmd(2005, m, 1)), months[m - 1]);
  }
  EXPECT_EQ(NToCMonth(0), "");
  EXPECT_EQ(NToCMonth(13), "");
  EXPECT_EQ(CMonth(Date()), "");
  const char* days[] = {"Domingo", "Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado"};
  for (int d = 1; d <= 7; ++d) EXPECT_EQ(NToCDoW(d), days[d - 1]);
  EXPECT_EQ(CDoW(Date::fromYmd(2026, 12, 16)), "Miércoles");
  EXPECT_EQ(NToCDoW(8), "");
}

// Date text comes from files and users: any text reads without failing, and
// whatever date it gives writes back to text that reads as the same date.
TEST_F(DateTest, AnyTextReadsWithoutFailing) {
  const std::string alphabet = "0123456789/-. x\xC3";
  // A fixed seed repeats the same texts on each run, so a failure can be reproduced.
  std::uint32_t seed = 777;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (bool century : {false, true}) {
    setCentury(century);
    for (int i = 0; i < 5000; ++i) {
      std::string text;
      const std::size_t len = next() % 14;
      for (std::size_t k = 0; k < len; ++k) text += alphabet[next() % alphabet.size()];
      Date d;
      EXPECT_NO_THROW(d = CToD(text)) << text;
      // Only four-digit years can promise the way back: with two digits, 1905 would be written as
      // 05 and read as 2005.
      if (!d.isEmpty() && century) {
        EXPECT_EQ(CToD(DToC(d)), d) << text;
      }
      EXPECT_NO_THROW(SToD(text));
    }
  }
}
