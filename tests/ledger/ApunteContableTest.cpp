// The posting pairs of a miscellaneous entry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "FixtureLedger.h"
#include "ledger/ApunteContable.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testledger::agrega;

namespace {

// Checks how apuntesExtra turns stored entry lines into signed account postings. The helpers
// append rows to tables 7 and 5, and each test then compares the result in order. Without an
// argument the function works on the entry whose record is current in table 7, so that table's
// position matters; with a number it needs no such record.
class ApunteContableTest : public testledger::FixtureLedger {
 protected:
  void extra(double numero) {
    agrega<FEXTRAS>(*tabla<FEXTRAS>(7), [&](FEXTRAS& t) { t.NUMERO(numero); });
  }
  void linea(double numero, double extra, const std::string& cuenta, const std::string& dh, double importe) {
    agrega<FEXAPUNTES>(*tabla<FEXAPUNTES>(5), [&](FEXAPUNTES& t) {
      t.NUMERO(numero);
      t.EXTRA(extra);
      t.CUENTA(cuenta);
      t.DH(dh);
      t.IMPORTE(importe);
    });
  }
};

TEST_F(ApunteContableTest, LinesOfTheCurrentEntryAsSignedPostingsInTheirOrder) {
  // Codes are cut to this length: the 8-character "62900001" below comes back as "6290000".
  GDIGITOSCUENTA = 7;
  linea(1, 2, "5720000", "D", 10);  // another entry
  linea(2, 1, "62900001", "D", 100);
  linea(3, 1, "4720000", "X", 21);  // neither side: a debit
  linea(4, 1, "5720000", "H", 121);
  linea(5, 1, "5720000", "h", 5);   // the side is case-sensitive
  linea(6, 1, "6290000", "D", 0);
  extra(1);
  extra(2);
  tabla<FEXTRAS>(7)->GOTO(1);
  EXPECT_THAT(apuntesExtra(), ElementsAre(APUNTECONTABLE{"6290000", 100}, APUNTECONTABLE{"4720000", 21},
                                          APUNTECONTABLE{"5720000", -121}, APUNTECONTABLE{"5720000", 5},
                                          APUNTECONTABLE{"6290000", 0}));
  EXPECT_EQ(tabla<FEXAPUNTES>(5)->INDEXORD(), 2);
}

TEST_F(ApunteContableTest, LinesWithEqualKeysKeepTheOrderTheyWereAppended) {
  // Appended out of line-number order, so only record order can explain the result.
  linea(9, 3, "1000000", "H", 1);
  // Belongs to entry 2, so it must drop out from between two lines of entry 3.
  linea(7, 2, "2000000", "D", 1);
  linea(8, 3, "3000000", "D", 1);
  linea(6, 3, "4000000", "D", 2);
  std::vector<std::string> cuentas;
  for (const APUNTECONTABLE& a : apuntesExtra(3)) cuentas.push_back(a.cuenta);
  EXPECT_THAT(cuentas, ElementsAre("1000000", "3000000", "4000000"));
}

TEST_F(ApunteContableTest, AnEntryWithoutLinesHasNoPostings) {
  linea(1, 2, "5720000", "D", 10);
  extra(1);
  EXPECT_THAT(apuntesExtra(), IsEmpty());
  // Entry 3 has neither lines nor a record in table 7, and still gives an empty list rather than
  // an error.
  EXPECT_THAT(apuntesExtra(3), IsEmpty());
}

}  // namespace
