// DBSERVER's orders: scopes, filters, deleted records, for-conditions, key
// positions, order switching, and the index through writes, pack, zap,
// copy and append-from.
#include <gtest/gtest.h>

#include "DbServerTestSupport.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

using namespace dbstest;

namespace {

// Checks navigation, seeks and key positions in a table's orders, and how the orders follow
// writes, packs, copies and reopening. The tables start with N equal to the record number, so an
// expected walk can be written as a plain list of record numbers. Most tests build such a table
// with the same four orders, change it, and compare walks with that list. Deleted records are
// hidden by a setting outside the table, while the current order, its scopes and the filter are
// state of the server, so steps often depend on the ones before.
std::vector<FieldDef> numberedFields() { return {{"N", 'N', 5, 0}, {"T", 'C', 4, 0}}; }

// Records 1..n with N = record number and T = "r" + number.
std::unique_ptr<DBSERVER> makeNumberedServer(const testsupport::TempDir& dir, const std::string& name, int n,
                                       const std::vector<OrderDef>& orders) {
  std::vector<Row> rows;
  for (int i = 1; i <= n; ++i) rows.push_back({Value(i), Value("r" + std::to_string(i))});
  return makeServer(dir, name, numberedFields(), rows, orders);
}

// The position in this list is the order's number from 1, which tests use in place of the tag: 2
// is ND and 4 is BIG. BIG holds just the records with N above 5, so it is empty in tables of five
// records or fewer until a write changes that.
std::vector<OrderDef> numberOrders() {
  return {{"N", "N", "", false}, {"ND", "N", "", true}, {"T", "T", "", false}, {"BIG", "N", "N>5", false}};
}

using RecnoList = std::vector<long>;

// Walks both ways, and key count, goto and position agree with `want`.
void expectNavigation(DBSERVER& s, const RecnoList& want) {
  // An empty list skips the loop below and leaves the two walks and the count as the checks.
  EXPECT_EQ(walk(s), want);
  EXPECT_EQ(walkBack(s), RecnoList(want.rbegin(), want.rend()));
  EXPECT_EQ(s.ORDERKEYCOUNT(), static_cast<long>(want.size()));
  for (std::size_t i = 0; i < want.size(); ++i) {
    // A failed ASSERT returns from this helper alone; the calling test goes on.
    ASSERT_TRUE(s.ORDERKEYGOTO(static_cast<long>(i + 1)));
    EXPECT_EQ(s.RECNO(), want[i]);
    EXPECT_EQ(s.ORDERKEYNO(), static_cast<long>(i + 1));
  }
}

// A nil top or bottom leaves that side of the range open.
struct ServerScopeCase {
  const char* what;
  const char* order;
  Value top, bottom;
  RecnoList walk;
};

TEST_F(DbServerTest, ScopesLimitNavigationSeekAndKeyPositions) {
  auto s = makeNumberedServer(dir, "num", 10, numberOrders());
  // Bounds follow the direction of the order: 7 down to 3 is a full range in ND, while the same
  // pair in N selects nothing. Text bounds match as prefixes, so "r1" to "r1" admits both "r1" and
  // "r10".
  const ServerScopeCase cases[] = {
      {"numeric", "N", Value(3), Value(7), {3, 4, 5, 6, 7}},
      {"top only", "N", Value(8), Value(), {8, 9, 10}},
      {"bottom only", "N", Value(), Value(2), {1, 2}},
      {"descending: top is the high end", "ND", Value(7), Value(3), {7, 6, 5, 4, 3}},
      {"character prefix", "T", Value("r2"), Value("r3"), {2, 3}},
      {"character prefix of several keys", "T", Value("r1"), Value("r1"), {1, 10}},
      {"with a for-condition", "BIG", Value(0), Value(7), {6, 7}},
      {"empty range", "N", Value(7), Value(3), {}},
  };
  for (const ServerScopeCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(s->SETORDER(c.order));
    // The scope is stored for the current order, so the order has to be selected first.
    s->ORDERSCOPE(DBSERVER::TOPSCOPE, c.top);
    s->ORDERSCOPE(DBSERVER::BOTTOMSCOPE, c.bottom);
    expectNavigation(*s, c.walk);
    EXPECT_FALSE(s->ORDERKEYGOTO(static_cast<long>(c.walk.size() + 1)));
    EXPECT_TRUE(s->ORDERSCOPE(DBSERVER::TOPSCOPE) == c.top);
    s->CLEARORDERSCOPE();
    EXPECT_TRUE(s->ORDERSCOPE(DBSERVER::TOPSCOPE).isNil());
  }
  s->SETORDER("N");
  s->ORDERSCOPE(DBSERVER::TOPSCOPE, Value(3));
  s->ORDERSCOPE(DBSERVER::BOTTOMSCOPE, Value(7));
  // Key 9 exists in the table, but the scope 3 to 7 left in force above shuts it out.
  EXPECT_FALSE(s->SEEK(Value(9)));
  EXPECT_TRUE(s->EOF_()) << "a key outside the scope is not found";
  // A soft seek still returns false when it stops on a different key from the one asked for.
  EXPECT_FALSE(s->SEEK(Value(1), true));
  EXPECT_EQ(s->RECNO(), 3) << "a soft seek before the scope lands on its first key";
  s->GOTO(9);
  EXPECT_EQ(s->ORDERKEYNO(), 0) << "a record outside the scope has no position";
  s->SETORDER("ND");
  EXPECT_TRUE(s->ORDERSCOPE(DBSERVER::TOPSCOPE).isNil()) << "scopes belong to one order";
  // Returning to N brings back its own bound of 3, which the visit to ND left alone.
  s->SETORDER("N");
  EXPECT_TRUE(s->ORDERSCOPE(DBSERVER::TOPSCOPE) == Value(3));
  // The N order has numeric keys, so a text bound is refused with an Error.
  EXPECT_THROW(s->ORDERSCOPE(DBSERVER::TOPSCOPE, Value("x")), Error);
  EXPECT_TRUE(s->ORDERSCOPE(DBSERVER::TOPSCOPE) == Value(3)) << "a refused scope changes nothing";
}

// Expected walk for one combination of order, deleted setting and filter; an empty filter string
// means no filter.
struct VisibilityCase {
  const char* what;
  const char* order;  // "" natural
  bool hidden;
  const char* filter;
  RecnoList walk;
};

TEST_F(DbServerTest, DeletedRecordsAndFiltersAreHiddenInEveryOrder) {
  auto s = makeNumberedServer(dir, "num", 10, numberOrders());
  for (long r : {2, 5, 9}) {
    s->GOTO(r);
    s->DELETE();
  }
  // Records 2, 5 and 9 are deleted. In the T order record 10 comes before 3, because "r10" sorts
  // below "r3" as text.
  const VisibilityCase cases[] = {
      {"deleted shown, natural", "", false, "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"deleted hidden, natural", "", true, "", {1, 3, 4, 6, 7, 8, 10}},
      {"deleted hidden, descending", "ND", true, "", {10, 8, 7, 6, 4, 3, 1}},
      {"deleted hidden, character order", "T", true, "", {1, 10, 3, 4, 6, 7, 8}},
      {"deleted hidden, for-condition", "BIG", true, "", {6, 7, 8, 10}},
      {"filter, natural", "", false, "N%2=0", {2, 4, 6, 8, 10}},
      {"filter and deleted hidden", "", true, "N%2=0", {4, 6, 8, 10}},
      {"filter, descending", "ND", false, "N%2=0", {10, 8, 6, 4, 2}},
      {"filter on text", "T", true, "RIGHT(TRIM(T),1)=\"0\".OR.T=\"r3\"", {10, 3}},
  };
  for (const VisibilityCase& c : cases) {
    SCOPED_TRACE(c.what);
    setDeletedHidden(c.hidden);
    // Order 0 is the natural order, and selecting it has to report success as well.
    ASSERT_TRUE(*c.order ? s->SETORDER(c.order) : s->SETORDER(0));
    s->SETFILTER(c.filter);
    EXPECT_EQ(s->FILTER(), c.filter);
    expectNavigation(*s, c.walk);
    // The navigation check ends on the last position of the walk, so this is a known record that
    // the refused goto must not leave.
    const long here = s->RECNO();
    EXPECT_FALSE(s->ORDERKEYGOTO(static_cast<long>(c.walk.size() + 1)));
    EXPECT_EQ(s->RECNO(), here) << "a position past the end moves nothing";
    // Without this the last row's text filter would still be in force in the SKIP(0) steps below,
    // where it matches neither record 6 nor 7.
    s->CLEARFILTER();
  }
  // SKIP(0) on a record that became hidden moves on to the next visible one.
  setDeletedHidden(true);
  s->SETORDER("N");
  s->GOTO(6);
  s->DELETE();
  EXPECT_TRUE(s->SKIP(0));
  EXPECT_EQ(s->RECNO(), 7);
  // With 2, 5, 6 and 9 hidden, the visible records are 1, 3, 4, 7, 8 and 10, which puts 7 in
  // fourth place.
  EXPECT_EQ(s->ORDERKEYNO(), 4);
  // One filter names an unknown field and the other stops after an operator; both are refused when
  // set, not when first used.
  EXPECT_THROW(s->SETFILTER("NOEXISTE=1"), Error);
  EXPECT_THROW(s->SETFILTER("N+"), Error);
  EXPECT_EQ(s->FILTER(), "") << "a refused filter changes nothing";
}

TEST_F(DbServerTest, OrdersSwitchByNameInAnyCaseOrNumber) {
  auto s = makeNumberedServer(dir, "num", 3, numberOrders());
  s->GOTO(2);
  EXPECT_TRUE(s->SETORDER("nd"));
  EXPECT_EQ(s->INDEXORD(), 2);
  EXPECT_EQ(s->RECNO(), 2) << "switching keeps the record";
  EXPECT_TRUE(s->SETORDER("Big"));
  EXPECT_EQ(s->INDEXORD(), 4);
  EXPECT_FALSE(s->SETORDER("NADA"));
  // Four orders exist, so valid numbers run from 0 to 4.
  EXPECT_FALSE(s->SETORDER(5));
  EXPECT_FALSE(s->SETORDER(-1));
  EXPECT_EQ(s->INDEXORD(), 4) << "an unknown order leaves the current one";
  EXPECT_TRUE(s->SETORDER(3));
  EXPECT_TRUE(s->ORDERINFO(OrderQuery::Name) == Value("T"));
  // The second argument picks an order by name or number, and the query leaves the current order 3
  // as it is.
  EXPECT_TRUE(s->ORDERINFO(OrderQuery::Key, Value("big")) == Value("N"));
  EXPECT_TRUE(s->ORDERINFO(OrderQuery::For, Value(4)) == Value("N>5"));
  EXPECT_TRUE(s->ORDERINFO(OrderQuery::Descending, Value("ND")) == Value(true));
  // N runs from 1 to 3 here, so no record passes N>5.
  EXPECT_TRUE(s->ORDERINFO(OrderQuery::KeyCount, Value("BIG")) == Value(0));
  EXPECT_TRUE(s->ORDERINFO(OrderQuery::Number, Value("nd")) == Value(2));
  EXPECT_TRUE(s->ORDERINFO(OrderQuery::Name, Value("NADA")).isNil());
  EXPECT_TRUE(s->SETORDER(0));
  EXPECT_EQ(s->INDEXORD(), 0);
  EXPECT_EQ(s->orderCount(), 4);
}

TEST_F(DbServerTest, WritesMoveRecordsInOrdersAndForConditions) {
  auto s = makeNumberedServer(dir, "num", 5, numberOrders());
  s->SETORDER("N");
  s->GOTO(2);
  s->FIELDPUT("N", Value(100));
  // The server stays on record 2 while its key moves from second place to last, so a skip forward
  // runs off the end.
  EXPECT_FALSE(s->SKIP(1)) << "record 2 is now the last key";
  EXPECT_TRUE(s->EOF_());
  EXPECT_EQ(walk(*s), (RecnoList{1, 3, 4, 5, 2}));
  s->SETORDER("BIG");
  EXPECT_EQ(walk(*s), (RecnoList{2})) << "the for-condition now admits record 2";
  s->GOTO(2);
  // The value 4 fails N>5, which takes the only record out of BIG.
  s->FIELDPUT("N", Value(4));
  s->FIELDPUT("T", Value("zz"));
  s->GOTOP();
  EXPECT_TRUE(s->EOF_()) << "and lets it go again";
  s->APPEND();
  s->FIELDPUT("N", Value(6));
  s->SETORDER("T");
  // The appended record 6 has a blank T, which sorts before the "r" texts, and record 2 now holds
  // "zz" and sorts last.
  EXPECT_EQ(walk(*s), (RecnoList{6, 1, 3, 4, 5, 2}));
  EXPECT_EQ(s->ORDERINFO(OrderQuery::KeyCount, Value("BIG")).asNumber(), 1);
  s->SETORDER("N");
  EXPECT_TRUE(s->SEEK(Value(6)));
  EXPECT_EQ(s->RECNO(), 6);
}

TEST_F(DbServerTest, PackAndZapKeepEveryOrder) {
  auto s = makeNumberedServer(dir, "num", 8, numberOrders());
  for (long r : {2, 6, 7}) {
    s->GOTO(r);
    s->DELETE();
  }
  s->SETORDER("ND");
  s->GOTO(4);  // a record that survives under another number
  ASSERT_TRUE(s->PACK());
  EXPECT_EQ(s->RECCOUNT(), 5);
  std::vector<double> keys;
  // After the pack N no longer equals the record number: survivors 1, 3, 4, 5 and 8 become records
  // 1 to 5. Keys and record numbers are therefore checked apart, and reading N shows that each key
  // still leads to its own record.
  for (s->GOTOP(); !s->EOF_(); s->SKIP(1)) keys.push_back(s->FIELDGET("N").asNumber());
  EXPECT_EQ(keys, (std::vector<double>{8, 5, 4, 3, 1}));
  EXPECT_EQ(walk(*s), (RecnoList{5, 4, 3, 2, 1}));
  EXPECT_EQ(s->ORDERKEYCOUNT(), 5);
  EXPECT_EQ(s->ORDERINFO(OrderQuery::KeyCount, Value("BIG")).asNumber(), 1);
  EXPECT_TRUE(s->SETORDER("N"));
  EXPECT_TRUE(s->SEEK(Value(8)));
  EXPECT_EQ(s->RECNO(), 5);
  ASSERT_TRUE(s->ZAP());
  // An empty table is at its end and its beginning at once, whichever order is current.
  for (int o = 1; o <= 4; ++o) {
    s->SETORDER(o);
    EXPECT_EQ(s->ORDERKEYCOUNT(), 0);
    EXPECT_FALSE(s->GOTOP());
    EXPECT_TRUE(s->EOF_() && s->BOF());
  }
  // Appending after the zap shows that the orders still take keys and that numbering starts again
  // at 1.
  s->APPEND();
  s->FIELDPUT("N", Value(42));
  s->SETORDER("BIG");
  EXPECT_EQ(walk(*s), (RecnoList{1}));
}

TEST_F(DbServerTest, CopyFollowsTheOrderAndAppendFromAddsKeys) {
  auto s = makeNumberedServer(dir, "num", 6, numberOrders());
  s->GOTO(3);
  s->DELETE();
  setDeletedHidden(true);
  s->SETORDER("ND");
  s->SETFILTER("N<>5");
  const std::string copy = dir.file("copia.dbf");
  // The copy takes what is visible: record 3 is deleted and hidden, 5 is filtered out, and ND puts
  // the rest as 6, 4, 2, 1.
  ASSERT_TRUE(s->COPYDB(copy));
  {
    DBSERVER c(copy);
    std::vector<double> keys;
    for (c.GOTOP(); !c.EOF_(); c.SKIP(1)) keys.push_back(c.FIELDGET("N").asNumber());
    EXPECT_EQ(keys, (std::vector<double>{6, 4, 2, 1})) << "visible records, in the current order";
    EXPECT_EQ(c.orderCount(), 0) << "a copy has no index";
  }
  s->CLEARFILTER();
  ASSERT_TRUE(s->APPENDDB(copy));
  // Six records plus four copied; RECCOUNT includes the hidden deleted one, while the key count
  // below leaves it out and gives 9.
  EXPECT_EQ(s->RECCOUNT(), 10);
  s->SETORDER("N");
  // The last argument asks for the last of several equal keys. The copies arrived as records 7 to
  // 10 holding 6, 4, 2, 1, so the second 4 is record 8.
  EXPECT_TRUE(s->SEEK(Value(4), false, true));
  EXPECT_EQ(s->RECNO(), 8) << "the appended copy of 4 comes last among the 4s";
  EXPECT_EQ(s->ORDERKEYCOUNT(), 9);
  s->SETORDER("BIG");
  EXPECT_EQ(walk(*s), (RecnoList{6, 7}));
}

TEST_F(DbServerTest, ReopenedTableFindsItsOrders) {
  // The server is closed before its index file is renamed and opened again under the new name.
  makeNumberedServer(dir, "num", 4, numberOrders())->CLOSE();
  ASSERT_TRUE(os::renamePath(dir.file("num.cdx"), dir.file("NUM.CDX"))) << "found without regard to case";
  DBSERVER s(dir.file("NUM"));
  EXPECT_EQ(s.orderCount(), 4);
  EXPECT_NE(s.table().headerFlags() & 0x01, 0) << "the table says it has a structural index";
  // Opening finds the index but selects no order, so navigation starts in natural order.
  EXPECT_EQ(s.INDEXORD(), 0);
  ASSERT_TRUE(s.SETORDER("nd"));
  EXPECT_EQ(walk(s), (RecnoList{4, 3, 2, 1}));
  s.GOTO(1);
  s.FIELDPUT("N", Value(9));
  s.COMMIT();
  s.CLOSE();
  DBSERVER again(dir.file("num.dbf"));
  again.SETORDER("N");
  EXPECT_EQ(walk(again), (RecnoList{2, 3, 4, 1})) << "changes written at commit are kept";
  // Creating an order of an existing name replaces it; a new one goes last.
  again.SETORDERCONDITION("N<4", true);
  ASSERT_TRUE(again.CREATEORDER("n", {}, "N"));
  EXPECT_EQ(again.orderCount(), 4);
  // The old first order is removed and the other three move down, which leaves number 4 for the
  // new one.
  EXPECT_TRUE(again.ORDERINFO(OrderQuery::Name, Value(4)) == Value("N"));
  EXPECT_EQ(again.INDEXORD(), 4) << "the new order is current";
  // N now reads 9, 2, 3, 4 in records 1 to 4, so N<4 descending leaves records 3 and 2.
  EXPECT_EQ(walk(again), (RecnoList{3, 2}));
  // Called without arguments, this clears the condition for the next order. The creation that
  // fails below must leave the four existing orders in place.
  again.SETORDERCONDITION();
  EXPECT_THROW(again.CREATEORDER("MAL", {}, "NOEXISTE"), Error);
  EXPECT_EQ(again.orderCount(), 4);
}

TEST_F(DbServerTest, ReadOnlyTablesNavigateTheirOrdersAndChangeNothing) {
  makeNumberedServer(dir, "num", 4, numberOrders())->CLOSE();
  DBSERVER s(dir.file("num"), DBSERVER::Share::Default, true);
  ASSERT_TRUE(s.SETORDER("ND"));
  EXPECT_EQ(walk(s), (RecnoList{4, 3, 2, 1}));
  EXPECT_TRUE(s.SEEK(Value(2)));
  // Seeking and walking work on a read-only table, but a field write and a new order are both
  // refused with an Error.
  EXPECT_THROW(s.FIELDPUT("N", Value(7)), Error);
  EXPECT_THROW(s.CREATEORDER("OTRO", {}, "T"), Error);
  EXPECT_EQ(s.orderCount(), 4);
}

TEST_F(DbServerTest, OpenFailuresCarryTheOsCode) {
  try {
    DBSERVER s(dir.file("nada.dbf"));
    FAIL() << "opened a missing table";
  } catch (const Error& e) {
    EXPECT_EQ(e.OSCODE, 2);
  }
  makeNumberedServer(dir, "num", 1, numberOrders())->CLOSE();
  // This server has to stay open to the end of the test, because both attempts below must meet its
  // hold on the table and its index.
  DBSERVER first(dir.file("num"), DBSERVER::Share::Exclusive);
  try {
    os::File index(dir.file("num.cdx"), os::OpenOptions{true, os::LockMode::Write});
    FAIL() << "the index of a table held exclusively was free";
  } catch (const Error& e) {
    EXPECT_EQ(e.OSCODE, 32);
  }
  try {
    DBSERVER second(dir.file("num"), DBSERVER::Share::Exclusive);
    FAIL() << "opened a table held exclusively";
  } catch (const Error& e) {
    EXPECT_EQ(e.OSCODE, 32);
  }
}

TEST_F(DbServerTest, TablesAreCreatedFromAStructureArray) {
  // Each row gives name, type, length and decimals.
  const Array rows{Value(Array{Value("CUENTA"), Value("C"), Value(12), Value(0)}),
                   Value(Array{Value("SALDO"), Value("N"), Value(14), Value(2)}),
                   Value(Array{Value("FECHA"), Value("D"), Value(8), Value(0)})};
  DBSERVER::DBCREATE(dir.file("CUENTAS.DBF"), rows);
  DBSERVER s(dir.file("cuentas"));
  EXPECT_EQ(s.FCOUNT(), 3);
  EXPECT_EQ(s.FIELDPOS("saldo"), 2);
  EXPECT_EQ(s.FIELDNAME(3), "FECHA");
  const Array st = s.DBSTRUCT();
  // Arrays count from 1, so this is the length of the second field, SALDO.
  EXPECT_TRUE(st.at(2).asArray().at(3) == Value(14));
  EXPECT_TRUE(s.INFO(25) == Value(true));
  EXPECT_EQ(s.NAME(), "CUENTAS");
  EXPECT_THROW(DBSERVER::DBCREATE(dir.file("mal.dbf"), Array{Value(Array{Value("X"), Value("Q"), Value(1)})}),
               Error);
}

}  // namespace

namespace {

// Key count, position and goto agree with a walk, whether the hidden
// deleted records are few (counted from the tags) or many (walked).
TEST_F(DbServerTest, KeyPositionsAgreeWithAWalkWithFewOrManyDeleted) {
  auto s = makeNumberedServer(dir, "num", 5000, numberOrders());
  setDeletedHidden(true);
  // The first case deletes 4 of 5000 records; the second keeps multiples of 7, which leaves 714.
  // The second runs on the table as the first left it, which is harmless because none of those
  // four is a multiple of 7.
  const struct {
    const char* what;
    int keepEvery;  // records kept: r % keepEvery == 0; others deleted
  } cases[] = {{"few deleted", 1}, {"many deleted", 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    s->SETORDER(0);
    if (c.keepEvery == 1) {
      for (long r : {3L, 17L, 2500L, 4999L}) {
        s->GOTO(r);
        s->DELETE();
      }
    } else {
      for (long r = 1; r <= s->RECCOUNT(); ++r) {
        s->GOTO(r);
        if (r % c.keepEvery != 0) s->DELETE();
      }
    }
    for (const char* order : {"", "N", "ND", "T", "BIG"}) {
      SCOPED_TRACE(order);
      *order ? s->SETORDER(order) : s->SETORDER(0);
      // Only the numeric orders get a top bound: ND starts at 4000 and goes down, N and BIG start
      // at 10. The natural order and T get nil, so they are walked whole.
      s->ORDERSCOPE(DBSERVER::TOPSCOPE, *order && std::string(order) != "T" ? Value(order == std::string("ND") ? 4000 : 10) : Value());
      const RecnoList all = walk(*s);
      ASSERT_EQ(s->ORDERKEYCOUNT(), static_cast<long>(all.size()));
      // Sampling one position in 97 keeps the run short; the last position, which that step can
      // miss, is checked after the loop.
      for (std::size_t i = 0; i < all.size(); i += 97) {
        ASSERT_TRUE(s->ORDERKEYGOTO(static_cast<long>(i + 1)));
        EXPECT_EQ(s->RECNO(), all[i]);
        EXPECT_EQ(s->ORDERKEYNO(), static_cast<long>(i + 1));
      }
      s->GOTO(all.back());
      EXPECT_EQ(s->ORDERKEYNO(), static_cast<long>(all.size()));
      s->CLEARORDERSCOPE();
    }
  }
}

// A unit taken back leaves the deleted records as they were committed: the
// key positions still skip them, without a walk having to find them again.
TEST_F(DbServerTest, KeyPositionsSkipCommittedDeletedAfterAUnitIsTakenBack) {
  auto s = makeNumberedServer(dir, "num", 8, numberOrders());
  setDeletedHidden(true);
  for (long r : {2L, 5L}) {
    s->GOTO(r);
    s->DELETE();
  }
  s->COMMIT();
  s->SETORDER("N");
  // Counting here makes the server work out positions before the unit starts, so the checks after
  // the rollback would show a result left stale by it.
  ASSERT_EQ(s->ORDERKEYCOUNT(), 6) << "positions known before the unit";
  s->GOTO(3);
  s->FIELDPUT(2, Value("x3"));
  s->GOTO(7);
  s->DELETE();
  // Takes back the new text in record 3 and the deletion of 7. The deletions of 2 and 5 were
  // committed earlier and must stay, so six records remain visible.
  ASSERT_TRUE(s->rollbackUnit());
  s->SETORDER("N");
  expectNavigation(*s, {1, 3, 4, 6, 7, 8});
}

}  // namespace
