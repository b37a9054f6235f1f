// A long job's units in one commit group, with a savepoint after each: a
// unit taken back to the savepoint leaves the files exactly as if it had
// never run (the tables, their memos and their orders, byte for byte), the
// earlier units commit, and a process that dies after such a step leaves a
// journal that still rolls everything back to the last commit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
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
  std::size_t budget = 0;   // the cache budget; 0: the default
};

// Unit 1, savepoint, [unit 2 taken back,] unit 3, commit; the files after.
std::string run(const Script& sc, const testsupport::TempDir& dir) {
  const std::string a = makeSavepointTable(dir, "a"), b = makeSavepointTable(dir, "b");
  const std::size_t budget = setCacheBudget(sc.budget ? sc.budget : settings().cacheBudget);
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
      // Keys of the first unit move: pages still changed in memory at the
      // savepoint change again, and some empty out.
      for (long r = 4; r <= 303; r += 2) {
        sa.GOTO(r);
        sa.FIELDPUT(2, Value("z" + std::to_string(r * 31 % 97)));
      }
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
  setCacheBudget(budget);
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
  // A budget of a few pages: index pages changed before the savepoint are
  // written and dropped from the cache inside the unit taken back.
  for (const std::size_t budget : {std::size_t(0), std::size_t(12) << 10}) {
    SCOPED_TRACE("cache budget " + std::to_string(budget));
    const std::uint64_t limit = std::uint64_t(4) << 20;
    testsupport::TempDir d1, d2;
    const std::string with = run({limit, true, budget}, d1);
    const std::string without = run({limit, false, budget}, d2);
    EXPECT_TRUE(with == without);
    DBSERVER s(d1.file("a.dbf"), DBSERVER::Share::Shared, true);
    EXPECT_EQ(s.RECCOUNT(), 3 + 300 + 7);
  }
  setSyncCommits(true);
}

