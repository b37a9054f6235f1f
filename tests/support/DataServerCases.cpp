/*
 * Drives a table through navigation, field lookup and seeking, and checks where it stands after
 * each step. Every block asks the factory for a new server with its own rows, so no block depends
 * on another. Positions are compared as record number plus both end flags, since the number alone
 * cannot tell row 1 from the beginning of file.
 */
#include "support/DataServerCases.h"

#include <gtest/gtest.h>

#include "platform/runtime/Text.h"

namespace testsupport {

namespace {

struct Pos {
  long recno;
  bool bof;
  bool eof;
};

// The caller's text is added to each failure, since the line reported is the one in here.
void expectAt(DataServer& t, Pos want, const std::string& what) {
  EXPECT_EQ(t.RECNO(), want.recno) << what;
  EXPECT_EQ(t.BOF(), want.bof) << what;
  EXPECT_EQ(t.EOF_(), want.eof) << what;
}

}  // namespace

void runSharedNavigationCases(const DataServerFactory& make) {
  {
    SCOPED_TRACE("empty table is at both ends");
    auto t = make({});
    t->GOTOP();
    expectAt(*t, {1, true, true}, "GOTOP on empty");
    EXPECT_FALSE(t->SKIP(1));
    expectAt(*t, {1, true, true}, "SKIP on empty");
    EXPECT_FALSE(t->ESTAENUNREGISTRO());
    EXPECT_EQ(t->RECCOUNT(), 0);
  }
  {
    SCOPED_TRACE("steps past either end");
    auto t = make({"UNO", "DOS", "TRES"});
    t->GOTOP();
    expectAt(*t, {1, false, false}, "GOTOP");
    EXPECT_TRUE(t->ESTAENUNREGISTRO());
    t->SKIP(-1);
    expectAt(*t, {1, true, false}, "SKIP(-1) on row 1");
    // Before the first row the table is not on a record, even though row 1 can still be read.
    EXPECT_FALSE(t->ESTAENUNREGISTRO());
    EXPECT_EQ(RTrim(t->FIELDGET(1).toText()), "UNO") << "BOF still reads row 1";
    t->GOBOTTOM();
    expectAt(*t, {3, false, false}, "GOBOTTOM");
    EXPECT_FALSE(t->SKIP(1));
    expectAt(*t, {4, false, true}, "SKIP(1) on the last row");
    EXPECT_EQ(RTrim(t->FIELDGET(1).toText()), "") << "the phantom record reads blank";
    t->SKIP(-1);
    expectAt(*t, {3, false, false}, "SKIP(-1) from the end");
    EXPECT_EQ(RTrim(t->FIELDGET(1).toText()), "TRES");
  }
  {
    SCOPED_TRACE("long skips and GOTO outside the rows");
    auto t = make({"A", "B", "C", "D", "E"});
    t->GOTO(2);
    t->SKIP(10);
    // Skips stop one past the last row: 2 + 10 gives 6 of 5 rows, at the end. Backwards they stop
    // at row 1 with BOF set.
    expectAt(*t, {6, false, true}, "SKIP(10) on row 2 of 5");
    t->GOTO(2);
    t->SKIP(-10);
    expectAt(*t, {1, true, false}, "SKIP(-10) on row 2 of 5");
    t->GOTO(9);
    EXPECT_EQ(t->RECNO(), 6);
    EXPECT_TRUE(t->EOF_());
    t->GOTO(3);
    expectAt(*t, {3, false, false}, "GOTO(3)");
    EXPECT_EQ(RTrim(t->FIELDGET(1).toText()), "C");
  }
  {
    SCOPED_TRACE("field names are found without regard to case");
    auto t = make({"UNO"});
    t->GOTOP();
    // Trailing blanks are ignored as well as case, but a longer name must not match.
    for (const char* nombre : {"NOMBRE", "nombre", "Nombre  "}) EXPECT_EQ(t->FIELDPOS(nombre), 1) << nombre;
    EXPECT_EQ(t->FIELDPOS("NOMBRES"), 0);
    EXPECT_EQ(RTrim(t->FIELDGET("nOmBrE").toText()), "UNO");
  }
  {
    SCOPED_TRACE("key count, number and goto in row order");
    auto t = make({"A", "B", "C"});
    EXPECT_EQ(t->ORDERKEYCOUNT(), 3);
    EXPECT_TRUE(t->ORDERKEYGOTO(2));
    EXPECT_EQ(t->ORDERKEYNO(), 2);
    EXPECT_EQ(RTrim(t->FIELDGET(1).toText()), "B");
  }
  {
    SCOPED_TRACE("seek on a text prefix; a miss goes to the end");
    auto t = make({"ABX", "AB", "AC"});
    EXPECT_TRUE(t->SEEK(Value("AB")));
    EXPECT_TRUE(t->FOUND());
    // Both "ABX" and "AB" match, and a server may land on either, so only the prefix is compared.
    EXPECT_EQ(RTrim(t->FIELDGET(1).toText()).substr(0, 2), "AB");
    EXPECT_FALSE(t->SEEK(Value("ZZ")));
    EXPECT_FALSE(t->FOUND());
    expectAt(*t, {4, false, true}, "seek miss");
  }
}

}  // namespace testsupport
