// The adjustment lines of an invoice: sub-entries, postings, sums, writing
// back over the records read, and the withholding search.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DiarioPrueba.h"
#include "ledger/BaseApunteSer.h"
#include "platform/runtime/Text.h"

namespace pruebadiario {
namespace {

// Exercises the adjustment lines of an invoice from loading to posting. Lines come either from
// stored records through LEE or from AGREGAR in memory; the same object then groups them into
// sub-entries, offsets them against the caller's postings and writes them back with GRABA. The
// withholding tests also need account titles, which the fixture helper appends to table 3 before
// the search runs.
class BaseApunteSerTest : public EmpresaPrueba {
 protected:
  void cuenta(const std::string& codigo, const std::string& titulo) {
    std::shared_ptr<FCUENTAS> t = GSERVIDORES->N<FCUENTAS>(3);
    t->APPEND();
    t->CUENTA(codigo);
    t->TEXTO(titulo);
  }
  // Walks the records instead of taking a record count, and leaves the shared table at its end.
  long vivos() {
    std::shared_ptr<JSERVER> t = GSERVIDORES->N(27);
    long n = 0;
    for (t->GOTOP(); !t->EOF_(); t->SKIP()) ++n;
    return n;
  }
};

TEST_F(BaseApunteSerTest, LinesThatStartASubEntryCountAndGroupTheRest) {
  ajuste("R", 5, "4751001", -10, "P", "N");
  ajuste("R", 5, "4751002", -15, "P", "S");
  ajuste("R", 5, "4751003", -5, "G", "N", "N");
  ajuste("R", 5, "4751004", -1, "P", "S");
  ajuste("R", 5, "4751005", -2, "P", "s");  // lower case: no new sub-entry
  ajuste("E", 5, "4751006", -99, "C", "S");  // another kind
  BASEAPUNTESER b("R");
  b.LEE(5);
  EXPECT_EQ(b.NUMAPUNTES(), 5u);
  EXPECT_EQ(b.NUMASIENTOS(), 3u);
  // The "G" line of -5 is marked as outside this sum: -10 - 15 - 1 - 2 = -28.
  EXPECT_DOUBLE_EQ(b.SUMAAFECTAIVA(), -28);
  EXPECT_DOUBLE_EQ(b.SUMATIPO("P"), -28);

  std::vector<APUNTECONTABLE> dos{{"6000001", 0}, {"4000001", 0}};
  b.CONTABILIDAD(dos, 2);
  ASSERT_EQ(dos.size(), 4u);
  EXPECT_EQ(dos[2].cuenta, "4751002");
  EXPECT_DOUBLE_EQ(dos[0].importe, 5);    // "G" line
  EXPECT_DOUBLE_EQ(dos[1].importe, 15);   // the supplier's base posting
  // A position past the last line yields a blank code of the account length, not an error.
  EXPECT_EQ(b.CUENTA(9), "       ");
}

TEST_F(BaseApunteSerTest, ContabilidadTakesEachLineFromItsBasePosting) {
  BASEAPUNTESER b("E");
  b.AGREGAR("4730001", 150, "C", false, true);
  b.AGREGAR("4730002", 7, "Z", false, true);  // neither letter: left out
  std::vector<APUNTECONTABLE> p{{"4300001", 1000}, {"7000001", -1000}};
  b.CONTABILIDAD(p, 1);
  ASSERT_EQ(p.size(), 3u);
  // For an issued invoice "C" selects the first posting: 1000 - 150 = 850. The 7 of the "Z" line
  // is neither appended nor subtracted.
  EXPECT_DOUBLE_EQ(p[0].importe, 850);
  EXPECT_EQ(p[2].cuenta, "4730001");
  EXPECT_DOUBLE_EQ(p[2].importe, 150);
}

TEST_F(BaseApunteSerTest, GrabaReusesTheRecordsReadAndWritingTwiceDuplicatesNothing) {
  ajuste("E", 3, "1", 1, "C", "N");
  ajuste("E", 3, "2", 2, "C", "N");
  BASEAPUNTESER b("E");
  b.LEE(3);
  // Positions count from 1; 7 is past the two lines read and changes nothing. The calls chain
  // because each returns the object.
  b.CAMBIOCUENTA(1, "9").CAMBIOCUENTA(7, "x");
  b.AGREGAR("5", 5, "I", true, false);
  b.GRABA(3);
  b.GRABA(3);  // the appended record is remembered: not appended again
  EXPECT_EQ(vivos(), 3);
  EXPECT_EQ(b.AREGISTROS(), (std::vector<long>{1, 2, 3}));
  BASEAPUNTESER c("E");
  c.LEE(3);
  ASSERT_EQ(c.NUMAPUNTES(), 3u);
  EXPECT_EQ(c.CUENTA(1), "9000000");
  EXPECT_EQ(c.ALINEAS()[2].contra, "I");
  EXPECT_TRUE(c.ALINEAS()[2].cambioAsiento);
  EXPECT_FALSE(c.ALINEAS()[2].afectaIva);
}

TEST_F(BaseApunteSerTest, IrpfIsFoundByAccountOrByTitle) {
  cuenta("4751001", "H.P. acreedora I.R.P.F. profesionales");
  cuenta("4751002", "retenciones irpf");
  BASEAPUNTESER b("R");
  b.AGREGAR("4751002", -1, "P", false, false);
  b.AGREGAR("4751001", -150, "P", false, false);
  EXPECT_EQ(b.IRPFBUSCACUENTA("4751002"), 1u);
  EXPECT_EQ(b.IRPFBUSCACUENTA("475100"), 0u + 2u);  // filled with "0": no line; then the title
  EXPECT_EQ(b.IRPFBUSCACUENTA("9999999"), 2u);
  BASEAPUNTESER c("R");
  c.AGREGAR("4751002", -1, "P", false, false);
  EXPECT_EQ(c.IRPFBUSCACUENTA("9999999"), 0u);  // lower-case irpf is not found
}

struct CasoIrpf {
  const char* nombre;
  const char* tipo;
  double base, linea, porcentaje;
  std::string texto;
  double importe;
};

// A given percentage is kept when it reproduces the line after rounding: 15% of 10.01 is 1.5015,
// or 1.50, hence "15.00". With none given, 1.50 / 10.01 yields "14.99". A zero base gives empty
// text and 0, as no ratio exists.
TEST_F(BaseApunteSerTest, IrpfPercentageAndAmount) {
  GDECIMALES = 2;
  const std::vector<CasoIrpf> casos{
      {"received 1000 -150 at 15", "R", 1000, -150, 15, "15.00", 150},
      {"issued 10.01 1.50 at 15", "E", 10.01, 1.50, 15, "15.00", 1.50},
      {"issued, ratio alone", "E", 10.01, 1.50, 0, "14.99", 1.50},
      {"received -1.50 at -15", "R", 10.01, -1.50, -15, "15.00", 1.50},
      {"received -1.50 at 15: magnitudes", "R", 10.01, -1.50, 15, "15.00", 1.50},
      {"zero base", "R", 0, -1.50, 15, "", 0},
  };
  for (const CasoIrpf& c : casos) {
    SCOPED_TRACE(c.nombre);
    BASEAPUNTESER b(c.tipo);
    b.AGREGAR("4751001", c.linea, "P", false, false);
    const auto [texto, importe] = b.IRPF(c.base, "4751001", c.porcentaje);
    EXPECT_EQ(texto, c.texto);
    EXPECT_DOUBLE_EQ(importe, c.importe);
  }
  // The number of decimals is a global, so it is put back for the tests that follow.
  GDECIMALES = 0;
}

TEST_F(BaseApunteSerTest, SecondLeeCuentaWantsTheWholeCode) {
  cuenta("4300001", "Clientes");
  // With a field number, the six-digit code must not match the account it merely begins; the form
  // without one still answers with an eight-element array.
  EXPECT_EQ(cuentasbase::LEECUENTA("430000", 3).toText(), "");
  EXPECT_EQ(cuentasbase::LEECUENTA("430000").asArray().size(), 8u);
  EXPECT_EQ(RTrim(cuentasbase::LEECUENTA("4300001", 3).toText()), "Clientes");
}

}  // namespace
}  // namespace pruebadiario