// The index pages a savepoint leaves in memory are the ones it takes back:
// after going back, the server's orders agree with the table at once,
// before anything is written, and seeks find the first unit's keys.
TEST(CommitGroupSavepoint, TheOrdersInMemoryAreThoseOfTheSavepoint) {
  setSyncCommits(false);
  testsupport::TempDir dir;
  const std::string a = makeSavepointTable(dir, "a");
  DBSERVER sa(a, DBSERVER::Share::Exclusive);
  dbf::CommitGroup g(dir.path());
  sa.joinGroup(g);
  unit(sa, 100, 300);
  g.savepoint();
  unit(sa, 1000, 300);
  for (long r = 1; r <= 303; r += 3) {
    sa.GOTO(r);
    sa.FIELDPUT(1, Value(static_cast<double>(5000 + r)));
  }
  ASSERT_TRUE(g.rollbackToSavepoint());
  EXPECT_EQ(sa.RECCOUNT(), 303);
  for (const auto& f : dbftool::checkOrders(sa)) ADD_FAILURE() << f.text();
  sa.SETORDER("N");
  EXPECT_TRUE(sa.SEEK(Value(250)));
  EXPECT_FALSE(sa.SEEK(Value(1000)));
  EXPECT_FALSE(sa.SEEK(Value(5004)));
  // And a second unit taken back to the same savepoint.
  unit(sa, 3000, 50);
  ASSERT_TRUE(g.rollbackToSavepoint());
  EXPECT_EQ(sa.RECCOUNT(), 303);
  for (const auto& f : dbftool::checkOrders(sa)) ADD_FAILURE() << f.text();
  g.rollback();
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

// A job of entries with a savepoint after each, every fourth taken back,
// committed every ten entries and killed at points spread over its run:
// the table holds exactly the entries of a commit, the last one the job
// reported or the one it was making, and its orders agree with it.
namespace savepointJob {

constexpr int kEntries = 400, kBatch = 10;
bool takenBack(int e) { return e % 4 == 3; }
// Entry e: three records numbered e*10+i, and a key of an older record moved.
void entry(DBSERVER& s, int e) {
  for (int i = 0; i < 3; ++i) {
    s.APPEND();
    s.FIELDPUT(1, Value(e * 10 + i));
    s.FIELDPUT(2, Value("k" + std::to_string((e * 10 + i) * 7919 % 1000)));
  }
  s.GOTO((e * 13) % s.RECCOUNT() + 1);
  s.FIELDPUT(2, Value("e" + std::to_string(e)));
}

void job(const std::string& table, const std::string& report) {
  setSyncCommits(false);
  setCacheBudget(16 << 10);  // pages changed before a savepoint leave the cache after it
  DBSERVER s(table, DBSERVER::Share::Exclusive);
  dbf::CommitGroup g(os::parentDir(table));
  s.joinGroup(g);
  for (int e = 1; e <= kEntries; ++e) {
    entry(s, e);
    if (takenBack(e)) {
      // Right after a commit there is no savepoint: the entry alone goes back.
      if (!g.rollbackToSavepoint()) s.rollbackUnit();
    } else {
      g.savepoint();
    }
    if (e % kBatch == 0) {
      g.commit();
      // Whole or not at all: a kill between a truncation and a write would read as 0.
      std::ofstream(report + ".new", std::ios::trunc) << e;
      ::rename((report + ".new").c_str(), report.c_str());
    }
  }
  s.CLOSE();
}

std::set<long> numbersUpTo(int last) {
  std::set<long> v{1, 2, 3};
  for (int e = 1; e <= last; ++e)
    if (!takenBack(e))
      for (int i = 0; i < 3; ++i) v.insert(e * 10 + i);
  return v;
}

}  // namespace savepointJob

TEST(CommitGroupSavepoint, AJobKilledAcrossSavepointsLeavesALastCommit) {
  testsupport::TempDir base;
  makeSavepointTable(base, "a");
  const auto copy = [&](const testsupport::TempDir& to) {
    for (const char* f : {"a.dbf", "a.fpt", "a.cdx"}) ASSERT_TRUE(os::copyFile(base.file(f), to.file(f)));
  };
  std::chrono::microseconds whole{};
  {
    testsupport::TempDir dir;
    copy(dir);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      savepointJob::job(dir.file("a.dbf"), dir.file("report"));
      ::_exit(0);
    }
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    DBSERVER s(dir.file("a.dbf"), DBSERVER::Share::Exclusive);
    std::set<long> have;
    for (s.GOTOP(); !s.EOF_(); s.SKIP()) have.insert(static_cast<long>(s.FIELDGET(1).toNumber()));
    EXPECT_TRUE(have == savepointJob::numbersUpTo(savepointJob::kEntries)) << have.size() << " records";
    for (const auto& f : dbftool::checkOrders(s)) ADD_FAILURE() << f.text();
  }
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    testsupport::TempDir dir;
    copy(dir);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      savepointJob::job(dir.file("a.dbf"), dir.file("report"));
      ::_exit(0);
    }
    ::usleep(static_cast<useconds_t>(whole.count() * k / 7));
    ::kill(pid, SIGKILL);
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, 0), pid);
    if (WIFEXITED(st)) {
      ASSERT_EQ(WEXITSTATUS(st), 0);
    }
    int reported = 0;
    std::ifstream(dir.file("report")) >> reported;
    DBSERVER s(dir.file("a.dbf"), DBSERVER::Share::Exclusive);
    std::set<long> have;
    for (s.GOTOP(); !s.EOF_(); s.SKIP()) have.insert(static_cast<long>(s.FIELDGET(1).toNumber()));
    EXPECT_EQ(have.size(), static_cast<std::size_t>(s.RECCOUNT()));
    const std::set<long> last = savepointJob::numbersUpTo(reported),
                         next = savepointJob::numbersUpTo(std::min(reported + savepointJob::kBatch, savepointJob::kEntries));
    EXPECT_TRUE(have == last || have == next) << "reported " << reported << ", " << have.size() << " records";
    for (const auto& f : dbftool::checkOrders(s)) ADD_FAILURE() << f.text();
  }
}

}  // namespace
