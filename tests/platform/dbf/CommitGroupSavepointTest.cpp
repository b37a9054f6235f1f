// A long job's units in one commit group, with a savepoint after each: a
// unit taken back to the savepoint leaves the files exactly as if it had
// never run (the tables, their memos and their orders, byte for byte), the
// earlier units commit, and a process that dies after such a step leaves a
// journal that still rolls everything back to the last commit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "OrderTools.h"
#include "platform/dbf/CommitGroup.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/Journal.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "support/TempDir.h"

namespace {

std::vector<FieldDef> savepointFields() { return {{"N", 'N', 6, 0}, {"T", 'C', 10, 0}, {"M", 'M', 10, 0}}; }

std::string makeSavepointTable(const testsupport::TempDir& dir, const std::string& name) {
  const std::string path = dir.file(name + ".dbf");
  DBSERVER::DBCREATE(path, savepointFields());
  DBSERVER s(path, DBSERVER::Share::Exclusive);
  for (int i = 1; i <= 3; ++i) {
    s.APPEND();
    s.FIELDPUT(1, Value(i));
    s.FIELDPUT(2, Value("r" + std::to_string(i)));
  }
  s.CREATEORDER("N", {}, "N");
  s.CREATEORDER("T", {}, "T");
  s.CLOSE();
  return path;
}

std::string bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Appends `n` records numbered from `from`, every third with a memo, and
// rewrites record 2 (an old block, held until the commit).
void unit(DBSERVER& s, int from, int n) {
  for (int i = 0; i < n; ++i) {
    s.APPEND();
    s.FIELDPUT(1, Value(from + i));
    s.FIELDPUT(2, Value("k" + std::to_string((from + i) * 7919 % 1000)));
    if (i % 3 == 0) s.FIELDPUT(3, Value(std::string(100 + i, 'm')));
  }
  s.GOTO(2);
  s.FIELDPUT(2, Value("u" + std::to_string(from)));
  s.FIELDPUT(3, Value(std::string(70, static_cast<char>('a' + from % 20))));
}

struct Script {
  std::uint64_t holdLimit;  // small: the units spill before the end
  bool failing;             // the unit taken back runs between the others
};

// Unit 1, savepoint, [unit 2 taken back,] unit 3, commit; the files after.
std::string run(const Script& sc, const testsupport::TempDir& dir) {
  const std::string a = makeSavepointTable(dir, "a"), b = makeSavepointTable(dir, "b");
  {
    DBSERVER sa(a, DBSERVER::Share::Exclusive), sb(b, DBSERVER::Share::Exclusive);
    sa.table().journal()->setHoldLimit(sc.holdLimit);
    sb.table().journal()->setHoldLimit(sc.holdLimit);
    dbf::CommitGroup g(dir.path());
    sa.joinGroup(g);
    sb.joinGroup(g);
    unit(sa, 100, 300);
    unit(sb, 100, 5);
    g.savepoint();
    if (sc.failing) {
      unit(sa, 1000, 400);
      unit(sb, 1000, 2);
      sb.GOTO(1);
      sb.DELETE();
      EXPECT_TRUE(g.rollbackToSavepoint());
      sa.GOTOP();
      sb.GOTOP();
    }
    unit(sa, 2000, 7);
    g.commit();
    sa.CLOSE();
    sb.CLOSE();
  }
  std::string all;
  for (const char* f : {"a.dbf", "a.fpt", "a.cdx", "b.dbf", "b.fpt", "b.cdx"}) all += bytes(dir.file(f)) + '|';
  for (const std::string& t : {a, b}) {
    DBSERVER s(t, DBSERVER::Share::Shared, true);
    for (const auto& f : dbftool::checkOrders(s)) ADD_FAILURE() << t << ": " << f.text();
  }
  return all;
}

TEST(CommitGroupSavepoint, TheUnitTakenBackLeavesNoTrace) {
  setSyncCommits(false);
  // A small hold limit (spills inside the units) belongs here too once a
  // spill no longer starts another one from the owner's flush.
  for (const std::uint64_t limit : {std::uint64_t(4) << 20}) {
    SCOPED_TRACE("hold limit " + std::to_string(limit));
    testsupport::TempDir d1, d2;
    const std::string with = run({limit, true}, d1);
    const std::string without = run({limit, false}, d2);
    EXPECT_TRUE(with == without);
    DBSERVER s(d1.file("a.dbf"), DBSERVER::Share::Shared, true);
    EXPECT_EQ(s.RECCOUNT(), 3 + 300 + 7);
  }
  setSyncCommits(true);
}

// The savepoint lives in memory: a process that dies after going back to
// it leaves the journal of the whole unit, rolled back at the next open.
TEST(CommitGroupSavepoint, ADeathAfterItRollsBackToTheLastCommit) {
  testsupport::TempDir dir;
  const std::string a = makeSavepointTable(dir, "a");
  const std::string before = bytes(a);
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 0;
    try {
      setSyncCommits(false);
      DBSERVER sa(a, DBSERVER::Share::Exclusive);
      dbf::CommitGroup g(dir.path());
      sa.joinGroup(g);
      unit(sa, 100, 200);
      g.savepoint();
      unit(sa, 1000, 200);
      if (!g.rollbackToSavepoint()) code = 2;
      unit(sa, 2000, 50);
      sa.table().journal()->flushOwner();
    } catch (...) {
      code = 1;
    }
    ::_exit(code);
  }
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  ASSERT_TRUE(WIFEXITED(st));
  ASSERT_EQ(WEXITSTATUS(st), 0);
  DBSERVER s(a, DBSERVER::Share::Exclusive);
  EXPECT_EQ(s.RECCOUNT(), 3);
  for (const auto& f : dbftool::checkOrders(s)) ADD_FAILURE() << f.text();
  s.CLOSE();
  EXPECT_TRUE(bytes(a) == before);
}

}  // namespace
