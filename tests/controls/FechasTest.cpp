#include <gtest/gtest.h>

#include "controls/Fechas.h"

namespace {
Date f(int d, int m, int a) { return Date::fromYmd(a, m, d); }
}  // namespace

TEST(Fechas, SUMAMESES) {
  struct Caso { Date d; int n; Date esperada; };
  for (const auto& c : std::vector<Caso>{
           {f(31, 1, 2005), 1, f(28, 2, 2005)},
           {f(31, 1, 2005), 13, f(28, 2, 2006)},
           {f(29, 2, 2004), 12, f(28, 2, 2005)},
           {f(31, 3, 2004), -1, f(29, 2, 2004)},
           {f(31, 5, 2005), 1, f(30, 6, 2005)},
           {f(15, 1, 2005), -1, f(15, 12, 2004)},
           {f(15, 1, 2005), -12, f(15, 1, 2004)},
           {f(15, 1, 2005), 0, f(15, 1, 2005)},
           {f(15, 12, 2005), 1, f(15, 1, 2006)},
           {f(15, 1, 2005), -13, f(15, 12, 2003)},
           {f(15, 1, 2005), 24, f(15, 1, 2007)},
           {Date(), 5, Date::today()},
           {f(15, 1, 2005), 2000000000, Date::today()},  // beyond the runtime's years
           {f(15, 1, 2005), -2000000000, Date::today()},
       }) {
    EXPECT_EQ(SUMAMESES(c.d, c.n), c.esperada) << DToS(c.d) << " " << c.n;
  }
}

TEST(Fechas, PrimerYUltimoDiaDelMes) {
  EXPECT_EQ(PRIMERDIAMES(f(17, 8, 2005)), f(1, 8, 2005));
  EXPECT_EQ(ULTIMODIAMES(f(17, 2, 2004)), f(29, 2, 2004));
  EXPECT_EQ(ULTIMODIAMES(f(1, 2, 2005)), f(28, 2, 2005));
  EXPECT_EQ(ULTIMODIAMES(f(1, 4, 2005)), f(30, 4, 2005));
  EXPECT_EQ(ULTIMODIAMES(f(31, 12, 2005)), f(31, 12, 2005));
  EXPECT_TRUE(PRIMERDIAMES(Date()).isEmpty());
  EXPECT_TRUE(ULTIMODIAMES(Date()).isEmpty());
}
