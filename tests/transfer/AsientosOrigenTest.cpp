/*
 * Checks how the entries of a source journal are read, balanced and refused before an import. Most
 * tests write a list of records to a dBase file, open it with the journal's fields and then either
 * collect the entries LecturaAsientos yields or return the message comprueba throws. Records are
 * grouped by number under a selection, and an entry's last line is corrected to balance it before
 * its postings are measured against the journal's field. Balancing, postings per account and the
 * two numeric helpers are also tested directly, with no file.
 */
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
    // The path is the same in each call, so a test that reads several lists depends on the writer
    // replacing the earlier file.
    const std::string r = dir.path() + "/pscon01.dbf";
    escribeDiarioOrigen(r, 6, v);
    FicheroOrigen f(r, camposDiario());
    LecturaAsientos l(f, sel);
    // The reader is placed on the first record before siguiente is asked; a false result from
    // siguiente ends the loop.
    l.primero();
    std::vector<AsientoOrigen> out;
    while (auto a = l.siguiente()) out.push_back(*a);
    return out;
  }
  // Gives the text of the refusal, or an empty string when comprueba accepts the file. An Error
  // thrown while writing or opening the file comes back the same way, so an expected empty string
  // also proves that those steps worked.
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
  // Selects by number instead of by date, so records with a blank date still reach the checks.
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
  // "7" and "000007" have the same value and are adjacent, so they form one entry of two lines
  // that keeps the first record's text. The last 7 comes after an 8 and starts a new entry:
  // numbers may repeat, giving 7, 8, 7.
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
  // porFechas keeps its default here, and the expected result needs that default to select by
  // dates.
  SeleccionAsientos f;
  f.desde = Date::fromYmd(2024, 2, 1);
  f.hasta = Date::fromYmd(2024, 3, 5);
  // Both ends of the range count: entry 3 is dated 5 March, the very day of hasta.
  EXPECT_EQ(numeros(lee(src, f)), (std::vector<std::int64_t>{2, 3}));
  EXPECT_EQ(lee(src, f)[0].lineas.size(), 1u) << "deleted records left out";
  SeleccionAsientos n;
  n.porFechas = false;
  n.desdeNumero = 1;
  n.hastaNumero = 2;
  EXPECT_EQ(numeros(lee(src, n)), (std::vector<std::int64_t>{1, 2}));
  // A range whose start is above its end selects nothing; the ends are not swapped.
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

// The lines go in as listed; importe and dh are what the last one must hold after balancing.
struct CasoCuadre {
  std::vector<std::pair<double, const char*>> lineas;
  double importe;
  const char* dh;
};

TEST_F(AsientosOrigenTest, LaUltimaLineaCuadraElAsiento) {
  // The last line takes whatever balances the lines before it, and its side may change: after 100
  // D, a last line of 150 D becomes 100 H. A difference of 0.0005 is under the tolerance and
  // stays. A lone line has nothing before it to balance, so 50 D becomes 0 and keeps its side.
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
  // The side is folded to capitals on reading, so later comparisons with "D" and "H" also hold for
  // sources in lower case.
  const auto v = lee({{"1", kDia, "a", "430001", 10, "d"}, {"1", kDia, "a", "700000", 10, "h"}});
  EXPECT_EQ(v[0].lineas[0].dh, "D");
  EXPECT_EQ(v[0].lineas[1].dh, "H");
}

