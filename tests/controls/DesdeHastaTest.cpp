/*
 * Tests the default dates of a from/to pair, its validation and the notice tied to one exact span.
 * The defaults depend on the global GPARAMETROS, which the first test sets up and clears again;
 * the checks and the notice are given their dates as arguments.
 */
#include <gtest/gtest.h>

#include <memory>

#include "controls/DesdeHasta.h"
#include "core/Globals.h"
#include "core/Parametros.h"
#include "core/Texto.h"

namespace {

Date diaMesAno(int d, int m, int a) { return Date::fromYmd(a, m, d); }

TEST(DesdeHasta, Defaults) {
  // Without parameters the start is 1 January of this year; with them it is FINIEJE. A date given
  // as argument wins over FINIEJE.
  GPARAMETROS.reset();
  EXPECT_EQ(desdePorDefecto(Date()), diaMesAno(1, 1, Date::today().year()));
  GPARAMETROS = std::make_unique<RPARAMETROS>();
  GPARAMETROS->FINIEJE(diaMesAno(1, 7, 2005));  // a fiscal year from July
  EXPECT_EQ(desdePorDefecto(Date()), diaMesAno(1, 7, 2005));
  EXPECT_EQ(desdePorDefecto(diaMesAno(3, 3, 2003)), diaMesAno(3, 3, 2003));
  EXPECT_EQ(hastaPorDefecto(Date()), Date::today());
  EXPECT_EQ(hastaPorDefecto(diaMesAno(3, 3, 2003)), diaMesAno(3, 3, 2003));
  GPARAMETROS.reset();
}

TEST(DesdeHasta, Checks) {
  struct Caso { Date desde, hasta; std::optional<std::string> error; };
  for (const auto& c : std::vector<Caso>{
           {diaMesAno(1, 5, 2005), Date(), "No se puede poner una fecha nula"},
           {Date(), diaMesAno(1, 5, 2005), "No se puede poner una fecha nula"},
           {Date(), Date(), "No se puede poner una fecha nula"},
           {diaMesAno(10, 5, 2005), diaMesAno(1, 5, 2005), "Las fechas no están en orden"},
           {diaMesAno(10, 5, 2005), diaMesAno(10, 5, 2005), std::nullopt},
           {diaMesAno(1, 5, 2005), diaMesAno(10, 5, 2005), std::nullopt},
       })
    EXPECT_EQ(erroresDesdeHasta(c.desde, c.hasta), c.error) << DToS(c.desde) << "-" << DToS(c.hasta);
}

TEST(DesdeHasta, NoticeOnlyForExactly738Days) {
  const Date d = diaMesAno(1, 1, 2004);
  EXPECT_EQ(avisoAyudaFecha(d, d + 738), ROTULOCR(Date::today().year()));
  EXPECT_FALSE(avisoAyudaFecha(d, d + 737));
  EXPECT_FALSE(avisoAyudaFecha(d, d + 739));
  // The order counts: the same two dates reversed are -738 days apart and give no notice, and
  // neither does an empty start.
  EXPECT_FALSE(avisoAyudaFecha(d + 738, d));
  EXPECT_FALSE(avisoAyudaFecha(Date(), d));
}

}  // namespace
