// DBSERVER: opening, the shared navigation rules, order switching, fields.
#include <gtest/gtest.h>

#include <functional>

#include "DbServerTestSupport.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "support/DataServerCases.h"
#include "OrderTools.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace dbstest;

namespace {

std::vector<FieldDef> nameField() { return {{"NOMBRE", 'C', 10, 0}}; }

// The shared cases navigate in row order and seek on the name, as the
// in-memory table does: the seek runs in the order NOMBRE and comes back to
// the navigation order on the record it found (as the table classes do
// with their saved order).
class SeekByName : public DBSERVER {
 public:
  SeekByName(const std::string& path, int navOrder) : DBSERVER(path), nav_(navOrder) { SETORDER(nav_); GOTOP(); }
  bool SEEK(const Value& key, bool soft, bool last) override {
    SETORDER("NOMBRE");
    const bool found = DBSERVER::SEEK(key, soft, last);
    SETORDER(nav_);
    return found;
  }

 private:
  int nav_;
};

std::unique_ptr<DataServer> makeShared(const testsupport::TempDir& dir, const std::string& name,
                                       const std::vector<std::string>& rows, bool inOrder) {
  std::vector<Row> values;
  for (const auto& r : rows) values.push_back({Value(r)});
  std::vector<OrderDef> orders = {{"NOMBRE", "NOMBRE", "", false}};
  if (inOrder) orders.push_back({"REC", "STR(RECNO(),8)", "", false});
  makeServer(dir, name, nameField(), values, orders)->CLOSE();
  return std::make_unique<SeekByName>(dir.file(name + ".dbf"), inOrder ? 2 : 0);
}

TEST_F(DbServerTest, PassesTheSharedNavigationCases) {
  int n = 0;
  for (const bool inOrder : {false, true}) {
    SCOPED_TRACE(inOrder ? "in an order by record number" : "in natural order");
    testsupport::runSharedNavigationCases([&](const std::vector<std::string>& rows) {
      return makeShared(dir, "nav" + std::to_string(++n), rows, inOrder);
    });
  }
}

}  // namespace

namespace {

// An error that drops a server in the middle of its work leaves the table
// as its last commit left it: nothing of the unfinished unit is committed.
TEST_F(DbServerTest, AServerDroppedByAnErrorCommitsNothingOfItsUnit) {
  makeServer(dir, "t", {{"N", 'N', 4, 0}}, {{Value(1)}, {Value(2)}}, {{"N", "N", "", false}})->CLOSE();
  try {
    DBSERVER t(dir.file("t.dbf"), DBSERVER::Share::Exclusive);
    t.APPEND();
    t.FIELDPUT(1, Value(9));
    t.GOTO(1);
    t.FIELDPUT(1, Value(7));
    t.GOTO(2);
    t.DELETE();
    throw std::runtime_error("the unit fails");
  } catch (const std::runtime_error&) {
  }
  DBSERVER r(dir.file("t.dbf"), DBSERVER::Share::Exclusive);
  EXPECT_EQ(r.RECCOUNT(), 2);
  r.SETORDER("N");
  EXPECT_EQ(walk(r), (std::vector<long>{1, 2}));
  EXPECT_TRUE(r.SEEK(Value(1)));
  EXPECT_FALSE(r.SEEK(Value(7)));
  r.GOTO(2);
  EXPECT_FALSE(r.DELETED());
}

}  // namespace

namespace {

// A caller still holding a server after it was closed gets a clear error
// from every operation, never the last record's stale values.
TEST_F(DbServerTest, AClosedServerFailsEveryOperationCleanly) {
  auto s = makeServer(dir, "c", {{"N", 'N', 4, 0}}, {{Value(1)}, {Value(2)}}, {{"N", "N", "", false}});
  s->SETORDER("N");
  s->GOTO(2);
  ASSERT_TRUE(s->CLOSE());
  const std::vector<std::pair<const char*, std::function<void()>>> ops = {
      {"FIELDGET", [&] { s->FIELDGET(1); }},
      {"FIELDPUT", [&] { s->FIELDPUT(1, Value(3)); }},
      {"GOTOP", [&] { s->GOTOP(); }},
      {"GOBOTTOM", [&] { s->GOBOTTOM(); }},
      {"GOTO", [&] { s->GOTO(1); }},
      {"SKIP", [&] { s->SKIP(1); }},
      {"SEEK", [&] { s->SEEK(Value(1)); }},
      {"APPEND", [&] { s->APPEND(); }},
      {"DELETE", [&] { s->DELETE(); }},
      {"RECALL", [&] { s->RECALL(); }},
      {"PACK", [&] { s->PACK(); }},
      {"ZAP", [&] { s->ZAP(); }},
      {"ORDERKEYCOUNT", [&] { s->ORDERKEYCOUNT(); }},
      {"COMMIT", [&] { s->COMMIT(); }},
  };
  for (const auto& [name, op] : ops) {
    SCOPED_TRACE(name);
    bool failed = false;
    try {
      op();
    } catch (const Error&) {
      failed = true;
    }
    EXPECT_TRUE(failed);
  }
  EXPECT_TRUE(s->CLOSE()) << "closing twice is harmless";
}

}  // namespace

namespace {

// Rebuilding the orders of an open table with changes pending, then dying
// before any further commit, leaves an index in step with the table.
TEST_F(DbServerTest, OrdersRebuiltOnAnOpenTableStayInStepAfterADeath) {
  makeServer(dir, "r", {{"N", 'N', 4, 0}}, {{Value(5)}, {Value(3)}}, {{"N", "N", "", false}})->CLOSE();
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int status = 1;
    try {
      DBSERVER s(dir.file("r.dbf"), DBSERVER::Share::Exclusive);
      s.APPEND();
      s.FIELDPUT(1, Value(4));
      s.GOTO(1);
      s.FIELDPUT(1, Value(9));
      s.rebuildOrders({{"N", "N", "", false}, {"D", "N", "", true}});
      s.GOTO(2);
      s.FIELDPUT(1, Value(1));  // pending, never committed
      s.SKIP(0);
      ::_exit(0);  // as a killed process: nothing closes, nothing commits
    } catch (...) {
    }
    ::_exit(status);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  DBSERVER r(dir.file("r.dbf"), DBSERVER::Share::Exclusive);
  EXPECT_EQ(r.RECCOUNT(), 3);
  const double committed[] = {9, 3, 4};  // record 2's last change never committed
  for (long i = 1; i <= 3; ++i) {
    r.GOTO(i);
    EXPECT_EQ(r.FIELDGET(1), Value(committed[i - 1])) << i;
  }
  EXPECT_EQ(r.orderCount(), 2);
  EXPECT_TRUE(dbftool::checkOrders(r).empty());
  r.SETORDER("N");
  EXPECT_EQ(walk(r), (std::vector<long>{2, 3, 1}));
}

}  // namespace