TEST_F(AsientosOrigenTest, DatosQueNoSePuedenImportarNombranElRegistro) {
  // Records are counted from 1, and a blank side is refused just like an unknown letter.
  // 123456789012 has twelve integer digits where N 14.2 holds eleven. In the last case the two
  // debits add up to 120,000,000,000, which the third line would have to carry as a credit.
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

// A line without an account or a date is refused rather than booked to a
// made-up account or left outside every period.
TEST_F(AsientosOrigenTest, CuentaOFechaEnBlancoNombranElRegistro) {
  // Some lists appear twice so that both the record's number and the cause are checked. The last
  // case leaves just the second line undated, which shows that the date is checked beyond the
  // first line of an entry.
  const struct {
    std::vector<ApunteOrigen> v;
    const char* motivo;
  } casos[] = {
      {{{"1", kDia, "a", "430001", 10, "D"}, {"1", kDia, "a", "      ", 10, "H"}},
       "El registro 2 de"},
      {{{"1", kDia, "a", "430001", 10, "D"}, {"1", kDia, "a", "      ", 10, "H"}}, "no tiene cuenta"},
      {{{"1", Date(), "a", "430001", 10, "D"}, {"1", Date(), "a", "700000", 10, "H"}}, "El registro 1 de"},
      {{{"1", Date(), "a", "430001", 10, "D"}}, "no tiene fecha"},
      {{{"1", kDia, "a", "430001", 10, "D"}, {"1", Date(), "a", "700000", 10, "H"}}, "El registro 2 de"},
  };
  for (const auto& c : casos) EXPECT_THAT(rechazo(c.v), HasSubstr(c.motivo));
}

// The journal stores one signed amount per account and entry, in N 14.2:
// a credit reaches only -9,999,999,999.99 though a debit reaches
// 99,999,999,999.99.
TEST_F(AsientosOrigenTest, ApuntesDelDiarioQueNoCabenNombranElAsiento) {
  // The largest debit is balanced by ten credits of 9,999,999,999.99, which make
  // 99,999,999,999.90, plus one of 0.09; they go to different accounts because together they would
  // pass the credit limit. Two credits of 6,000,000,000 to one account add up to -12,000,000,000
  // and are refused under the first one's record, 2. A debit of 6,000,000,000 against a credit of
  // 12,000,000,000 nets to -6,000,000,000 and fits. In the last case the balanced line becomes a
  // credit of 11,000,000,000.
  const struct {
    const char* caso;
    std::vector<ApunteOrigen> v;
    std::string motivo;  // empty: accepted
  } casos[] = {
      {"el mayor abono",
       {{"1", kDia, "a", "430001", 9999999999.99, "D"}, {"1", kDia, "a", "700000", 9999999999.99, "H"}},
       ""},
      {"el mayor cargo",
       {{"1", kDia, "a", "430001", 99999999999.99, "D"},
        {"1", kDia, "a", "700000", 9999999999.99, "H"},
        {"1", kDia, "a", "700001", 9999999999.99, "H"},
        {"1", kDia, "a", "700002", 9999999999.99, "H"},
        {"1", kDia, "a", "700003", 9999999999.99, "H"},
        {"1", kDia, "a", "700004", 9999999999.99, "H"},
        {"1", kDia, "a", "700005", 9999999999.99, "H"},
        {"1", kDia, "a", "700006", 9999999999.99, "H"},
        {"1", kDia, "a", "700007", 9999999999.99, "H"},
        {"1", kDia, "a", "700008", 9999999999.99, "H"},
        {"1", kDia, "a", "700009", 9999999999.99, "H"},
        {"1", kDia, "a", "700010", 0.09, "H"}},
       ""},
      {"un abono de diez mil millones",
       {{"1", kDia, "a", "430001", 10000000000.0, "D"}, {"7", kDia, "a", "700000", 1, "D"},
        {"7", kDia, "a", "430001", 10000000000.0, "H"}, {"7", kDia, "a", "572000", 9999999999.0, "D"}},
       "El asiento 7 de"},
      {"dos abonos a una cuenta",
       {{"3", kDia, "a", "430001", 12000000000.0, "D"},
        {"3", kDia, "a", "700000", 6000000000.0, "H"},
        {"3", kDia, "a", "700000", 6000000000.0, "H"}},
       "llevaría a la cuenta 700000 un apunte de -12000000000.00 que no cabe en el diario (registro 2)"},
      {"abono y cargo a una cuenta se compensan",
       {{"3", kDia, "a", "700000", 6000000000.0, "D"},
        {"3", kDia, "a", "700000", 12000000000.0, "H"},
        {"3", kDia, "a", "430001", 6000000000.0, "D"}},
       ""},
      {"la última línea cuadrada",
       {{"4", kDia, "a", "430001", 5000000000.0, "D"},
        {"4", kDia, "a", "430002", 6000000000.0, "D"},
        {"4", kDia, "a", "700000", 1, "D"}},
       "El asiento 4 de"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const std::string r = rechazo(c.v);
    // HasSubstr with an empty text matches any message, so an accepted case has to be compared
    // with the empty string itself.
    if (c.motivo.empty()) {
      EXPECT_EQ(r, "");
    } else {
      EXPECT_THAT(r, HasSubstr(c.motivo));
      EXPECT_THAT(r, HasSubstr("no cabe en el diario"));
    }
  }
}

// Accounts that are one in the company are one posting, however the
// source spells them.
TEST_F(AsientosOrigenTest, ApuntesDelDiarioPorCuentaDeLaEmpresa) {
  AsientoOrigen a;
  a.lineas = {{1, "4300010", 6000000000.0, "H"}, {2, "4300019", 6000000000.0, "H"},
              {3, "5720000", 12000000000.0, "D"}, {4, "4300011", 5, "D"}};
  // Cutting to six digits turns 4300010, 4300019 and 4300011 into 430001, so three of the four
  // lines share a posting.
  const auto corta = [](const std::string& c) { return c.substr(0, 6); };
  const auto v = apuntesDiario(a, corta);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].cuenta, "430001");
  // Credits count as negative: -6,000,000,000 - 6,000,000,000 + 5. The sum is beyond the journal's
  // credit limit and is still returned, so apuntesDiario adds up without checking the size.
  EXPECT_EQ(v[0].importe, -11999999995.0);
  // A merged posting keeps the record number of its first line.
  EXPECT_EQ(v[0].recno, 1u);
  EXPECT_EQ(v[1].cuenta, "572000");
  EXPECT_EQ(v[1].importe, 12000000000.0);
  // With no conversion function the accounts stay as written; the four differ, so nothing is
  // merged.
  EXPECT_EQ(apuntesDiario(a, {}).size(), 4u);
}

TEST(ValorAsi, ComoVal) {
  // Leading blanks and zeros are skipped, reading stops at the first character that is not a
  // digit, and a text without digits gives 0. 65536 would come out as 0 if it were cut to 16 bits.
  const std::pair<const char*, std::int64_t> casos[] = {{"7", 7},   {"  7", 7}, {"000007", 7},    {"7a", 7},
                                                        {"abc", 0}, {"", 0},    {"65536", 65536}, {"-3", -3}};
  for (const auto& [t, v] : casos) EXPECT_EQ(valorAsi(t), v) << t;
}

TEST(CabeEnImporte, LimitesDeN14_2) {
  // Fourteen characters less the point and two decimals leave eleven integer digits, and a minus
  // sign takes one of them. Each pair holds the last amount that fits and the first that does not.
  EXPECT_TRUE(cabeEnImporte(99999999999.99));
  EXPECT_FALSE(cabeEnImporte(100000000000.0));
  EXPECT_TRUE(cabeEnImporte(-9999999999.99));
  EXPECT_FALSE(cabeEnImporte(-10000000000.0));
}

}  // namespace
