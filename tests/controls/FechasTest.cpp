/*
 * Pins the month arithmetic on dates: adding a signed number of months, and finding the first and
 * last day of a month. The two kinds differ on an empty date: SUMAMESES answers today, while
 * PRIMERDIAMES and ULTIMODIAMES give back an empty date.
 */
#include <gtest/gtest.h>

#include "controls/Fechas.h"

namespace {
Date fechaDma(int d, int m, int a) { return Date::fromYmd(a, m, d); }
}  // namespace

TEST(Fechas, SUMAMESES) {
  struct Caso { Date d; int n; Date esperada; };
  // The day is cut to the length of the target month: 31 January 2005 plus 13 months lands in
  // February 2006, so it becomes the 28th. Negative counts cross the year backwards.
  for (const auto& c : std::vector<Caso>{
           {fechaDma(31, 1, 2005), 1, fechaDma(28, 2, 2005)},
           {fechaDma(31, 1, 2005), 13, fechaDma(28, 2, 2006)},
           {fechaDma(29, 2, 2004), 12, fechaDma(28, 2, 2005)},
           {fechaDma(31, 3, 2004), -1, fechaDma(29, 2, 2004)},
           {fechaDma(31, 5, 2005), 1, fechaDma(30, 6, 2005)},
           {fechaDma(15, 1, 2005), -1, fechaDma(15, 12, 2004)},
           {fechaDma(15, 1, 2005), -12, fechaDma(15, 1, 2004)},
           {fechaDma(15, 1, 2005), 0, fechaDma(15, 1, 2005)},
           {fechaDma(15, 12, 2005), 1, fechaDma(15, 1, 2006)},
           {fechaDma(15, 1, 2005), -13, fechaDma(15, 12, 2003)},
           {fechaDma(15, 1, 2005), 24, fechaDma(15, 1, 2007)},
           {Date(), 5, Date::today()},
           {fechaDma(15, 1, 2005), 2000000000, Date::today()},  // beyond the runtime's years
           {fechaDma(15, 1, 2005), -2000000000, Date::today()},
       }) {
    EXPECT_EQ(SUMAMESES(c.d, c.n), c.esperada) << DToS(c.d) << " " << c.n;
  }
}

TEST(Fechas, PrimerYUltimoDiaDelMes) {
  EXPECT_EQ(PRIMERDIAMES(fechaDma(17, 8, 2005)), fechaDma(1, 8, 2005));
  // 2004 is a leap year, so February ends on the 29th.
  EXPECT_EQ(ULTIMODIAMES(fechaDma(17, 2, 2004)), fechaDma(29, 2, 2004));
  EXPECT_EQ(ULTIMODIAMES(fechaDma(1, 2, 2005)), fechaDma(28, 2, 2005));
  EXPECT_EQ(ULTIMODIAMES(fechaDma(1, 4, 2005)), fechaDma(30, 4, 2005));
  EXPECT_EQ(ULTIMODIAMES(fechaDma(31, 12, 2005)), fechaDma(31, 12, 2005));
  EXPECT_TRUE(PRIMERDIAMES(Date()).isEmpty());
  EXPECT_TRUE(ULTIMODIAMES(Date()).isEmpty());
}
