// Month names and dates in words.
#include <gtest/gtest.h>

#include "core/Fechas.h"

namespace {

TEST(CMES, NamesEachMonthAndNothingOutside) {
  // Months count from 1, hence the m - 1. Numbers outside 1 to 12 give empty text instead of an
  // error.
  const char* esperados[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                             "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(CMES(m), esperados[m - 1]) << m;
  EXPECT_EQ(CMES(0), "");
  EXPECT_EQ(CMES(13), "");
  EXPECT_EQ(CMES(-1), "");
}

TEST(FULLDATE, DayWithoutLeadingZeroMonthNameAndWholeYear) {
  EXPECT_EQ(FULLDATE(Date::fromYmd(2005, 12, 1)), "1 de Diciembre de 2005");
  EXPECT_EQ(FULLDATE(Date::fromYmd(2005, 3, 5)), "5 de Marzo de 2005");
  EXPECT_EQ(FULLDATE(Date::fromYmd(1999, 1, 31)), "31 de Enero de 1999");
  // A default-built Date is the empty date and yields empty text, so callers need no test of their
  // own before printing it.
  EXPECT_EQ(FULLDATE(Date{}), "");
}

}  // namespace
