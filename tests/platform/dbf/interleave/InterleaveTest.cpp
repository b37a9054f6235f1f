// A writer and the processes that open its table beside it. The writer is
// stopped at every step it takes on the files while its unit (changes, a
// PACK, a creation or a copy over the table) runs, commits and closes; at each, a
// reader (this process) opens the table shared, read-only and exclusively
// (and dbftool looks at the journal, another program flocks it): none may
// change the folder, and the commit must go through. A writer killed at
// each step leaves exactly the last commit, and nothing of its own work
// once the table is opened exclusively. A reader stopped at each of its own steps
// while the writer commits and closes must not undo the commit. Two
// readers looping beside a writer never make a commit fail.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "Fixture.h"
#include "Steps.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
#include "support/TempDir.h"

using namespace steps;

namespace {

const Open kOpens[] = {Open::Shared, Open::ReadOnly, Open::Exclusive, Open::JournalTool, Open::Flock};
const Unit kUnits[] = {Unit::Change, Unit::Pack, Unit::Create, Unit::Copy};

class Interleave : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSettings();
    makeTables(fixture.path());
    before = folderFiles(fixture.path());
    after = afterOf(Unit::Change);
    ASSERT_NE(before, after);
  }
  // The unit as it commits when nobody comes in.
  std::map<std::string, std::string> afterOf(Unit unit) {
    testsupport::TempDir ref;
    copyFolder(fixture.path(), ref.path(), true);
    Child w([&](Pauser& p) { return writer(p, ref.path(), unit); });
    w.release();
    EXPECT_EQ(w.wait(), 0);
    return folderFiles(ref.path());
  }
  void TearDown() override { resetSettings(); }
  // A fresh folder holding the committed tables.
  void fresh(const testsupport::TempDir& dir) { copyFolder(fixture.path(), dir.path(), true); }

  testsupport::TempDir fixture;
  std::map<std::string, std::string> before, after;

  // The writer runs `unit` in `dir`, stopped at every step for a reader of
  // each kind that opens T as `readerDir`/T.dbf.
  void readersAtEveryStep(const std::string& dir, const std::string& readerDir, Unit unit = Unit::Change) {
    const auto done = afterOf(unit);
    ASSERT_NE(before, done);
    Child w([&](Pauser& p) { return writer(p, dir, unit); });
    std::string what;
    int steps = 0;
    // A creation or a copy stops before it has T at all, and then between
    // opening it and locking it: there the old table is the committed one.
    bool holding = unit != Unit::Create && unit != Unit::Copy;
    bool journalGone = false;
    while (w.next(what)) {
      ++steps;
      const auto& notes = w.notes();
      // A copy closes its source after the unit has ended with its journal.
      const bool committed =
          std::find(notes.begin(), notes.end(), "committed") != notes.end() || (unit == Unit::Copy && journalGone);
      const auto seen = folderTree(dir);
      for (Open o : kOpens) {
        SCOPED_TRACE(std::string(name(unit)) + ", step " + std::to_string(steps) + " (" + what + "), " + name(o));
        // This process is the reader: its locks meet the writer's as another
        // program's would (they belong to the open file, not the process).
        const int rc = openT(readerDir, o, unit);
        // Refused while the writer holds the table; past its commit an open
        // that gets in sees the commit.
        const bool in = rc == 0 && (committed || o == Open::JournalTool || (!holding && o == Open::Flock));
        EXPECT_TRUE(rc == 32 || in || (!holding && rc == 2)) << rc;
        ASSERT_EQ(differing(folderTree(dir), seen), "") << "an open changed the folder";
      }
      w.go();
      if (what == "lock T.dbf") holding = true;
      if (what == "remove T.vrj") journalGone = true;
    }
    EXPECT_EQ(w.wait(), 0);
    ASSERT_EQ(w.notes(), std::vector<std::string>{"committed"});
    EXPECT_GT(steps, 20);
    EXPECT_EQ(differing(folderFiles(dir), done), "");
    EXPECT_EQ(workFolders(dir), "");
  }

  // The writer of `unit` killed at each step that changes the files: the
  // next exclusive open finds the last commit, the unit's when it passed
  // its commit point, and leaves nothing of the writer's work.
  void killedAtEveryStep(Unit unit) {
    const auto done = afterOf(unit);
    setSyncCommits(false);  // a kill loses nothing the kernel holds
    std::vector<std::string> labels;
    {
      testsupport::TempDir dir;
      fresh(dir);
      Child w([&](Pauser& p) { return writer(p, dir.path(), unit); });
      std::string what;
      while (w.next(what)) {
        labels.push_back(what);
        w.go();
      }
    }
    const int total = static_cast<int>(labels.size());
    ASSERT_GT(total, 20);
    bool leftWork = false;
    for (int k = 1; k <= total; ++k) {
      if (!changes(labels[static_cast<std::size_t>(k - 1)])) continue;
      testsupport::TempDir dir;
      fresh(dir);
      bool committed = false;
      std::string what, at;
      {
        Child w([&](Pauser& p) { return writer(p, dir.path(), unit); });
        for (int i = 1; i <= k && w.next(what); ++i) {
          if (i < k) {
            if (what == "remove T.vrj") committed = true;
            w.go();
          }
          at = what;
        }
        w.kill();
        w.wait();
      }
      SCOPED_TRACE(std::string(name(unit)) + " killed at step " + std::to_string(k) + " (" + at + ")");
      leftWork = leftWork || !workFolders(dir.path()).empty();
      EXPECT_EQ(openT(dir.path(), Open::Exclusive, unit), committed ? 0 : 2);
      EXPECT_EQ(differing(folderFiles(dir.path()), committed ? done : before), "");
      EXPECT_EQ(workFolders(dir.path()), "") << "left by the exclusive open";
    }
    // The sweep was put to work.
    if (unit == Unit::Pack) {
      EXPECT_TRUE(leftWork);
    }
  }
};

