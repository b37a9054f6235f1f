// Journal maintenance: deleting one entry, changing a document's key, the
// accounting periods and the renumbering.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "DiarioPrueba.h"
#include "ledger/Asientos.h"
#include "ledger/ComprobacionDiario.h"
#include "ledger/MantenimientoDiario.h"
#include "ledger/PeriodosContables.h"
#include "platform/ui/testing/ScriptedUi.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace pruebadiario {
namespace {

// Posts entries through ASIENTOS, as opposed to writing records by hand, and reads them back with
// the base class's scans. One posta call makes three journal records, a header and two lines, plus
// one text; the counts expected below rest on that.
class MantenimientoDiarioTest : public EmpresaPrueba {
 protected:
  // An entry of two lines, with an entry-level text.
  void posta(const std::string& tipo, double numero, Date f, const std::string& multi = " ",
             const std::string& tpasiento = "M") {
    ASIENTOS w;
    // The two amounts cancel out, so the entry balances. GRABA adds the header itself.
    std::vector<APUNTECONTABLE> a{{"4300001", 10}, {"7000001", -10}};
    Array txt{textoNuevo("", "Texto " + multi)};
    w.GRABA(tipo, numero, f, tpasiento, "M001", a, txt, Array{}, multi);
  }
  std::vector<std::string> multis(const std::vector<Fila>& filas) {
    std::vector<std::string> r;
    for (const Fila& f : filas) r.push_back(f.multi);
    return r;
  }
  // ASIENTO of each header, in date order: {date, number}.
  std::vector<std::pair<Date, double>> cabeceras() {
    std::vector<std::pair<Date, double>> r;
    std::vector<Fila> f = diario();
    // The stable sort keeps entries of one date in the order they were stored, and an empty date
    // sorts before the others.
    std::stable_sort(f.begin(), f.end(), [](const Fila& a, const Fila& b) { return a.fecha < b.fecha; });
    for (const Fila& x : f)
      if (x.cuenta.empty()) r.push_back({x.fecha, x.asiento});
    return r;
  }
  // Lives as long as the test, so messages and progress lines gather over all its calls.
  ui::ScriptedUi ui;
};

TEST_F(MantenimientoDiarioTest, BorraAsientoDeletesOneSubEntryWithItsTexts) {
  for (const char* m : {" ", "1", "2"}) posta("E", 5, fecha(1, 1, 2024), m);
  // Shares the sub-entry "1" with the entry to be deleted but not its number, so a deletion by
  // sub-entry alone would be caught.
  posta("E", 6, fecha(1, 1, 2024), "1");
  BORRAASIENTO("E", 5, "1");
  std::vector<std::string> quedan;
  for (const Fila& f : diario())
    if (f.numero == 5) quedan.push_back(f.multi);
  EXPECT_THAT(quedan, ElementsAre(" ", " ", " ", "2", "2", "2"));
  std::vector<std::string> txt;
  for (const Texto& t : textos()) txt.push_back(std::to_string(static_cast<int>(t.numero)) + t.multi);
  EXPECT_THAT(txt, ElementsAre("5 ", "52", "61"));
  BORRAASIENTO("E", 77, " ");  // nothing there
  // Four posted entries make 12 records; the one deleted sub-entry took 3, and the call for number
  // 77 took none.
  EXPECT_EQ(diario().size(), 9u);
}

struct CasoClave {
  const char* tipo;
  const char* clave;
  const char* claveOri;
  const char* tpasiento;
};

TEST_F(MantenimientoDiarioTest, CambioClaveContaRewritesEverySubEntry) {
  // A short key is padded on the left to four characters, "AB" to "  AB". For type X the first
  // character of the result becomes TPASIENTO, a blank in that case; for the invoice it is "M"
  // whatever the key says.
  const std::vector<CasoClave> casos{
      {"X", "MABC", "MABC", "M"},
      {"X", "AB", "  AB", " "},
      {"E", "ZZ", "  ZZ", "M"},
      {"X", "R12345", "R123", "R"},  // a longer key keeps what the field holds
  };
  double n = 0;
  for (const CasoClave& c : casos) {
    SCOPED_TRACE(c.clave);
    ++n;
    // Posted as "A", a value no case expects, so a TPASIENTO left unchanged would fail.
    posta(c.tipo, n, fecha(1, 1, 2024), " ", "A");
    posta(c.tipo, n, fecha(1, 1, 2024), "1", "A");
    posta(c.tipo, n + 100, fecha(1, 1, 2024), " ", "A");
    CAMBIOCLAVECONTA(c.tipo, n, c.clave);
    for (const Fila& f : diario()) {
      if (f.tipo != c.tipo) continue;
      if (f.numero == n) {
        EXPECT_EQ(f.claveOri, c.claveOri);
        EXPECT_EQ(f.tpasiento, c.tpasiento);
      } else if (f.numero == n + 100) {
        EXPECT_EQ(f.claveOri, "M001");  // another document: untouched
      }
    }
  }
}

TEST_F(MantenimientoDiarioTest, PeriodsStartAtTheFirstDateAndAtEachOpeningEntry) {
  EXPECT_THAT(LEEPERIODOSCONTABLES(), IsEmpty());
  // With no entries to go by, a date gives its whole calendar year.
  EXPECT_EQ(LEEPERIODOSCONTABLES(fecha(10, 5, 2005)), (PERIODOCONTABLE{fecha(1, 1, 2005), fecha(31, 12, 2005)}));
  // An ordinary entry opens the first period, being the earliest. Each period ends the day before
  // the next opening entry, and the last one on the last entry's date, 20/6/2005.
  posta("X", 1, fecha(15, 3, 2003));
  posta("X", 2, fecha(1, 1, 2004), " ", "A");
  posta("X", 3, fecha(1, 1, 2004), " ", "A");  // same day: one start
  posta("X", 4, fecha(1, 1, 2005), " ", "A");
  posta("X", 5, fecha(20, 6, 2005));
  const std::vector<PERIODOCONTABLE> p = LEEPERIODOSCONTABLES();
  EXPECT_THAT(p, ElementsAre(PERIODOCONTABLE{fecha(15, 3, 2003), fecha(31, 12, 2003)},
                             PERIODOCONTABLE{fecha(1, 1, 2004), fecha(31, 12, 2004)},
                             PERIODOCONTABLE{fecha(1, 1, 2005), fecha(20, 6, 2005)}));
  EXPECT_EQ(LEEPERIODOSCONTABLES(fecha(3, 3, 2004)), p[1]);
  EXPECT_EQ(LEEPERIODOSCONTABLES(fecha(1, 1, 2000)), p[2]);  // in none: the last
}

// Each period has two entries, so in numeros() positions 0 and 1 belong to 2003, 2 and 3 to 2004,
// and 4 and 5 to 2005.
class RenumeraTest : public MantenimientoDiarioTest {
 protected:
  // Three periods: 2003 (two entries), 2004 (opening + one), 2005 (opening + one).
  void SetUp() override {
    MantenimientoDiarioTest::SetUp();
    posta("X", 1, fecha(15, 3, 2003));
    posta("X", 2, fecha(16, 3, 2003));
    posta("X", 3, fecha(1, 1, 2004), " ", "A");
    posta("X", 4, fecha(2, 2, 2004));
    posta("X", 5, fecha(1, 1, 2005), " ", "A");
    posta("X", 6, fecha(3, 3, 2005));
  }
  std::vector<double> numeros() {
    std::vector<double> r;
    for (const auto& [f, n] : cabeceras()) r.push_back(n);
    return r;
  }
};

struct CasoRenumera {
  const char* nombre;
  Date desde, hasta;
  bool hecho;
  std::vector<double> numeros;
};

TEST_F(RenumeraTest, ChoosesThePeriodsFromTheDates) {
  // Periods are renumbered whole: 5/2/2004 is later than both entries of period 2, yet both get a
  // number. An end date equal to the start of period 3 leaves that period out.
  const std::vector<CasoRenumera> casos{
      {"both empty: every period", Date{}, Date{}, true, {1, 2, 1, 2, 1, 2}},
      {"inside period 2, no end", fecha(5, 2, 2004), Date{}, true, {0, 0, 1, 2, 0, 0}},
      {"period 1 to the start of period 3", fecha(1, 4, 2003), fecha(1, 1, 2005), true, {1, 2, 1, 2, 0, 0}},
      {"after the last date", fecha(1, 1, 2009), Date{}, false, {0, 0, 0, 0, 0, 0}},
      {"empty from with an end", Date{}, fecha(1, 1, 2005), false, {0, 0, 0, 0, 0, 0}},
  };
  for (const CasoRenumera& c : casos) {
    SCOPED_TRACE(c.nombre);
    std::shared_ptr<FDIARIO> d = GSERVIDORES->N<FDIARIO>(17);
    // Numbers go back to 0 before each case, so a period that was not chosen shows 0 and not the
    // numbers of the case before.
    for (d->GOTOP(); !d->EOF_(); d->SKIP()) d->ASIENTO(0);
    EXPECT_EQ(RENUMERARASIENTOS(nullptr, c.desde, c.hasta, false, 1), c.hecho);
    EXPECT_EQ(numeros(), c.numeros);
  }
}

TEST_F(RenumeraTest, AsksFirstAndShowsEachPeriodInTheProgressWindow) {
  ui.answerNo("¿ Renumeramos los asientos ?");
  EXPECT_FALSE(RENUMERARASIENTOS(nullptr, Date{}, Date{}, true, 1));
  EXPECT_EQ(numeros(), (std::vector<double>{0, 0, 0, 0, 0, 0}));
  ui.answerYes("¿ Renumeramos los asientos ?");
  // The last argument is the first number to give, and the count starts from it again in every
  // period.
  EXPECT_TRUE(RENUMERARASIENTOS(nullptr, Date{}, Date{}, true, 100));
  EXPECT_EQ(numeros(), (std::vector<double>{100, 101, 100, 101, 100, 101}));
  EXPECT_THAT(ui.progressLog(), ::testing::Contains("texto Renumerando el periodo : 01/01/04 a 31/12/04"));
  EXPECT_FALSE(ui.progress().open);
}

// An entry without a date sorts first in order FECHA: it must neither start
// a period at the empty date nor be numbered, and the user is told of it.
TEST_F(RenumeraTest, EntriesWithoutADateAreLeftOutAndNamed) {
  posta("X", 7, Date{});
  posta("E", 8, Date{}, "1");
  EXPECT_EQ(LEEPERIODOSCONTABLES().front(), (PERIODOCONTABLE{fecha(15, 3, 2003), fecha(31, 12, 2003)}));
  ASSERT_TRUE(RENUMERARASIENTOS(nullptr, Date{}, Date{}, false, 1));
  // The two leading zeros are the undated headers, which sort before 2003.
  EXPECT_EQ(numeros(), (std::vector<double>{0, 0, 1, 2, 1, 2, 1, 2}));
  EXPECT_THAT(ui.progressLog(), ::testing::Contains("texto Renumerando el periodo : 15/03/03 a 31/12/03"));
  // The total is the days of the period with both ends counted: 15/03/03 to 31/12/03 makes 292.
  EXPECT_THAT(ui.progressLog(), ::testing::Contains("total 292"));
  // The list goes by type and not by posting order, so E 8 precedes X 7. The sub-entry is named
  // only where it is not blank.
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("Estos asientos no tienen fecha y no se han renumerado:\r\nE 8, subasiento 1\r\nX 7"));
  // The check names them too, and finds the numbering of the rest whole.
  OPCIONESCOMPRUEBADIARIO o;
  o.numeracion = true;
  EXPECT_THAT(COMPRUEBADIARIO(*GSERVIDORES->N(17), *GSERVIDORES->N(18), o),
              ElementsAre("Asiento E 8 '1': sin fecha", "Asiento X 7 ' ': sin fecha"));
}

