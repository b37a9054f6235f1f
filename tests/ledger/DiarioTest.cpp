// The journal's orders and its computed read properties BTIPO and DOCUMAYOR.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "FixtureLedger.h"
#include "platform/runtime/Text.h"

using ::testing::ElementsAre;
using testledger::agrega;
using testledger::recorre;

namespace {

// Fills the journal (slot 17), its texts (18) and the bank movements (9) one record at a time.
// Each helper leaves its new record current, and the tests rely on this: they read a computed
// property right after the append, with no seek in between.
class DiarioTest : public testledger::FixtureLedger {
 protected:
  // One journal record of document `tipo` + `numero`, sub-entry `multi`;
  // a header when `cuenta` is empty.
  void apunte(const std::string& tipo, double numero, const std::string& multi, const std::string& cuenta,
              double importe = 0, const std::string& tpasiento = "M", Date fecha = Date::fromYmd(2005, 3, 1)) {
    agrega<FDIARIO>(*tabla<FDIARIO>(17), [&](FDIARIO& t) {
      t.FECHA(fecha);
      t.TPASIENTO(tpasiento);
      t.TIPO(tipo);
      t.NUMERO(numero);
      t.MULTI(multi);
      t.CUENTA(cuenta);
      t.IMPORTE(importe);
    });
  }
  void texto(const std::string& tipo, double numero, const std::string& multi, const std::string& cuenta,
             const std::string& docu) {
    agrega<FDIARIOTXT>(*tabla<FDIARIOTXT>(18), [&](FDIARIOTXT& t) {
      t.TIPO(tipo);
      t.NUMERO(numero);
      t.MULTI(multi);
      t.CUENTA(cuenta);
      t.DOCU(docu);
    });
  }
  void movimiento(double numero, double banco) {
    agrega<FMOVBANCOS>(*tabla<FMOVBANCOS>(9), [&](FMOVBANCOS& t) {
      t.NUMERO(numero);
      t.BANCO(banco);
    });
  }
  // BTIPO of the journal record of `tipo` + `numero`.
  std::string btipo(const std::string& tipo, double numero) {
    // The appended record stays current, and asking for the table without an order does not move
    // it, so BTIPO reads the record just written.
    apunte(tipo, numero, " ", "");
    return tabla<FDIARIO>(17)->BTIPO();
  }
};

TEST_F(DiarioTest, HeadersOfSubEntriesComeBeforeAllTheirLines) {
  apunte("X", 7, " ", "");
  apunte("X", 7, " ", "5720000", 10);
  apunte("X", 7, "1", "");
  apunte("X", 7, "1", "4300000", -10);
  apunte("E", 7, " ", "");  // same date: an issued invoice sorts before it
  auto diario = tabla<FDIARIO>(17, Value("FECHA"));
  EXPECT_THAT(recorre(*diario, [](FDIARIO& t) { return t.TIPO() + t.MULTI() + "|" + RTrim(t.CUENTA()); }),
              ElementsAre("E |", "X |", "X1|", "X |5720000", "X1|4300000"));
}

TEST_F(DiarioTest, AHeaderReadsItsAccountAsBlanksOfTheAccountLength) {
  apunte("X", 7, " ", "");
  auto diario = tabla<FDIARIO>(17);
  // One and the same record reads as 7 blanks and then as 12, so the length is taken from the
  // global at each read and not fixed when the record is stored.
  for (int digitos : {7, 12}) {
    GDIGITOSCUENTA = static_cast<std::int16_t>(digitos);
    EXPECT_EQ(diario->CUENTA(), Space(digitos));
  }
  EXPECT_EQ(diario->IMPORTE(), 0);
}

TEST_F(DiarioTest, OrderTpasientoHoldsOnlyTheHeadersOfOpeningEntries) {
  apunte("X", 2, " ", "", 0, "A", Date::fromYmd(2006, 1, 1));
  apunte("X", 2, " ", "1000000", -5, "A", Date::fromYmd(2006, 1, 1));
  apunte("X", 3, " ", "", 0, "M", Date::fromYmd(2005, 6, 1));
  apunte("X", 1, " ", "", 0, "A", Date::fromYmd(2005, 1, 1));
  // Of the four records the order leaves out the line of entry 2, which has an account, and entry
  // 3, whose TPASIENTO is "M". The two left come out as 1, 2 although they were written the other
  // way round.
  auto diario = tabla<FDIARIO>(17, Value("TPASIENTO"));
  EXPECT_THAT(recorre(*diario, [](FDIARIO& t) { return t.NUMERO(); }), ElementsAre(1, 2));
}

TEST_F(DiarioTest, BtipoNamesTheOrigin) {
  // For type "B" the name comes from the movement's BANCO: -1 gives "Com", 12 gives "B12" and 0
  // gives "B0". Number 99 has no movement, so the bare letter remains.
  movimiento(20, -1);
  movimiento(21, 12);
  movimiento(22, 0);
  struct Caso {
    const char* tipo;
    double numero;
    const char* btipo;
  } casos[] = {
      {"E", 1, "Emi"}, {"R", 1, "Rec"}, {"X", 1, "Ext"}, {"Z", 1, "Z"},
      {"B", 20, "Com"}, {"B", 21, "B12"}, {"B", 22, "B0"}, {"B", 99, "B"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.numero));
    EXPECT_EQ(btipo(c.tipo, c.numero), c.btipo);
  }
}

