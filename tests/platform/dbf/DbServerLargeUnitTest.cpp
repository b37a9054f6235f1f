// Units of work that hold more than the journal's hold limit, so that the
// journal spills while the table's index is open and being written: every
// whole-table path (REINDEX, CREATEORDER of an existing tag, PACK) and many
// record changes in one unit. The files must equal those of the same work
// done without a spill, byte for byte, and a crash in the middle of such a
// unit must leave the last commit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/JournalFormat.h"
#include "platform/os/Path.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Settings.h"
#include "support/TempDir.h"

namespace {

constexpr std::uint64_t kSmallLimit = 64u << 10;
constexpr std::uint64_t kNoSpill = 1ull << 40;
const char* const kFiles[] = {"DIARIO.dbf", "DIARIO.fpt", "DIARIO.cdx"};

std::vector<FieldDef> largeFields() {
  return {{"ASIENTO", 'N', 6, 0},  {"FECHA", 'D', 8, 0},  {"CUENTA", 'C', 10, 0},
          {"CONCEPTO", 'C', 30, 0}, {"DEBE", 'N', 12, 2}, {"NOTA", 'M', 10, 0}};
}

std::vector<OrderDef> largeOrders() {
  return {{"ASIENTO", "STR(ASIENTO,6)", "", false},
          {"CUENTA", "CUENTA+DTOS(FECHA)", "", false},
          {"CONCEPTO", "CONCEPTO", "", false},
          {"DEBE", "DEBE", "DEBE > 0", true},
          {"FECHA", "DTOS(FECHA)+STR(ASIENTO,6)", "", false}};
}

std::string cuenta(long i) { return std::to_string(4300000 + (i * 7919) % 5000); }

void fillRecord(DBSERVER& s, long i, long variant) {
  s.FIELDPUT(1, Value(static_cast<double>(i / 3 + 1)));
  s.FIELDPUT(2, Value(Date::fromYmd(2026, 1 + static_cast<int>((i + variant) % 12), 1 + static_cast<int>(i % 28))));
  s.FIELDPUT(3, Value(cuenta(i + variant)));
  s.FIELDPUT(4, Value("Factura " + std::to_string((i * 31 + variant) % 100000)));
  s.FIELDPUT(5, Value(static_cast<double>((i * 37 + variant) % 100000) / 100.0));
  if (i % 5 == 0) s.FIELDPUT(6, Value("Nota de la línea " + std::to_string(i + variant)));
}

// A journal-like table of n lines with memos and five orders, closed.
void makeLargeTable(const std::string& folder, long n) {
  const std::string path = os::join(folder, "DIARIO.dbf");
  DBSERVER::DBCREATE(path, largeFields());
  DBSERVER s(path, DBSERVER::Share::Exclusive);
  for (long i = 1; i <= n; ++i) {
    s.APPEND();
    fillRecord(s, i, 0);
  }
  for (const OrderDef& o : largeOrders()) {
    s.SETORDERCONDITION(o.forCondition, o.descending);
    s.CREATEORDER(o.tag, {}, o.key);
  }
  s.CLOSE();
}

void copyTable(const std::string& from, const std::string& to) {
  for (const char* f : kFiles) ASSERT_TRUE(os::copyFile(os::join(from, f), os::join(to, f)));
}

std::vector<std::string> filesOf(const testsupport::TempDir& dir) {
  std::vector<std::string> out;
  for (const char* f : kFiles) out.push_back(os::exists(dir.file(f)) ? dir.read(f) : std::string("(missing)"));
  return out;
}

struct Path {
  const char* name;
  std::function<void(DBSERVER&)> run;  // one unit, committed
};

std::vector<Path> paths() {
  return {
      {"REINDEX",
       [](DBSERVER& s) {
         s.REINDEX();
         s.COMMIT();
       }},
      {"CREATEORDER of an existing tag",
       [](DBSERVER& s) {
         s.CREATEORDER("CUENTA", {}, "CUENTA+DTOS(FECHA)");
         s.COMMIT();
       }},
      {"PACK",
       [](DBSERVER& s) {
         for (long r = 1; r <= s.RECCOUNT(); r += 3) {
           s.GOTO(r);
           s.DELETE();
         }
         s.PACK();
       }},
      {"record changes",
       [](DBSERVER& s) {
         const long n = s.RECCOUNT();
         for (long r = 1; r <= n; r += 2) {
           s.GOTO(r);
           fillRecord(s, r, 17);
         }
         for (long i = 1; i <= n / 10; ++i) {
           s.APPEND();
           fillRecord(s, n + i, 3);
         }
         s.COMMIT();
       }},
  };
}

// Runs `path` on the table in `folder` with the given hold limit.
void runWithLimit(const std::string& folder, const Path& path, std::uint64_t limit) {
  DBSERVER s(os::join(folder, "DIARIO.dbf"), DBSERVER::Share::Exclusive);
  s.table().journal()->setHoldLimit(limit);
  path.run(s);
  s.CLOSE();
}

std::string check(const std::string& table, int& rc) {
  std::ostringstream out, err;
  rc = dbftool::runDbfTool({"check", table}, out, err);
  return out.str() + err.str();
}

class LargeUnitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSettings();
    setSyncCommits(false);  // the bytes are what is checked here, not the barriers
  }
  void TearDown() override {
    resetSettings();
    dbf::journal::setBootIdForTests("");
  }
};