// A journal whose only entries have no date has no period to number.
TEST_F(MantenimientoDiarioTest, JournalWithOnlyUndatedEntriesHasNoPeriod) {
  posta("X", 1, Date{});
  EXPECT_THAT(LEEPERIODOSCONTABLES(), IsEmpty());
  // False means that nothing was numbered; the undated entries are still reported.
  EXPECT_FALSE(RENUMERARASIENTOS(nullptr, Date{}, Date{}, false, 1));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("Estos asientos no tienen fecha y no se han renumerado:\r\nX 1"));
}

// In order FECHA a document's headers " " and "1" of one date come before
// both their lines: each line still gets its own header's number.
TEST_F(MantenimientoDiarioTest, EveryLineGetsItsOwnHeadersNumber) {
  // Giving each line the number of the last header passed would put 2, the number of sub-entry
  // "1", on the lines of sub-entry " ".
  posta("E", 7, fecha(1, 1, 2024), " ");
  posta("E", 7, fecha(1, 1, 2024), "1");
  posta("E", 8, fecha(1, 1, 2024), " ");
  ASSERT_TRUE(RENUMERARASIENTOS(nullptr, Date{}, Date{}, false, 1));
  // Keyed by number and sub-entry together, as in "71", and filled in a first pass so that every
  // header is known before the lines are compared.
  std::map<std::string, double> cabecera;
  for (const Fila& f : diario())
    if (f.cuenta.empty()) cabecera[std::to_string(static_cast<int>(f.numero)) + f.multi] = f.asiento;
  EXPECT_EQ(cabecera["7 "], 1);
  EXPECT_EQ(cabecera["71"], 2);
  EXPECT_EQ(cabecera["8 "], 3);
  for (const Fila& f : diario())
    EXPECT_EQ(f.asiento, cabecera[std::to_string(static_cast<int>(f.numero)) + f.multi]) << f.numero << f.multi << f.cuenta;
  OPCIONESCOMPRUEBADIARIO o;
  o.numeracion = true;
  EXPECT_THAT(COMPRUEBADIARIO(*GSERVIDORES->N(17), *GSERVIDORES->N(18), o), IsEmpty());
}

// A header is a record with a blank account, at every account length.
TEST_F(MantenimientoDiarioTest, HeaderIsRecognisedAtEveryAccountLength) {
  // Each pass adds one entry of the same date and numbers them all again from 1, so the last
  // header must carry n. A missed header, or a line taken for one, would shift that count. The
  // first six lengths are shorter than the posted accounts, and TearDown puts the global back to
  // 7.
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    GDIGITOSCUENTA = static_cast<std::int16_t>(n);
    posta("X", n, fecha(1, 1, 2024));
    ASSERT_TRUE(RENUMERARASIENTOS(nullptr, Date{}, Date{}, false, 1));
    std::vector<double> hs;
    for (const auto& [f, a] : cabeceras()) hs.push_back(a);
    EXPECT_EQ(hs.back(), n);
  }
}

}  // namespace
}  // namespace pruebadiario