TEST_F(DiarioTest, BtipoLeavesTheMovementsWhereTheyWere) {
  movimiento(20, -1);
  movimiento(21, 12);
  auto mov = tabla<FMOVBANCOS>(9);
  ASSERT_TRUE(mov->SETORDER("MARCA"));
  // The table stands on movement 21 while BTIPO looks up 20, which is record 1. A lookup that did
  // not restore its place would show up in the record number, and one that changed the order in
  // INDEXORD, which is 3 for MARCA.
  mov->GOTO(2);
  EXPECT_EQ(btipo("B", 20), "Com");
  EXPECT_EQ(mov->INDEXORD(), 3);
  EXPECT_EQ(mov->RECNO(), 2);
  mov->GOTOP();
  // With two records, skipping five from the top runs past the end. That state has to survive a
  // failed lookup too.
  mov->SKIP(5);  // at the end
  EXPECT_EQ(btipo("B", 99), "B");
  EXPECT_TRUE(mov->EOF_());
}

TEST_F(DiarioTest, DocumayorTakesTheLinesTextThenTheEntrysThenNothing) {
  GDIGITOSCUENTA = 7;
  texto("E", 5, " ", "", "F-2005/1");
  // This text exists but its DOCU is empty, so the search must go on to the entry's text: finding
  // a record is not enough to stop it.
  texto("E", 5, " ", "4300001", "");          // the line's own, empty
  texto("E", 5, " ", "7000001", "ALB-9");      // the line's own
  texto("R", 5, " ", "4000001", "REC-3");      // another document, same number
  auto diario = tabla<FDIARIO>(17);
  struct Caso {
    const char* tipo;
    const char* multi;
    const char* cuenta;
    const char* docu;
  } casos[] = {
      {"E", " ", "7000001", "ALB-9"},
      {"E", " ", "4300001", "F-2005/1"},
      {"E", " ", "5720000", "F-2005/1"},  // no text of its own
      {"E", " ", "", "F-2005/1"},         // the header
      {"E", "1", "4300001", ""},          // a sub-entry without texts
      {"X", " ", "5720000", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + c.multi + c.cuenta);
    // The journal table was fetched before the loop, yet it stands on each new record, since both
    // pointers lead to the one table of slot 17.
    apunte(c.tipo, 5, c.multi, c.cuenta, 1);
    EXPECT_EQ(RTrim(diario->DOCUMAYOR()), c.docu);
  }
}

TEST_F(DiarioTest, DocumayorLeavesTheTextsWhereItsLastSeekDid) {
  texto("E", 5, " ", "", "F-2005/1");
  texto("E", 5, " ", "4300001", "");
  apunte("E", 5, " ", "4300001", 1);
  auto txt = tabla<FDIARIOTXT>(18);
  // Starting on record 2 shows that the position is not restored, in contrast to BTIPO. The line's
  // own text, record 2, is empty, so the second seek ends on record 1; for X 9 nothing is found
  // and the table stays at end of file.
  txt->GOTO(2);
  EXPECT_EQ(RTrim(tabla<FDIARIO>(17)->DOCUMAYOR()), "F-2005/1");
  EXPECT_EQ(txt->RECNO(), 1);
  apunte("X", 9, " ", "", 0);
  EXPECT_EQ(tabla<FDIARIO>(17)->DOCUMAYOR(), "");
  EXPECT_TRUE(txt->EOF_());
}

TEST_F(DiarioTest, DocumayorSeeksTheAccountCutToTheAccountLength) {
  GDIGITOSCUENTA = 7;
  texto("E", 5, " ", "4300001", "CORTA");
  texto("E", 5, " ", "", "ASIENTO");
  // At length 7 the account is sought as "4300001" and finds CORTA. At length 8 the whole
  // "43000019" is sought, has no text of its own, and the entry's ASIENTO is used.
  apunte("E", 5, " ", "43000019", 1);  // stored longer than the account length
  EXPECT_EQ(RTrim(tabla<FDIARIO>(17)->DOCUMAYOR()), "CORTA");
  GDIGITOSCUENTA = 8;
  EXPECT_EQ(RTrim(tabla<FDIARIO>(17)->DOCUMAYOR()), "ASIENTO");
}

TEST_F(DiarioTest, EmptyNotesAreStoredAsOneBlank) {
  texto("E", 5, " ", "", "");
  auto txt = tabla<FDIARIOTXT>(18);
  txt->NOTAS("Primera nota");
  txt->NOTAS("");
  EXPECT_EQ(txt->NOTAS(), " ");
}

}  // namespace