// The unit holds several times the limit: it spills again and again while
// the index's own flush writes through the journal.
TEST_F(LargeUnitTest, SpillingUnitsEqualTheSameWorkWithoutASpill) {
  testsupport::TempDir base;
  makeLargeTable(base.path(), 3000);
  for (const Path& p : paths()) {
    SCOPED_TRACE(p.name);
    testsupport::TempDir whole, spilled;
    copyTable(base.path(), whole.path());
    copyTable(base.path(), spilled.path());
    runWithLimit(whole.path(), p, kNoSpill);
    runWithLimit(spilled.path(), p, kSmallLimit);
    EXPECT_TRUE(filesOf(whole) == filesOf(spilled));
    EXPECT_FALSE(os::exists(spilled.file("DIARIO.vrj")));
    int rc = 0;
    const std::string text = check(spilled.file("DIARIO.dbf"), rc);
    EXPECT_EQ(rc, 0) << text;
    EXPECT_NE(text.find("clean: 5 tags"), std::string::npos) << text;
  }
}

// At the default limit: one unit changing every line of a journal of
// several megabytes holds more than the limit.
TEST_F(LargeUnitTest, EveryLineOfAMultiMegabyteTableChangedAtTheDefaultLimit) {
  testsupport::TempDir dir;
  makeLargeTable(dir.path(), 60000);
  ASSERT_GT(dir.read("DIARIO.dbf").size(), std::size_t{4500000});
  {
    DBSERVER s(dir.file("DIARIO.dbf"), DBSERVER::Share::Exclusive);
    for (long r = 1; r <= s.RECCOUNT(); ++r) {
      s.GOTO(r);
      s.FIELDPUT(4, Value("Cobro " + std::to_string(r * 13 % 100000)));
    }
    s.COMMIT();
    s.CLOSE();
  }
  int rc = 0;
  const std::string text = check(dir.file("DIARIO.dbf"), rc);
  EXPECT_EQ(rc, 0) << text;
  DBSERVER s(dir.file("DIARIO.dbf"), DBSERVER::Share::Shared, true);
  s.GOTO(60000);
  EXPECT_EQ(s.FIELDGET(4).asText(), "Cobro " + std::to_string(60000 * 13 % 100000) + std::string(19, ' '));
}

