#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/Error.h"
#include "support/PaqueteOrigen.h"
#include "support/TempDir.h"
#include "transfer/AsientosOrigen.h"

using namespace testsupport;
using ::testing::HasSubstr;

namespace {

const Date kDia = Date::fromYmd(2024, 5, 10);

class AsientosOrigenTest : public ::testing::Test {
 protected:
  // The entries of the source lines under the selection (all by default).
  std::vector<AsientoOrigen> lee(const std::vector<ApunteOrigen>& v, SeleccionAsientos sel = todos()) {
    const std::string r = dir.path() + "/pscon01.dbf";
    escribeDiarioOrigen(r, 6, v);
    FicheroOrigen f(r, camposDiario());
    LecturaAsientos l(f, sel);
    l.primero();
    std::vector<AsientoOrigen> out;
    while (auto a = l.siguiente()) out.push_back(*a);
    return out;
  }
  std::string rechazo(const std::vector<ApunteOrigen>& v) {
    try {
      const std::string r = dir.path() + "/pscon01.dbf";
      escribeDiarioOrigen(r, 6, v);
      FicheroOrigen f(r, camposDiario());
      LecturaAsientos(f, todos()).comprueba();
      return {};
    } catch (const Error& e) {
      return e.DESCRIPTION;
    }
  }
  static SeleccionAsientos todos() {
    SeleccionAsientos s;
    s.porFechas = false;
    s.desdeNumero = 0;
    s.hastaNumero = INT64_MAX;
    return s;
  }
  static std::vector<std::int64_t> numeros(const std::vector<AsientoOrigen>& v) {
    std::vector<std::int64_t> n;
    for (const auto& a : v) n.push_back(a.numero);
    return n;
  }
  TempDir dir;
};

TEST_F(AsientosOrigenTest, RachasDeNumerosConsecutivos) {
  const auto v = lee({{"7", kDia, "Siete", "430001", 1, "D"},
                      {"000007", kDia, "otro", "700000", 1, "H"},
                      {"8", kDia, "Ocho", "572000", 2, "D"},
                      {"    7", kDia, "Siete bis", "430001", 3, "D"}});
  EXPECT_EQ(numeros(v), (std::vector<std::int64_t>{7, 8, 7}));
  EXPECT_EQ(v[0].lineas.size(), 2u);
  EXPECT_EQ(v[0].texto, "Siete");
  EXPECT_EQ(v[2].texto, "Siete bis");
}

TEST_F(AsientosOrigenTest, NumerosGrandesNoSeCortan) {
  // 65543 cut to 16 bits would be 7 and join the entry before it.
  const auto v = lee({{"7", kDia, "a", "430001", 1, "D"},
                      {"65543", kDia, "b", "430001", 1, "D"},
                      {"123456", kDia, "c", "430001", 1, "D"}});
  EXPECT_EQ(numeros(v), (std::vector<std::int64_t>{7, 65543, 123456}));
}

TEST_F(AsientosOrigenTest, SeleccionPorFechasYPorNumeros) {
  const std::vector<ApunteOrigen> src{{"1", Date::fromYmd(2024, 1, 5), "a", "430001", 1, "D"},
                                      {"2", Date::fromYmd(2024, 2, 5), "b", "430001", 1, "D"},
                                      {"2", Date::fromYmd(2024, 2, 5), "b", "700000", 1, "H", true},
                                      {"3", Date::fromYmd(2024, 3, 5), "c", "430001", 1, "D"}};
  SeleccionAsientos f;
  f.desde = Date::fromYmd(2024, 2, 1);
  f.hasta = Date::fromYmd(2024, 3, 5);
  EXPECT_EQ(numeros(lee(src, f)), (std::vector<std::int64_t>{2, 3}));
  EXPECT_EQ(lee(src, f)[0].lineas.size(), 1u) << "deleted records left out";
  SeleccionAsientos n;
  n.porFechas = false;
  n.desdeNumero = 1;
  n.hastaNumero = 2;
  EXPECT_EQ(numeros(lee(src, n)), (std::vector<std::int64_t>{1, 2}));
  n.desdeNumero = 3;
  n.hastaNumero = 1;
  EXPECT_TRUE(lee(src, n).empty());
}

TEST_F(AsientosOrigenTest, UnRegistroNoSeleccionadoNoParteElAsiento) {
  // The journal's filter skips record 2, so records 1 and 3 make one entry.
  SeleccionAsientos f;
  f.desde = Date::fromYmd(2024, 1, 1);
  f.hasta = Date::fromYmd(2024, 1, 31);
  const auto v = lee({{"5", Date::fromYmd(2024, 1, 5), "a", "430001", 1, "D"},
                      {"5", Date::fromYmd(2024, 6, 5), "a", "430001", 1, "D"},
                      {"5", Date::fromYmd(2024, 1, 5), "a", "700000", 1, "H"}},
                     f);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].lineas.size(), 2u);
}