TEST_F(Interleave, ReadersAtEveryStepOfEachUnitChangeNothing) {
  for (Unit unit : kUnits) {
    testsupport::TempDir dir;
    fresh(dir);
    readersAtEveryStep(dir.path(), dir.path(), unit);
  }
}

// A program that reaches the table by a symbolic link to its file meets the
// writer's locks and journal on the real file, as one by its own name does.
TEST_F(Interleave, ReadersThroughALinkAtEveryStepOfTheWriterChangeNothing) {
  testsupport::TempDir dir, links;
  fresh(dir);
  std::filesystem::create_symlink(os::join(dir.path(), "T.dbf"), os::join(links.path(), "T.dbf"));
  readersAtEveryStep(dir.path(), links.path());
  EXPECT_EQ(folderFiles(links.path()).size(), 1u) << "something was written beside the link";
}

TEST_F(Interleave, WriterKilledAtEveryStepLeavesTheLastCommit) {
  for (Unit unit : {Unit::Change, Unit::Pack}) killedAtEveryStep(unit);
}

// A unit that reached the files (its journal spilled) and was taken back,
// then the same unit committed: at every step the table is refused to the
// others or shows the last commit, no open changes the folder, the commit
// goes through and leaves what a plain commit leaves; a writer killed at
// any step leaves the last commit.
TEST_F(Interleave, AUnitTakenBackBesideReadersAndKillsLeavesTheLastCommit) {
  std::vector<std::string> labels;
  {
    testsupport::TempDir dir;
    fresh(dir);
    Child w([&](Pauser& p) { return writer(p, dir.path(), false, 256, true); });
    std::string what;
    bool committing = false;
    while (w.next(what)) {
      labels.push_back(what);
      if (what == "commit") committing = true;
      const auto seen = folderFiles(dir.path());
      for (Open o : kOpens) {
        SCOPED_TRACE("step " + std::to_string(labels.size()) + " (" + what + "), " + name(o));
        const int rc = openT(dir.path(), o);
        EXPECT_TRUE(rc == 32 || (rc == 0 && (committing || o == Open::JournalTool))) << rc;
        ASSERT_EQ(differing(folderFiles(dir.path()), seen), "") << "an open changed the folder";
      }
      w.go();
    }
    EXPECT_EQ(w.wait(), 0);
    ASSERT_EQ(w.notes(), (std::vector<std::string>{"taken back", "committed"}));
    EXPECT_EQ(differing(folderFiles(dir.path()), after), "");
  }
  // The unit taken back had reached the table's files.
  const auto takeBack = std::find(labels.begin(), labels.end(), "take back");
  EXPECT_NE(std::find(labels.begin(), takeBack, "write T.dbf"), takeBack);
  setSyncCommits(false);  // a kill loses nothing the kernel holds
  const auto commitAt = std::find(labels.begin(), labels.end(), "commit") - labels.begin();
  for (int k = 1; k <= static_cast<int>(labels.size()); ++k) {
    if (!changes(labels[static_cast<std::size_t>(k - 1)])) continue;
    testsupport::TempDir dir;
    fresh(dir);
    bool committed = false;
    std::string what;
    {
      Child w([&](Pauser& p) { return writer(p, dir.path(), false, 256, true); });
      for (int i = 1; i <= k && w.next(what); ++i) {
        if (i >= k) break;
        if (i > commitAt && what == "remove T.vrj") committed = true;
        w.go();
      }
      w.kill();
      w.wait();
    }
    SCOPED_TRACE("killed at step " + std::to_string(k) + " (" + what + ")");
    EXPECT_EQ(openT(dir.path(), Open::Exclusive), committed ? 0 : 2);
    EXPECT_EQ(differing(folderFiles(dir.path()), committed ? after : before), "");
  }
}