// The files after a crash, reopened (which recovers them) and checked:
// the last commit or the unit's, and sound orders either way.
void expectLastCommitOrNext(const testsupport::TempDir& dir, const std::vector<std::string>& before,
                            const std::vector<std::string>& after) {
  {
    DBSERVER reopened(dir.file("DIARIO.dbf"), DBSERVER::Share::Exclusive);
  }
  const std::vector<std::string> now = filesOf(dir);
  std::string diff;
  for (std::size_t i = 0; i < now.size(); ++i)
    if (now[i] != before[i] && now[i] != after[i])
      diff += std::string(kFiles[i]) + " " + std::to_string(now[i].size()) + " bytes, " +
              std::to_string(before[i].size()) + " at the start, " + std::to_string(after[i].size()) +
              " committed\n";
  EXPECT_TRUE(now == before || now == after) << diff;
  int rc = 0;
  const std::string text = check(dir.file("DIARIO.dbf"), rc);
  EXPECT_EQ(rc, 0) << text;
}

// A power cut at points spread over a spilling unit leaves the last commit
// or the new one. Not PACK: the fake file layer undoes unsynced writes by
// path, so after the rename it would undo the old file's writes on the new
// one; the killed writer below covers it.
TEST_F(LargeUnitTest, PowerCutInASpillingUnitLeavesTheLastCommit) {
  testsupport::TempDir base;
  makeLargeTable(base.path(), 800);
  for (const Path& p : paths()) {
    if (std::string(p.name) == "PACK") continue;
    // The unit's committed result, and how many changes it makes.
    testsupport::TempDir done, start;
    copyTable(base.path(), done.path());
    copyTable(base.path(), start.path());
    setSyncCommits(true);
    int changes = 0;
    {
      os::FaultyFileSystem fs;
      os::UseFileSystem use(fs);
      runWithLimit(done.path(), p, kSmallLimit / 4);
      changes = fs.writes() + fs.truncates() + fs.syncs();
    }
    const std::vector<std::string> before = filesOf(start), after = filesOf(done);
    constexpr int kPoints = 8;
    for (int k = 1; k <= kPoints; ++k) {
      for (bool dropAll : {true, false}) {
        const int point = 1 + changes * k / (kPoints + 1);
        SCOPED_TRACE(std::string(p.name) + ", change " + std::to_string(point) + (dropAll ? ", all lost" : ""));
        testsupport::TempDir dir;
        copyTable(base.path(), dir.path());
        {
          os::FaultyFileSystem fs(static_cast<std::uint64_t>(point));
          os::UseFileSystem use(fs);
          fs.dropAllUnsynced(dropAll);
          fs.crashAt(point);
          try {
            runWithLimit(dir.path(), p, kSmallLimit / 4);
          } catch (const Error&) {
          }
          ASSERT_TRUE(fs.crashed());
        }
        dbf::journal::setBootIdForTests("after the power cut");
        expectLastCommitOrNext(dir, before, after);
        dbf::journal::setBootIdForTests("");
      }
    }
  }
}

// The same with the writer killed: everything it wrote stays, and the
// journal's stamps are checked (same boot).
TEST_F(LargeUnitTest, WriterKilledInASpillingUnitLeavesTheLastCommit) {
  testsupport::TempDir base;
  makeLargeTable(base.path(), 1500);
  for (const Path& p : paths()) {
    testsupport::TempDir done, start;
    copyTable(base.path(), done.path());
    copyTable(base.path(), start.path());
    const auto t0 = std::chrono::steady_clock::now();
    runWithLimit(done.path(), p, kSmallLimit / 4);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    const std::vector<std::string> before = filesOf(start), after = filesOf(done);
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE(std::string(p.name) + ", kill " + std::to_string(k));
      testsupport::TempDir dir;
      copyTable(base.path(), dir.path());
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        try {
          runWithLimit(dir.path(), p, kSmallLimit / 4);
        } catch (...) {
          ::_exit(3);
        }
        ::_exit(0);
      }
      ::usleep(static_cast<useconds_t>(whole.count() * k / 4));
      ::kill(pid, SIGKILL);
      int status = 0;
      ::waitpid(pid, &status, 0);
      if (WIFEXITED(status)) {
        ASSERT_EQ(WEXITSTATUS(status), 0);
      }
      expectLastCommitOrNext(dir, before, after);
    }
  }
}

}  // namespace
