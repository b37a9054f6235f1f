/*
 * Checks where a table stands after each move: its record number, its BOF and EOF flags, and the
 * record it reads there. The cases are lists of steps run on one open table, so each expected
 * position depends on the steps before it. Separate tests cover delete flags, pending changes when
 * the table moves away, and a table large enough to be read in many pieces.
 */
#include <gtest/gtest.h>

#include "DbfTestSupport.h"

using namespace dbftest;

namespace {

enum class Op { Top, Bottom, Goto, Skip };

// A move and the state it must leave. The argument is used by Goto and Skip only.
struct Step {
  Op op;
  long arg;
  long recno;
  bool bof;
  bool eof;
};

// The table to build, with its size and deleted record numbers, whether deleted records are
// hidden, and the moves to make.
struct NavCase {
  const char* what;
  int records;
  std::vector<int> deleted;
  bool hide;
  std::vector<Step> steps;
};

class Navigation : public DbfTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(Navigation, FollowsTheDbfPositionRules) {
  const NavCase& c = GetParam();
  const std::string path = makeNumbered(dir, "nav", c.records, c.deleted);
  setDeletedHidden(c.hide);
  DbfTable t(path);
  int i = 0;
  for (const Step& s : c.steps) {
    switch (s.op) {
      case Op::Top: t.GOTOP(); break;
      case Op::Bottom: t.GOBOTTOM(); break;
      case Op::Goto: t.GOTO(s.arg); break;
      case Op::Skip: t.SKIP(s.arg); break;
    }
    ++i;
    EXPECT_EQ(t.RECNO(), s.recno) << c.what << " step " << i;
    EXPECT_EQ(t.BOF(), s.bof) << c.what << " step " << i;
    EXPECT_EQ(t.EOF_(), s.eof) << c.what << " step " << i;
    // The record read is the record positioned on; the phantom reads 0.
    EXPECT_EQ(t.FIELDGET("N"), Value(s.eof ? 0.0 : double(s.recno))) << c.what << " step " << i;
  }
}

// The phantom is one past the last record: 4 in a table of 3, 1 in an empty one. Skipping back
// from 3 by 5 stops on record 1 with BOF set, while going from the phantom by -3 lands on 1
// exactly and leaves BOF clear. GOTO ignores hiding, so it can stand on deleted record 3; SKIP(0)
// then moves on to the next visible one, 4. GOTO 0 or beyond the end gives the phantom.
const NavCase kNavCases[] = {
    {"empty table is at both ends", 0, {}, true,
     {{Op::Top, 0, 1, true, true}, {Op::Bottom, 0, 1, true, true}, {Op::Skip, 1, 1, true, true},
      {Op::Skip, -1, 1, true, true}, {Op::Skip, 0, 1, true, true}, {Op::Goto, 1, 1, true, true}}},
    {"plain table", 3, {}, true,
     {{Op::Top, 0, 1, false, false}, {Op::Skip, -1, 1, true, false}, {Op::Skip, 1, 2, false, false},
      {Op::Bottom, 0, 3, false, false}, {Op::Skip, 1, 4, false, true}, {Op::Skip, 1, 4, false, true},
      {Op::Skip, -1, 3, false, false}, {Op::Skip, -5, 1, true, false}, {Op::Skip, 2, 3, false, false},
      {Op::Skip, 0, 3, false, false}, {Op::Goto, 0, 4, false, true}, {Op::Goto, 9, 4, false, true},
      {Op::Skip, 0, 4, false, true}, {Op::Goto, 2, 2, false, false}, {Op::Skip, 5, 4, false, true},
      {Op::Skip, -3, 1, false, false}}},
    {"deleted records hidden", 5, {1, 3, 5}, true,
     {{Op::Top, 0, 2, false, false}, {Op::Skip, 1, 4, false, false}, {Op::Skip, 1, 6, false, true},
      {Op::Bottom, 0, 4, false, false}, {Op::Skip, -1, 2, false, false}, {Op::Skip, -1, 2, true, false},
      {Op::Goto, 3, 3, false, false}, {Op::Skip, 0, 4, false, false}, {Op::Goto, 5, 5, false, false},
      {Op::Skip, 0, 6, false, true}, {Op::Skip, -1, 4, false, false}}},
    {"deleted records shown", 5, {1, 3, 5}, false,
     {{Op::Top, 0, 1, false, false}, {Op::Skip, 1, 2, false, false}, {Op::Bottom, 0, 5, false, false},
      {Op::Goto, 3, 3, false, false}, {Op::Skip, 0, 3, false, false}, {Op::Skip, -3, 1, true, false}}},
    {"every record hidden", 3, {1, 2, 3}, true,
     {{Op::Top, 0, 4, true, true}, {Op::Bottom, 0, 4, true, true}, {Op::Skip, -1, 4, true, true},
      {Op::Goto, 2, 2, false, false}, {Op::Skip, 1, 4, false, true}}},
};

INSTANTIATE_TEST_SUITE_P(Rules, Navigation, ::testing::ValuesIn(kNavCases));

TEST_F(DbfTest, DeletedFlagAndCountsIncludeDeletedRecords) {
  const std::string path = makeNumbered(dir, "t", 4, {2});
  setDeletedHidden(true);
  DbfTable t(path);
  EXPECT_EQ(t.RECCOUNT(), 4);
  EXPECT_EQ(t.LASTREC(), 4);
  t.GOTO(2);
  EXPECT_TRUE(t.DELETED());
  EXPECT_TRUE(t.RECALL());
  // SKIP(0) leaves a hidden record for the next visible one, so staying on 2 proves that the
  // recall took effect while still unwritten.
  t.SKIP(0);
  EXPECT_EQ(t.RECNO(), 2);  // recalled: visible again
  EXPECT_FALSE(t.DELETED());
  t.GOTO(5);
  EXPECT_FALSE(t.DELETE());  // nothing to delete on the phantom
}

TEST_F(DbfTest, ChangesSurviveMovingAwayAndBack) {
  const std::string path = makeNumbered(dir, "t", 3);
  DbfTable t(path);
  t.GOTO(2);
  t.FIELDPUT("T", Value("dos"));
  // Leaving the record writes its pending change, and coming back must read the new text, padded
  // to the field's four columns.
  t.SKIP(1);
  t.SKIP(-1);
  EXPECT_EQ(t.FIELDGET("T"), Value("dos "));
  t.CLOSE();
  DbfTable again(path);
  again.GOTO(2);
  EXPECT_EQ(again.FIELDGET("T"), Value("dos "));
}

TEST_F(DbfTest, ManyRecordsReadInBothDirections) {
  // Enough records to cross the read window and the append batches.
  const std::string path = dir.file("big.dbf");
  DbfTable::create(path, numbered(), CodePage::Windows1252);
  const int n = 60000;
  {
    DbfTable t(path);
    for (int i = 1; i <= n; ++i) {
      t.APPEND();
      // The remainder leaves i unchanged up to 60000, which fits the field's five columns.
      t.FIELDPUT(1, Value(i % 100000));
    }
  }
  DbfTable t(path);
  ASSERT_EQ(t.RECCOUNT(), n);
  // The sum of 1 to 60000 is 1,800,030,000, which still fits a 32-bit long.
  long sum = 0, expected = 0;
  for (t.GOTOP(); !t.EOF_(); t.SKIP()) sum += static_cast<long>(t.FIELDGET(1).asNumber());
  for (int i = 1; i <= n; ++i) expected += i;
  EXPECT_EQ(sum, expected);
  sum = 0;
  // BOF is set only by a skip back from record 1, so record 1 is counted once before the loop
  // ends.
  for (t.GOBOTTOM(); !t.BOF(); t.SKIP(-1)) sum += static_cast<long>(t.FIELDGET(1).asNumber());
  EXPECT_EQ(sum, expected);
  // A direct jump into the middle, far from where the backward walk ended.
  t.GOTO(31234);
  EXPECT_EQ(t.FIELDGET(1), Value(31234.0));
}

}  // namespace
