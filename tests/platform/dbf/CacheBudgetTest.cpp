// One cache budget for every open table: under a small budget, many tables
// open at once keep working (records, seeks, ordered walks) while the
// caches together stay within it; and a rebuild whose keys spill to sorted
// runs gives the same index as one that sorts in memory, and one whose
// scratch file fails changes nothing.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DbServerTestSupport.h"
#include "platform/dbf/CacheBudget.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/testing/FaultyFileSystem.h"

namespace {

constexpr long kRecords = 1500;
constexpr int kTables = 12;

std::string codeOf(int table, long n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "T%02d-%08ld", table, (n * 7919) % 100003);
  return buf;
}

class CacheBudgetTest : public dbstest::DbServerTest {};

TEST_F(CacheBudgetTest, ManyTablesStayCorrectWithinASmallBudget) {
  constexpr std::size_t kBudget = 256 * 1024;
  // What one operation may still hold while it runs: a descent and its splits.
  constexpr std::size_t kInUse = 64 * 1024;
  setCacheBudget(kBudget);
  const std::vector<FieldDef> fields = {{"CODIGO", 'C', 20, 0}, {"N", 'N', 10, 0}, {"TEXTO", 'C', 60, 0}};
  std::vector<std::unique_ptr<DBSERVER>> tables;
  for (int t = 0; t < kTables; ++t) {
    tables.push_back(dbstest::makeServer(dir, "T" + std::to_string(t), fields, {},
                                         {{"CODIGO", "CODIGO", "", false}, {"N", "STR(N,10)", "", false}}));
  }
  // Appends interleaved across the tables, so that each one's pages and
  // records age while the others work.
  for (long n = 1; n <= kRecords; ++n) {
    for (int t = 0; t < kTables; ++t) {
      DBSERVER& s = *tables[static_cast<std::size_t>(t)];
      s.APPEND();
      s.FIELDPUT(1, Value(codeOf(t, n)));
      s.FIELDPUT(2, Value(static_cast<double>(n)));
      s.FIELDPUT(3, Value(std::string(40, static_cast<char>('a' + t))));
    }
    ASSERT_LE(dbf::cacheBudget::used(), kBudget + kInUse) << "after record " << n;
  }
  for (auto& s : tables) s->COMMIT();
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    const int t = static_cast<int>(rng() % kTables);
    const long n = static_cast<long>(rng() % kRecords) + 1;
    DBSERVER& s = *tables[static_cast<std::size_t>(t)];
    s.SETORDER("CODIGO");
    ASSERT_TRUE(s.SEEK(Value(codeOf(t, n)))) << t << " " << n;
    EXPECT_EQ(s.FIELDGET(2).asNumber(), static_cast<double>(n));
    EXPECT_EQ(s.RECNO(), n);
    ASSERT_LE(dbf::cacheBudget::used(), kBudget + kInUse);
  }
  // Every table walked in its order: all records, in key order.
  for (int t = 0; t < kTables; ++t) {
    DBSERVER& s = *tables[static_cast<std::size_t>(t)];
    s.SETORDER("N");
    const std::vector<long> order = dbstest::walk(s);
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kRecords));
    for (long i = 0; i < kRecords; ++i) ASSERT_EQ(order[static_cast<std::size_t>(i)], i + 1);
    EXPECT_EQ(s.ORDERKEYCOUNT(), kRecords);
  }
  tables.clear();
  EXPECT_EQ(dbf::cacheBudget::used(), 0u);
}

TEST_F(CacheBudgetTest, SetterReturnsThePreviousBudget) {
  const std::size_t first = setCacheBudget(1024 * 1024);
  EXPECT_EQ(first, 6u * 1024 * 1024);
  EXPECT_EQ(setCacheBudget(first), 1024u * 1024);
}

TEST_F(CacheBudgetTest, RebuildThroughSortedRunsMatchesOneInMemory) {
  const std::vector<FieldDef> fields = {{"CODIGO", 'C', 30, 0}, {"N", 'N', 10, 0}};
  std::vector<dbstest::Row> rows;
  for (long n = 1; n <= 6000; ++n)
    rows.push_back({Value(codeOf(static_cast<int>(n % 3), n / 2)), Value(static_cast<double>(n % 97))});
  const std::vector<OrderDef> orders = {{"CODIGO", "CODIGO+STR(N,10)", "", false},
                                        {"N", "N", "", true},
                                        {"ALTOS", "CODIGO", "N>48", false}};
  auto keysOf = [&](std::size_t budget) {
    setCacheBudget(budget);
    auto s = dbstest::makeServer(dir, "R" + std::to_string(budget), fields, rows);
    const std::string path = s->FILESPEC();
    s->CLOSE();
    DBSERVER::rebuildOrders(path, orders);
    DBSERVER r(path);
    std::vector<std::vector<long>> walks;
    for (const OrderDef& o : orders) {
      r.SETORDER(o.tag);
      walks.push_back(dbstest::walk(r));
    }
    // REINDEX sorts every order's keys before it builds the first.
    r.REINDEX();
    for (std::size_t i = 0; i < orders.size(); ++i) {
      r.SETORDER(orders[i].tag);
      EXPECT_EQ(dbstest::walk(r), walks[i]) << "REINDEX " << orders[i].tag;
    }
    return walks;
  };
  const auto inMemory = keysOf(64 * 1024 * 1024);
  const auto spilled = keysOf(64 * 1024);  // a few thousand keys per run
  ASSERT_EQ(inMemory.size(), spilled.size());
  for (std::size_t i = 0; i < inMemory.size(); ++i) EXPECT_EQ(inMemory[i], spilled[i]) << orders[i].tag;
  EXPECT_FALSE(inMemory[2].empty());
  EXPECT_LT(inMemory[2].size(), rows.size());
}

