// A writer killed with SIGKILL, or cut off by a power cut, at random moments
// leaves its tables as its last commit left them: records, memos and every
// order in step.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "CrashWorkload.h"
#include "platform/dbf/CommitGroup.h"
#include "platform/dbf/JournalFormat.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Settings.h"
#include "support/TempDir.h"

using namespace crashtest;

namespace {

constexpr long kUnits = 80;

// The three tables of a unit commit as one group.
struct Writer {
  explicit Writer(const std::string& dir)
      : diario(Workload::path(dir, "diario.dbf"), DBSERVER::Share::Exclusive),
        cuentas(Workload::path(dir, "cuentas.dbf"), DBSERVER::Share::Exclusive),
        asientos(Workload::path(dir, "asientos.dbf"), DBSERVER::Share::Exclusive),
        group(dir) {
    for (DBSERVER* s : {&diario, &cuentas, &asientos}) s->joinGroup(group);
  }
  Tables tables() { return {&diario, &cuentas, &asientos}; }
  CommitUnit commit() {
    return [this](const std::vector<DBSERVER*>&) { group.commit(); };
  }
  DBSERVER diario, cuentas, asientos;
  dbf::CommitGroup group;
};

// The differences of the three tables from the model after `units` units.
std::vector<std::string> differences(const std::string& dir, std::uint32_t seed, long units) {
  const Model m = replay(seed, units);
  std::vector<std::string> out;
  for (auto [name, table] : {std::pair{"diario.dbf", &m.diario}, std::pair{"cuentas.dbf", &m.cuentas},
                             std::pair{"asientos.dbf", &m.asientos}})
    for (const std::string& d : verify(Workload::path(dir, name), *table)) out.push_back(std::string(name) + ": " + d);
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override {
    resetSettings();
    dbf::journal::setBootIdForTests("");
  }
};

// The harness itself: a writer left to finish matches the model's replay.
TEST_F(CrashTest, WorkloadRunToTheEndMatchesItsModel) {
  testsupport::TempDir dir;
  Workload::create(dir.path());
  const std::uint32_t seed = 7;
  {
    Writer w(dir.path());
    Model m;
    Workload load(seed);
    for (long u = 0; u < kUnits; ++u) load.step(m, w.tables(), w.commit());
  }
  EXPECT_EQ(joined(differences(dir.path(), seed, kUnits)), "");
}

// Reads the units the child reported, waiting at most timeoutMs for the next.
bool readReport(int fd, long& last, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return false;
  long unit = 0;
  if (::read(fd, &unit, sizeof unit) != static_cast<ssize_t>(sizeof unit)) return false;
  last = unit;
  return true;
}

TEST_F(CrashTest, WriterKilledAtRandomLeavesTheLastCommit) {
  std::mt19937 rng(20261214);
  for (int round = 0; round < 30; ++round) {
    testsupport::TempDir dir;
    Workload::create(dir.path());
    const std::uint32_t seed = 100 + static_cast<std::uint32_t>(round);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      // A killed process loses nothing the kernel holds: syncs matter only
      // for power cuts (the test below), and would slow this one down.
      setSyncCommits(false);
      int status = 0;
      try {
        Writer w(dir.path());
        Model m;
        Workload load(seed);
        for (long u = 1; u <= kUnits; ++u) {
          load.step(m, w.tables(), w.commit());
          if (::write(fds[1], &u, sizeof u) != static_cast<ssize_t>(sizeof u)) status = 4;
        }
      } catch (...) {
        status = 3;
      }
      ::_exit(status);
    }
    ::close(fds[1]);
    const long target = 1 + static_cast<long>(rng() % kUnits);
    long last = 0;
    while (last + 1 < target && readReport(fds[0], last, 20000)) {
    }
    ::usleep(static_cast<useconds_t>(rng() % 4000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (readReport(fds[0], last, 0)) {
    }
    ::close(fds[0]);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "the writer failed in round " << round;
    }
    SCOPED_TRACE("round " + std::to_string(round) + ", last commit reported " + std::to_string(last));
    // The commit in flight when the writer died may have completed.
    const auto atLast = differences(dir.path(), seed, last);
    if (!atLast.empty() && last < kUnits) {
      const auto atNext = differences(dir.path(), seed, last + 1);
      EXPECT_TRUE(atNext.empty()) << "as commit " << last << ":\n"
                                  << joined(atLast) << "as commit " << last + 1 << ":\n"
                                  << joined(atNext);
    } else {
      EXPECT_EQ(joined(atLast), "");
    }
  }
}

// The names in `dir`.
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> out;
  for (const os::DirEntry& e : os::listDir(dir)) out.push_back(e.name);
  return out;
}