struct CasoCuadre {
  std::vector<std::pair<double, const char*>> lineas;
  double importe;
  const char* dh;
};

TEST_F(AsientosOrigenTest, LaUltimaLineaCuadraElAsiento) {
  const CasoCuadre casos[] = {
      {{{100, "D"}, {90, "H"}}, 100, "H"},          {{{90, "H"}, {80, "D"}}, 90, "D"},
      {{{100, "D"}, {99.9995, "H"}}, 99.9995, "H"},  // within 0.001: as read
      {{{100, "D"}, {150, "D"}}, 100, "H"},         {{{50, "D"}}, 0, "D"},
  };
  for (const CasoCuadre& c : casos) {
    AsientoOrigen a;
    for (const auto& [imp, dh] : c.lineas) a.lineas.push_back({0, "430001", imp, dh});
    equilibra(a);
    EXPECT_DOUBLE_EQ(a.lineas.back().importe, c.importe);
    EXPECT_EQ(a.lineas.back().dh, c.dh);
  }
}

TEST_F(AsientosOrigenTest, TipoDeApunteLeidoEnMayusculas) {
  const auto v = lee({{"1", kDia, "a", "430001", 10, "d"}, {"1", kDia, "a", "700000", 10, "h"}});
  EXPECT_EQ(v[0].lineas[0].dh, "D");
  EXPECT_EQ(v[0].lineas[1].dh, "H");
}

TEST_F(AsientosOrigenTest, DatosQueNoSePuedenImportarNombranElRegistro) {
  const struct {
    std::vector<ApunteOrigen> v;
    const char* motivo;
  } casos[] = {
      {{{"1", kDia, "a", "430001", 10, "D"}, {"1", kDia, "a", "700000", 10, " "}}, "registro 2"},
      {{{"1", kDia, "a", "430001", 10, "X"}}, "registro 1"},
      {{{"1", kDia, "a", "430001", 123456789012.0, "D"}}, "no cabe"},
      // Each line fits, the corrected last line does not.
      {{{"1", kDia, "a", "430001", 60000000000.0, "D"},
        {"1", kDia, "a", "430001", 60000000000.0, "D"},
        {"1", kDia, "a", "700000", 1, "D"}},
       "una vez cuadrado"},
  };
  for (const auto& c : casos) EXPECT_THAT(rechazo(c.v), HasSubstr(c.motivo));
}

TEST(ValorAsi, ComoVal) {
  const std::pair<const char*, std::int64_t> casos[] = {{"7", 7},   {"  7", 7}, {"000007", 7},    {"7a", 7},
                                                        {"abc", 0}, {"", 0},    {"65536", 65536}, {"-3", -3}};
  for (const auto& [t, v] : casos) EXPECT_EQ(valorAsi(t), v) << t;
}

TEST(CabeEnImporte, LimitesDeN14_2) {
  EXPECT_TRUE(cabeEnImporte(99999999999.99));
  EXPECT_FALSE(cabeEnImporte(100000000000.0));
  EXPECT_TRUE(cabeEnImporte(-9999999999.99));
  EXPECT_FALSE(cabeEnImporte(-10000000000.0));
}

}  // namespace
