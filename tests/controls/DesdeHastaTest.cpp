#include <gtest/gtest.h>

#include "controls/DesdeHasta.h"
#include "core/Texto.h"

namespace {

Date f(int d, int m, int a) { return Date::fromYmd(a, m, d); }

TEST(DesdeHasta, Defaults) {
  ponFuenteInicioEjercicio(nullptr);
  EXPECT_EQ(desdePorDefecto(Date()), f(1, 1, Date::today().year()));
  ponFuenteInicioEjercicio([] { return f(1, 7, 2005); });
  EXPECT_EQ(desdePorDefecto(Date()), f(1, 7, 2005));
  EXPECT_EQ(desdePorDefecto(f(3, 3, 2003)), f(3, 3, 2003));
  EXPECT_EQ(hastaPorDefecto(Date()), Date::today());
  EXPECT_EQ(hastaPorDefecto(f(3, 3, 2003)), f(3, 3, 2003));
  ponFuenteInicioEjercicio(nullptr);
}

TEST(DesdeHasta, Checks) {
  struct Caso { Date desde, hasta; std::optional<std::string> error; };
  for (const auto& c : std::vector<Caso>{
           {f(1, 5, 2005), Date(), "No se puede poner una fecha nula"},
           {Date(), f(1, 5, 2005), "No se puede poner una fecha nula"},
           {Date(), Date(), "No se puede poner una fecha nula"},
           {f(10, 5, 2005), f(1, 5, 2005), "Las fechas no están en orden"},
           {f(10, 5, 2005), f(10, 5, 2005), std::nullopt},
           {f(1, 5, 2005), f(10, 5, 2005), std::nullopt},
       })
    EXPECT_EQ(erroresDesdeHasta(c.desde, c.hasta), c.error) << DToS(c.desde) << "-" << DToS(c.hasta);
}

TEST(DesdeHasta, NoticeOnlyForExactly738Days) {
  const Date d = f(1, 1, 2004);
  EXPECT_EQ(avisoAyudaFecha(d, d + 738), ROTULOCR(Date::today().year()));
  EXPECT_FALSE(avisoAyudaFecha(d, d + 737));
  EXPECT_FALSE(avisoAyudaFecha(d, d + 739));
  EXPECT_FALSE(avisoAyudaFecha(d + 738, d));
  EXPECT_FALSE(avisoAyudaFecha(Date(), d));
}

}  // namespace