// Killed while it makes any one of its files (a unit's scratch journal, the
// group's master record, a PACK's work folder and its marker, the packed
// table, the folder that keeps the old one), on a file system with unnamed
// files or without: once its tables are opened again, the folder holds
// their own files and nothing else. No half-made file outlives the run.
TEST_F(CrashTest, WriterKilledWhileMakingAFileLeavesNothingOnceReopened) {
  for (const bool unnamed : {true, false}) {
    int kills = 0;
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(std::string(unnamed ? "unnamed files" : "no unnamed files") + ", killed at file " +
                   std::to_string(nth));
      testsupport::TempDir dir;
      Workload::create(dir.path());
      const std::vector<std::string> tables = namesIn(dir.path());
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        setSyncCommits(false);
        os::setUnnamedFilesForTests(unnamed);
        int made = 0;
        os::setCreateGapHookForTests([&made, nth](const std::string&) {
          if (++made == nth) ::raise(SIGKILL);
        });
        try {
          Writer w(dir.path());
          Model m;
          Workload load(3);
          for (long u = 1; u <= 3; ++u) load.step(m, w.tables(), w.commit());
          w.diario.PACK();
          w.group.commit();
          load.step(m, w.tables(), w.commit());
        } catch (...) {
          ::_exit(3);
        }
        ::_exit(0);
      }
      int status = 0;
      ::waitpid(pid, &status, 0);
      if (WIFEXITED(status)) {
        ASSERT_EQ(WEXITSTATUS(status), 0);
        break;  // every file made: no more places to be killed at
      }
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      ++kills;
      for (const char* t : {"diario.dbf", "cuentas.dbf", "asientos.dbf"}) {
        DBSERVER s(Workload::path(dir.path(), t), DBSERVER::Share::Exclusive);
      }
      EXPECT_EQ(namesIn(dir.path()), tables);
    }
    EXPECT_GE(kills, 5) << "fewer files made than a unit and a PACK make";
  }
}

}  // namespace

namespace {

// The power goes at a random change of the writer's files; unsynced writes
// are lost (all of them, or a random prefix of each file's). Reopened, the
// tables hold the last commit that returned, or the one in flight.
TEST_F(CrashTest, PowerCutAtRandomLeavesTheLastCommit) {
  std::mt19937 rng(4242);
  for (int round = 0; round < 25; ++round) {
    testsupport::TempDir dir;
    Workload::create(dir.path());
    const std::uint32_t seed = 500 + static_cast<std::uint32_t>(round);
    long committed = 0;
    {
      os::FaultyFileSystem fs(seed);
      os::UseFileSystem use(fs);
      fs.dropAllUnsynced(round % 2 == 0);
      fs.crashAt(1 + static_cast<int>(rng() % 3000));
      try {
        Writer w(dir.path());
        Model m;
        Workload load(seed);
        for (long u = 1; u <= kUnits && !fs.crashed(); ++u) {
          load.step(m, w.tables(), w.commit());
          committed = u;
        }
      } catch (const Error&) {
        ASSERT_TRUE(fs.crashed()) << "an error before the power cut in round " << round;
      }
    }
    SCOPED_TRACE("round " + std::to_string(round) + ", last commit " + std::to_string(committed));
    // The machine comes back from the cut as from a restart.
    dbf::journal::setBootIdForTests("after the power cut " + std::to_string(round));
    const auto atLast = differences(dir.path(), seed, committed);
    if (!atLast.empty() && committed < kUnits) {
      const auto atNext = differences(dir.path(), seed, committed + 1);
      EXPECT_TRUE(atNext.empty()) << "as commit " << committed << ":\n"
                                  << joined(atLast) << "as commit " << committed + 1 << ":\n"
                                  << joined(atNext);
    } else {
      EXPECT_EQ(joined(atLast), "");
    }
  }
}

}  // namespace