// The reader stops at each of its own steps while the writer's journal is
// whole and in place; the writer then commits and closes, and the reader
// goes on. It must not take the journal it saw for a dead writer's.
TEST_F(Interleave, ReaderStoppedAtEveryStepDoesNotUndoACommit) {
  setSyncCommits(false);  // a kill loses nothing the kernel holds
  // Read-only takes the path of shared.
  for (Open o : {Open::Shared, Open::Exclusive, Open::JournalTool}) {
    for (int r = 1;; ++r) {
      SCOPED_TRACE(std::string(name(o)) + ", reader stopped at its step " + std::to_string(r));
      testsupport::TempDir dir;
      fresh(dir);
      Child w([&](Pauser& p) { return writer(p, dir.path(), false, 0); });
      std::string what;
      while (w.next(what) && what != "remove T.vrj") w.go();
      ASSERT_EQ(what, "remove T.vrj");
      Child reader([&](Pauser& p) {
        p.on = true;
        return openT(dir.path(), o);
      });
      bool stopped = true;
      for (int i = 1; i <= r; ++i) {
        if (!reader.next(what)) {
          stopped = false;
          break;
        }
        if (i < r) reader.go();
      }
      w.release();
      EXPECT_EQ(w.wait(), 0);
      EXPECT_EQ(w.notes(), std::vector<std::string>{"committed"});
      reader.release();
      const int rc = reader.wait();
      EXPECT_TRUE(rc == 0 || rc == 32) << rc;
      EXPECT_EQ(differing(folderFiles(dir.path()), after), "");
      if (!stopped) break;
    }
  }
}

// Two readers open and close the table in a loop, shared, read-only and
// exclusively, while a writer commits a fixed number of units, closing and
// opening again now and then. No commit fails, no reader sees half a unit.
TEST_F(Interleave, TwoReadersLoopingBesideAWriter) {
  setSyncCommits(false);  // a kill loses nothing the kernel holds
  constexpr int kUnits = 120;
  testsupport::TempDir dir;
  fresh(dir);
  const std::string path = os::join(dir.path(), "U.dbf"), stop = os::join(dir.path(), "stop");
  // Waiting as the program does, its turn taken: the readers let it in.
  auto openRetrying = [&](std::unique_ptr<DBSERVER>& s) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    s = std::make_unique<DBSERVER>(path, TableOptions{ShareMode::Exclusive, false}, [&](const Error& e) {
      if (e.OSCODE != 32 || std::chrono::steady_clock::now() > until) return false;
      ::usleep(200);
      return true;
    });
  };
  auto reader = [&](int seed) {
    return runChild([&, seed] {
      const Open modes[] = {Open::Shared, Open::ReadOnly, Open::Exclusive};
      for (int i = seed; !os::exists(stop); ++i) {
        try {
          DBSERVER s(path, modes[i % 3] == Open::Exclusive ? DBSERVER::Share::Exclusive : DBSERVER::Share::Shared,
                     modes[i % 3] == Open::ReadOnly);
          // Unit n appends record 10 + n and writes 1000 + n into record 1.
          s.GOTO(1);
          const long total = static_cast<long>(s.FIELDGET(2).asNumber());
          const long n = total >= 1000 ? total - 1000 : 0;
          if (s.RECCOUNT() != 10 + n) {
            std::fprintf(stderr, "half a unit: %ld records, unit %ld\n", s.RECCOUNT(), n);
            return 5;
          }
        } catch (const Error& e) {
          if (e.OSCODE != 32) {
            std::fprintf(stderr, "reader: %s\n", e.DESCRIPTION.c_str());
            return 1;
          }
        }
      }
      return 0;
    });
  };
  Child w([&](Pauser& p) {
    std::unique_ptr<DBSERVER> s;
    openRetrying(s);
    for (int n = 1; n <= kUnits; ++n) {
      s->GOTO(1);
      s->FIELDPUT(2, Value(1000 + n));
      s->APPEND();
      s->FIELDPUT(1, Value(10 + n));
      try {
        s->COMMIT();
      } catch (const Error& e) {
        p.note("commit " + std::to_string(n) + " failed: " + e.DESCRIPTION);
        return 3;
      }
      if (n % 20 == 0) {
        s->CLOSE();
        s.reset();
        openRetrying(s);
      }
    }
    s->CLOSE();
    std::ofstream(stop) << "";
    return 0;
  });
  // The readers run as children of children, so the parent only waits.
  const int r = runChild([&] {
    const pid_t a = ::fork();
    if (a == 0) ::_exit(reader(0));
    const int b = reader(1);
    int st = 0;
    ::waitpid(a, &st, 0);
    return WIFEXITED(st) && WEXITSTATUS(st) == 0 ? b : 6;
  });
  EXPECT_EQ(w.wait(), 0) << (w.notes().empty() ? "" : w.notes().front());
  EXPECT_EQ(r, 0);
  DBSERVER s(path, DBSERVER::Share::Exclusive);
  EXPECT_EQ(s.RECCOUNT(), 10 + kUnits);
}

}  // namespace