// A tag made again, or reindexed, under a budget far below its tree: the
// new tree takes over the old one's pages (the file grows only by the new
// header) and holds the same keys.
TEST_F(CacheBudgetTest, RemakingALargeTagReusesItsPages) {
  setCacheBudget(64 * 1024);
  const std::vector<FieldDef> fields = {{"CODIGO", 'C', 30, 0}};
  std::vector<dbstest::Row> rows;
  for (long n = 1; n <= 6000; ++n) rows.push_back({Value(codeOf(static_cast<int>(n % 7), n))});
  auto s = dbstest::makeServer(dir, "GRANDE", fields, rows, {{"CODIGO", "CODIGO", "", false}});
  s->COMMIT();
  s->SETORDER("CODIGO");
  const std::vector<long> before = dbstest::walk(*s);
  const auto cdxSize = [&] { return std::filesystem::file_size(dir.file("GRANDE.cdx")); };
  const auto sizeBefore = cdxSize();
  const std::vector<std::pair<const char*, std::function<void()>>> remakes = {
      {"CREATEORDER", [&] { s->CREATEORDER("CODIGO", {}, "CODIGO"); }},
      {"REINDEX", [&] { s->REINDEX(); }},
  };
  for (const auto& [what, remake] : remakes) {
    remake();
    s->COMMIT();
    s->SETORDER("CODIGO");
    EXPECT_EQ(dbstest::walk(*s), before) << what;
    EXPECT_LE(cdxSize(), sizeBefore + 2 * 512) << what;
  }
}

// The sort's runs go through the file layer: a full disk there is the
// usual error, and REINDEX, which sorts every order before it builds one,
// leaves the tags as they were.
TEST_F(CacheBudgetTest, AFullDiskUnderTheSortedRunsLeavesTheOrdersAsTheyWere) {
  setCacheBudget(64 * 1024);
  std::vector<dbstest::Row> rows;
  for (long n = 1; n <= 6000; ++n) rows.push_back({Value(codeOf(1, n))});
  auto s = dbstest::makeServer(dir, "LLENO", {{"CODIGO", 'C', 30, 0}}, rows, {{"CODIGO", "CODIGO", "", false}});
  s->SETORDER("CODIGO");
  const std::vector<long> before = dbstest::walk(*s);
  ASSERT_EQ(before.size(), rows.size());
  os::FaultyFileSystem fs;
  os::UseFileSystem use(fs);
  fs.fail(os::FaultyFileSystem::Op::Write, 1, ENOSPC, ".orden");
  try {
    s->REINDEX();
    ADD_FAILURE() << "the failed write was not reported";
  } catch (const Error& e) {
    EXPECT_EQ(e.OSCODE, 112);
  }
  EXPECT_EQ(fs.writes(".orden"), 1);
  s->SETORDER("CODIGO");
  EXPECT_EQ(dbstest::walk(*s), before);
  s->REINDEX();
  EXPECT_GT(fs.writes(".orden"), 1);
  s->SETORDER("CODIGO");
  EXPECT_EQ(dbstest::walk(*s), before);
}

// The sort's scratch file in the temporary folder has no name from the
// start: a rebuild killed as it is made leaves nothing there. Where the
// file system makes no unnamed file, it is made by name in a work folder
// of its own: a rebuild that ends leaves nothing either, and what a killed
// one left goes with the next.
TEST_F(CacheBudgetTest, TheSortsScratchFileLeavesNothingInTheTemporaryFolder) {
  setCacheBudget(64 * 1024);
  std::vector<dbstest::Row> rows;
  for (long n = 1; n <= 6000; ++n) rows.push_back({Value(codeOf(1, n))});
  const std::string path = dir.file("ORDENA.dbf");
  dbstest::makeServer(dir, "ORDENA", {{"CODIGO", 'C', 30, 0}}, rows, {{"CODIGO", "CODIGO", "", false}})->CLOSE();
  testsupport::TempDir temporal;
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "by name");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      os::setUnnamedFilesForTests(unnamed);
      ::setenv("TMPDIR", temporal.path().c_str(), 1);
      // Killed as soon as the file is made: unnamed, or opened by its name.
      const auto killed = [](const std::string& made) {
        if (os::extension(made) == ".orden") ::raise(SIGKILL);
      };
      os::setCreateGapHookForTests(killed);
      os::setLockGapHookForTests(killed);
      try {
        DBSERVER(path, DBSERVER::Share::Exclusive).REINDEX();
      } catch (...) {
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the sort made no scratch file";
    EXPECT_EQ(os::listDir(temporal.path()).size(), unnamed ? 0u : 1u) << "by name: its work folder";
  }

  const char* before = std::getenv("TMPDIR");
  const std::string saved = before ? before : "";
  ::setenv("TMPDIR", temporal.path().c_str(), 1);
  os::setUnnamedFilesForTests(false);
  {
    os::FaultyFileSystem fs;
    os::UseFileSystem use(fs);
    DBSERVER s(path, DBSERVER::Share::Exclusive);
    s.REINDEX();
    EXPECT_GT(fs.writes(".orden"), 1);
    s.SETORDER("CODIGO");
    EXPECT_EQ(dbstest::walk(s).size(), rows.size());
  }
  // The killed rebuild's work folder went with this one.
  EXPECT_TRUE(os::listDir(temporal.path()).empty());
  os::setUnnamedFilesForTests(true);
  if (before) ::setenv("TMPDIR", saved.c_str(), 1);
  else ::unsetenv("TMPDIR");
}

}  // namespace
