// The rollback journal on plain files: what a unit's reads see, commit and
// rollback byte for byte, hot journals left by a killed process (torn,
// changed behind its back, replaced files), power cuts at every change,
// and group commits.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <random>

#include "platform/dbf/CommitGroup.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/Journal.h"
#include "platform/dbf/JournalFormat.h"
#include "platform/dbf/JournalRecovery.h"
#include "platform/os/Path.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Settings.h"
#include "support/TempDir.h"

using dbf::CommitGroup;
using dbf::Journal;
using dbf::Recovery;
using testsupport::TempDir;

namespace {

const char* const kNames[] = {"t.dbf", "t.fpt", "t.cdx"};

std::string pattern(std::size_t n, unsigned seed) {
  std::mt19937 r(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>('a' + r() % 26);
  return s;
}

// One change to member `file`: bytes at offset, or (bytes empty) a cut to `offset`.
struct JournalOp {
  int file;
  std::uint64_t offset;
  std::string bytes;
};

void applyModel(std::vector<std::string>& files, const JournalOp& op) {
  std::string& f = files[static_cast<std::size_t>(op.file)];
  if (op.bytes.empty()) {
    f.resize(op.offset, '\0');
    return;
  }
  if (f.size() < op.offset + op.bytes.size()) f.resize(op.offset + op.bytes.size(), '\0');
  f.replace(op.offset, op.bytes.size(), op.bytes);
}

os::OpenOptions rw() {
  os::OpenOptions o;
  o.write = true;
  o.lock = os::LockMode::Write;
  return o;
}

// Three member files with known bytes, open and under one journal.
struct Table {
  explicit Table(const TempDir& dir, const std::vector<std::string>& start) : dir(dir) {
    for (std::size_t i = 0; i < start.size(); ++i) dir.write(kNames[i], start[i]);
    open();
  }
  void open() {
    journal = std::make_unique<Journal>(dir.file("t.dbf"));
    files.clear();
    for (std::size_t i = 0; i < 3; ++i) files.push_back(std::make_unique<os::File>(dir.file(kNames[i]), rw()));
    for (auto& f : files) journal->attach(*f);
  }
  void apply(const JournalOp& op) {
    os::File& f = *files[static_cast<std::size_t>(op.file)];
    if (op.bytes.empty()) f.truncate(op.offset);
    else f.writeAt(op.bytes.data(), op.bytes.size(), op.offset);
  }
  std::string read(int i) {
    os::File& f = *files[static_cast<std::size_t>(i)];
    std::string s(static_cast<std::size_t>(f.size()), '\0');
    s.resize(f.readAt(s.data(), s.size(), 0));
    return s;
  }
  const TempDir& dir;
  std::vector<std::unique_ptr<os::File>> files;
  std::unique_ptr<Journal> journal;  // goes before the files it is over
};

std::vector<std::string> onDisk(const TempDir& dir) {
  std::vector<std::string> out;
  for (const char* n : kNames) out.push_back(dir.read(n));
  return out;
}

struct Case {
  const char* name;
  std::vector<JournalOp> ops;
};

std::vector<std::string> startFiles() { return {pattern(3000, 1), pattern(1500, 2), pattern(4096, 3)}; }

std::vector<Case> cases() {
  return {
      {"overwrite across a block edge", {{0, 500, pattern(40, 10)}, {0, 1020, pattern(10, 11)}}},
      {"overwrite of the same bytes twice", {{1, 100, "XXXX"}, {1, 102, "YYYY"}}},
      {"append", {{0, 3000, pattern(700, 12)}, {2, 4096, pattern(512, 13)}}},
      {"write over the old end", {{0, 2990, pattern(100, 14)}}},
      {"cut, then write below the old end", {{1, 700, ""}, {1, 800, pattern(50, 15)}, {1, 100, "z"}}},
      {"cut to nothing and grow again", {{2, 0, ""}, {2, 0, pattern(5000, 16)}}},
      {"mixed over every file",
       {{0, 0, "H"}, {0, 3000, pattern(300, 17)}, {1, 1400, pattern(300, 18)}, {2, 2048, pattern(1024, 19)},
        {0, 10, "abc"}, {1, 600, ""}, {0, 3300, ""}}},
      {"more than the hold limit", {{0, 0, pattern(2900, 20)}, {2, 0, pattern(4000, 21)}, {0, 5, "again"}}},
      // Writes of several blocks read the old bytes of all of them at once.
      {"run of blocks, some already changed",
       {{2, 1100, "abc"}, {2, 0, pattern(3072, 22)}, {2, 3000, "x"}, {2, 256, pattern(2048, 23)}}},
      {"run of blocks from mid-block past the old end", {{1, 200, pattern(1700, 24)}, {0, 700, pattern(2400, 25)}}},
  };
}

class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override {
    resetSettings();
    dbf::journal::setBootIdForTests("");
  }
};

TEST_F(JournalTest, ReadsSeeTheUnitAndCommitWritesIt) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::vector<std::string> model = startFiles();
    Table t(dir, model);
    t.journal->setHoldLimit(1024);
    for (const JournalOp& op : c.ops) {
      t.apply(op);
      applyModel(model, op);
      for (int i = 0; i < 3; ++i) ASSERT_EQ(t.read(i), model[static_cast<std::size_t>(i)]) << "file " << i;
    }
    EXPECT_TRUE(os::exists(t.journal->path()));
    t.journal->commit();
    EXPECT_FALSE(os::exists(t.journal->path()));
    EXPECT_EQ(onDisk(dir), model);
  }
}

TEST_F(JournalTest, RollbackGivesBackTheExactBytes) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::vector<std::string> start = startFiles();
    Table t(dir, start);
    t.journal->setHoldLimit(1024);
    for (const JournalOp& op : c.ops) t.apply(op);
    t.journal->rollback();
    EXPECT_FALSE(os::exists(t.journal->path()));
    EXPECT_EQ(onDisk(dir), start);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.read(i), start[static_cast<std::size_t>(i)]);
    // The next unit starts from there.
    t.apply({0, 0, "N"});
    t.journal->commit();
    std::vector<std::string> next = start;
    next[0][0] = 'N';
    EXPECT_EQ(onDisk(dir), next);
  }
}

// Runs f in a child process that then dies without cleaning up, as a
// killed writer does (the kernel keeps what it wrote).
void inKilledJournalChild(const std::function<void()>& f) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    try {
      f();
    } catch (const Error& e) {
      std::fprintf(stderr, "child: %s (%s)\n", e.DESCRIPTION.c_str(), e.FILENAME.c_str());
      ::_exit(3);
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(JournalTest, HotJournalOfAKilledWriterIsRolledBack) {
  for (const Case& c : cases()) {
    for (int stage = 0; stage < 3; ++stage) {
      SCOPED_TRACE(std::string(c.name) + ", stage " + std::to_string(stage));
      TempDir dir;
      const std::vector<std::string> start = startFiles();
      dir.write("t.dbf", start[0]);
      dir.write("t.fpt", start[1]);
      dir.write("t.cdx", start[2]);
      inKilledJournalChild([&] {
        Table& t = *new Table(dir, start);  // a killed process runs no destructor
        t.journal->setHoldLimit(1024);
        for (const JournalOp& op : c.ops) t.apply(op);
        if (stage >= 1) t.journal->settle();
        // Stage 2: killed in the middle of the commit, held blocks written.
        if (stage == 2) {
          t.journal->prepare();
          t.journal->writeHeld();
        }
      });
      const Recovery r = dbf::recoverJournal(dir.file("t.dbf"));
      EXPECT_EQ(r.outcome, Recovery::Outcome::RolledBack);
      EXPECT_EQ(onDisk(dir), start);
      EXPECT_FALSE(os::exists(Journal::pathFor(dir.file("t.dbf"))));
    }
  }
}

TEST_F(JournalTest, NoJournalOrALiveOneIsLeftAlone) {
  TempDir dir;
  const std::vector<std::string> start = startFiles();
  Table t(dir, start);
  EXPECT_EQ(dbf::recoverJournal(dir.file("t.dbf")).outcome, Recovery::Outcome::None);
  t.apply({0, 0, "x"});
  EXPECT_EQ(dbf::recoverJournal(dir.file("t.dbf")).outcome, Recovery::Outcome::Busy);
  t.journal->commit();
}

// The tail of the journal torn or followed by stray bytes: the whole
// records before it still roll the unit back.
TEST_F(JournalTest, TornJournalTailIsSoundUpToItsLastWholeRecord) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> damage;
  } damages[] = {
      {"last record cut short",
       [](const std::string& p) {
         struct stat st {};
         ::stat(p.c_str(), &st);
         ASSERT_EQ(::truncate(p.c_str(), st.st_size - 3), 0);
       }},
      {"stray bytes after the last record",
       [](const std::string& p) {
         FILE* f = std::fopen(p.c_str(), "ab");
         std::fputs("\x02\x00\x00\x00\x10\x00\x00\x00garbage-garbage-garbage", f);
         std::fclose(f);
       }},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.name);
    TempDir dir;
    const std::vector<std::string> start = startFiles();
    inKilledJournalChild([&] {
      Table& t = *new Table(dir, start);
      t.apply({0, 3000, pattern(100, 30)});  // an append: an Open record goes out
      t.apply({0, 10, "held"});
      t.apply({1, 1500, "more"});  // its Open carries the block above
      t.journal->settle();
    });
    d.damage(Journal::pathFor(dir.file("t.dbf")));
    EXPECT_EQ(dbf::recoverJournal(dir.file("t.dbf")).outcome, Recovery::Outcome::RolledBack);
    EXPECT_EQ(onDisk(dir), start);
  }
}

// ---- damaged journals

std::string journalFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void putFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void flip(const std::string& path, std::uint64_t at, std::size_t n = 4) {
  std::string bytes = journalFileBytes(path);
  for (std::size_t i = 0; i < n && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<char>(~bytes[at + i]);
  putFileBytes(path, bytes);
}

std::uint64_t barrierOf(const std::string& journal) {
  return dbf::journal::get64(journalFileBytes(journal).data() + dbf::journal::kBarrierAt);
}

// The journal as the previous version wrote it: its magic, no barrier.
void makeLegacy(const std::string& journal) {
  namespace jf = dbf::journal;
  std::string bytes = journalFileBytes(journal);
  bytes[7] = 1;
  std::fill(bytes.begin() + jf::kBarrierAt, bytes.begin() + jf::kHeaderCrcAt, '\0');
  std::string crc;
  jf::put32(crc, jf::crc32(jf::get32(bytes.data() + 8), bytes.data(), jf::kHeaderCrcAt));
  bytes.replace(jf::kHeaderCrcAt, 4, crc);
  putFileBytes(journal, bytes);
}

// A unit killed in the middle of its commit, its held blocks written, then
// more changes after that sync point. A record that fails its check where
// a member write may depend on it (below the barrier) stops the recovery
// with every file untouched; past the barrier it is a torn tail, cut off,
// and the rest rolled back. A journal of the previous format, with no
// barrier, is recovered too: a torn end rolls back, damage with whole
// records after it stops.
TEST_F(JournalTest, DamagedJournalIsRolledBackOnlyWhenItsDamageIsATornTail) {
  const struct {
    const char* name;
    bool legacy;
    std::function<void(const std::string&)> damage;
    bool rolledBack;
  } rows[] = {
      {"bytes flipped in the middle", false, [](const std::string& p) { flip(p, barrierOf(p) / 2); }, false},
      {"bytes flipped in the first record", false, [](const std::string& p) { flip(p, 520); }, false},
      {"bytes flipped in the header", false, [](const std::string& p) { flip(p, 20); }, false},
      {"cut below its barrier", false,
       [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), static_cast<off_t>(barrierOf(p) - 30)), 0); }, false},
      {"bytes flipped past the barrier", false,
       [](const std::string& p) { flip(p, (barrierOf(p) + journalFileBytes(p).size()) / 2); }, true},
      {"cut past the barrier", false,
       [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), static_cast<off_t>(barrierOf(p) + 5)), 0); }, true},
      {"old format, intact", true, [](const std::string&) {}, true},
      {"old format, last record cut short", true,
       [](const std::string& p) {
         ASSERT_EQ(::truncate(p.c_str(), static_cast<off_t>(journalFileBytes(p).size() - 3)), 0);
       },
       true},
      {"old format, bytes flipped in the middle", true,
       [](const std::string& p) { flip(p, journalFileBytes(p).size() / 2); }, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::vector<std::string> start = startFiles();
    inKilledJournalChild([&] {
      Table& t = *new Table(dir, start);
      t.journal->setHoldLimit(1u << 20);
      const Case mixed = cases()[6];
      for (const JournalOp& op : mixed.ops) t.apply(op);
      t.journal->prepare();
      t.journal->writeHeld();
      t.apply({0, 2048, "after the sync point"});
      t.apply({1, 20, "and another"});
      t.journal->settle();
    });
    const std::string journal = dir.file("t.vrj");
    ASSERT_GT(journalFileBytes(journal).size(), barrierOf(journal));
    if (row.legacy) makeLegacy(journal);
    row.damage(journal);
    const std::vector<std::string> before = onDisk(dir);
    const std::string journalBefore = journalFileBytes(journal);
    if (row.rolledBack) {
      EXPECT_EQ(dbf::recoverJournal(dir.file("t.dbf")).outcome, Recovery::Outcome::RolledBack);
      EXPECT_EQ(onDisk(dir), start);
      EXPECT_FALSE(os::exists(journal));
      continue;
    }
    try {
      dbf::recoverJournal(dir.file("t.dbf"));
      ADD_FAILURE() << "recovered";
    } catch (const Error& e) {
      EXPECT_EQ(e.GENCODE, EG_CORRUPTION);
      EXPECT_EQ(e.SUBCODE, dbf::kJournalDamaged);
      EXPECT_NE(e.DESCRIPTION.find("t.vrj"), std::string::npos) << e.DESCRIPTION;
      EXPECT_NE(e.DESCRIPTION.find("t.dbf"), std::string::npos) << e.DESCRIPTION;
      EXPECT_NE(e.DESCRIPTION.find("dbftool journal"), std::string::npos) << e.DESCRIPTION;
    }
    EXPECT_TRUE(onDisk(dir) == before);
    EXPECT_TRUE(journalFileBytes(journal) == journalBefore);
  }
}

// Under the journal's name, only what the program can tell is its own
// journal cut short goes: nothing in it, or the start of its header. Any
// other file is the user's, whatever its size: it stays, and the table is
// refused as for a damaged journal, both where the table stands and where
// a new one would take its place.
TEST_F(JournalTest, OnlyAJournalCutShortIsDroppedAnyOtherFileOfItsNameStays) {
  const std::string header(dbf::journal::kJournalMagic, 8);
  const struct {
    const char* name;
    std::string bytes;
    bool ours;
  } rows[] = {
      {"empty", "", true},
      {"a few zero bytes", std::string(10, '\0'), true},
      {"a header's length of zero bytes", std::string(600, '\0'), true},
      {"the start of the magic", "VRKJ", true},
      {"an earlier version's magic, cut", "VRKJRNL\x01 not a whole header", true},
      {"this version's magic, cut", header + std::string(100, '\0'), true},
      {"a few words of the user's", "notas del usuario", false},
      {"ten bytes of the user's", "0123456789", false},
      {"one byte short of a header", std::string(511, 'u'), false},
      {"longer than a header", std::string(600, 'u'), false},
      {"a magic that is not ours", "VRKJRNX\x02 cut", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    {
      TempDir dir;
      const std::vector<std::string> start = startFiles();
      for (std::size_t i = 0; i < start.size(); ++i) dir.write(kNames[i], start[i]);
      dir.write("t.vrj", row.bytes);
      if (row.ours) {
        EXPECT_EQ(dbf::recoverJournal(dir.file("t.dbf")).outcome, Recovery::Outcome::Discarded);
        EXPECT_FALSE(os::exists(dir.file("t.vrj")));
      } else {
        try {
          dbf::recoverJournal(dir.file("t.dbf"));
          ADD_FAILURE() << "recovered";
        } catch (const Error& e) {
          EXPECT_EQ(e.SUBCODE, dbf::kJournalDamaged) << e.DESCRIPTION;
        }
        EXPECT_EQ(dir.read("t.vrj"), row.bytes);
      }
      EXPECT_EQ(onDisk(dir), start);
    }
    {
      // No table: a new one made under the name.
      TempDir dir;
      dir.write("t.vrj", row.bytes);
      const auto create = [&] { DBSERVER::DBCREATE(dir.file("t.dbf"), std::vector<FieldDef>{{"N", 'N', 6, 0}}); };
      if (row.ours) {
        EXPECT_NO_THROW(create());
        EXPECT_FALSE(os::exists(dir.file("t.vrj")));
        EXPECT_TRUE(os::exists(dir.file("t.dbf")));
      } else {
        try {
          create();
          ADD_FAILURE() << "created";
        } catch (const Error& e) {
          EXPECT_EQ(e.SUBCODE, dbf::kJournalDamaged) << e.DESCRIPTION;
        }
        EXPECT_EQ(dir.read("t.vrj"), row.bytes);
        EXPECT_FALSE(os::exists(dir.file("t.dbf")));
      }
    }
  }
}

// After the crash another program changed a member: the open is refused
// with every file untouched and a message that says what to do. A copy of
// the folder (new inodes, new times) is no change.
TEST_F(JournalTest, MemberChangedAfterTheCrashRefusesTheOpen) {
  const struct {
    const char* name;
    bool settled;
    std::function<void(const TempDir&)> change;
    bool refused;
    bool undoRefused = false;  // the user's --undo too: bytes the journal proves unwritten are gone
  } rows[] = {
      {"grown by another program", true, [](const TempDir& d) { d.write("t.fpt", d.read("t.fpt") + "more"); }, true},
      {"edited in place, same size", true,
       [](const TempDir& d) {
         std::string b = d.read("t.fpt");
         b[3] = '#';
         d.write("t.fpt", b);
       },
       true, true},
      // Bytes the unit never wrote (held, past the barrier) that are no
      // longer there: the file is not the one the unit left, whatever its name.
      {"held block changed, killed in a burst", false,
       [](const TempDir& d) {
         std::string b = d.read("t.dbf");
         b[0] = '#';
         d.write("t.dbf", b);
       },
       true, true},
      {"removed", false, [](const TempDir& d) { ::unlink(d.file("t.dbf").c_str()); }, false},
      {"replaced by a copy", false,
       [](const TempDir& d) {
         const std::string bytes = d.read("t.cdx");
         ::unlink(d.file("t.cdx").c_str());
         d.write("t.cdx", bytes);
       },
       false},
      {"untouched", true, [](const TempDir&) {}, false},
      // Killed between a write and its stamp: the size differs from the
      // last stamp, which is no reason to distrust the journal.
      {"untouched, killed in a burst", false, [](const TempDir&) {}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::vector<std::string> start = startFiles();
    inKilledJournalChild([&] {
      Table& t = *new Table(dir, start);
      t.apply({0, 3000, pattern(100, 40)});
      t.apply({0, 0, "held"});
      t.apply({1, 20, "held"});
      t.journal->settle();
      if (!row.settled) t.apply({0, 3100, pattern(100, 41)});
    });
    ::usleep(20000);  // a later change shows a later time
    row.change(dir);
    const std::string journal = journalFileBytes(dir.file("t.vrj"));
    std::vector<std::string> before;
    for (const char* n : kNames) before.push_back(os::exists(dir.file(n)) ? dir.read(n) : "");
    if (row.refused) {
      try {
        dbf::recoverJournal(dir.file("t.dbf"));
        ADD_FAILURE() << "recovered";
      } catch (const Error& e) {
        EXPECT_EQ(e.SUBCODE, dbf::kJournalChanged);
        EXPECT_NE(e.DESCRIPTION.find("fuera del programa"), std::string::npos) << e.DESCRIPTION;
        EXPECT_NE(e.DESCRIPTION.find("dbftool journal t.dbf --discard"), std::string::npos) << e.DESCRIPTION;
      }
      EXPECT_EQ(journalFileBytes(dir.file("t.vrj")), journal);
      EXPECT_EQ(onDisk(dir), before);
      if (row.undoRefused) {
        // Refused before anything is written, the copies included.
        try {
          dbf::resolveJournal(dir.file("t.dbf"), dbf::JournalDecision::UndoProven);
          ADD_FAILURE() << "undone";
        } catch (const Error& e) {
          EXPECT_EQ(e.SUBCODE, dbf::kJournalChanged);
          EXPECT_NE(e.DESCRIPTION.find("no se ha deshecho nada ni se ha escrito ningún fichero"), std::string::npos)
              << e.DESCRIPTION;
        }
        EXPECT_TRUE(os::listDir(dir.path(), "*.copia").empty());
        EXPECT_EQ(journalFileBytes(dir.file("t.vrj")), journal);
        EXPECT_EQ(onDisk(dir), before);
      }
    } else if (!os::exists(dir.file("t.dbf"))) {
      // No table, nothing to open: the journal waits for it.
      EXPECT_EQ(dbf::recoverJournal(dir.file("t.dbf")).outcome, Recovery::Outcome::None);
      EXPECT_EQ(journalFileBytes(dir.file("t.vrj")), journal);
    } else {
      EXPECT_EQ(dbf::recoverJournal(dir.file("t.dbf")).outcome, Recovery::Outcome::RolledBack);
      EXPECT_EQ(onDisk(dir), start);
    }
  }
}

// The sizes and times of unsynced writes mean nothing after a restart: a
// legitimate hot journal from an earlier boot is rolled back.
TEST_F(JournalTest, PowerCutAtEveryChangeLeavesTheStartOrTheCommit) {
  for (const Case& c : cases()) {
    for (bool dropAll : {true, false}) {
      for (int point = 1;; ++point) {
        SCOPED_TRACE(std::string(c.name) + ", change " + std::to_string(point) + (dropAll ? ", all lost" : ""));
        TempDir dir;
        const std::vector<std::string> start = startFiles();
        std::vector<std::string> model = start;
        for (const JournalOp& op : c.ops) applyModel(model, op);
        bool committed = false, crashed = false;
        {
          os::FaultyFileSystem fs(static_cast<std::uint64_t>(point));
          os::UseFileSystem use(fs);
          fs.dropAllUnsynced(dropAll);
          Table t(dir, start);
          t.journal->setHoldLimit(1024);
          fs.crashAt(point);
          try {
            for (const JournalOp& op : c.ops) t.apply(op);
            t.journal->commit();
            committed = !fs.crashed();
          } catch (const Error&) {
            ASSERT_TRUE(fs.crashed());
          }
          crashed = fs.crashed();
        }
        dbf::journal::setBootIdForTests("after the power cut");
        dbf::recoverJournal(dir.file("t.dbf"));
        dbf::journal::setBootIdForTests("");
        const std::vector<std::string> now = onDisk(dir);
        if (committed) {
          EXPECT_EQ(now, model);
        } else {
          // Bytes appended beyond an old end are cut too: another program
          // would count them.
          EXPECT_TRUE(now == start || now == model);
        }
        if (!crashed) break;  // past the last change
      }
    }
  }
}

TEST_F(JournalTest, SyncsPerCommit) {
  const struct {
    bool syncOn;
    std::vector<JournalOp> ops;
    int syncs;  // journal + changed members (folder syncs are counted apart)
  } rows[] = {
      {true, {{0, 10, "a"}}, 2},
      {true, {{0, 10, "a"}, {1, 1500, "b"}, {2, 0, "c"}}, 4},
      {false, {{0, 10, "a"}, {1, 1500, "b"}, {2, 0, "c"}}, 0},
  };
  for (const auto& row : rows) {
    TempDir dir;
    os::FaultyFileSystem fs;
    os::UseFileSystem use(fs);
    setSyncCommits(row.syncOn);
    Table t(dir, startFiles());
    for (const JournalOp& op : row.ops) t.apply(op);
    const int before = fs.syncs();
    t.journal->commit();
    EXPECT_EQ(fs.syncs() - before, row.syncs);
    EXPECT_EQ(fs.syncs(".vrj") > 0, row.syncOn);
  }
}

// A whole file replaced in the unit (PACK, a rebuilt index) comes back on
// rollback and after a crash; commit leaves only the new one.
TEST_F(JournalTest, ReplacedFileIsPutBackOrKept) {
  for (int ending = 0; ending < 3; ++ending) {
    SCOPED_TRACE("ending " + std::to_string(ending));
    TempDir dir;
    const std::vector<std::string> start = startFiles();
    const std::string fresh = pattern(777, 50);
    auto run = [&](Table& t) {
      t.apply({0, 5, "before"});
      dir.write("scratch.tmp", fresh);
      t.journal->replace(*t.files[0], os::File(dir.file("scratch.tmp"), rw()));
      EXPECT_EQ(t.read(0), fresh);
      t.apply({0, 0, "after"});
    };
    std::vector<std::string> model = start;
    model[0] = fresh;
    model[0].replace(0, 5, "after");
    if (ending == 2) {
      inKilledJournalChild([&] { run(*new Table(dir, start)); });
      EXPECT_EQ(dbf::recoverJournal(dir.file("t.dbf")).outcome, Recovery::Outcome::RolledBack);
      EXPECT_EQ(onDisk(dir), start);
    } else {
      Table t(dir, start);
      run(t);
      if (ending == 0) {
        t.journal->commit();
        EXPECT_EQ(onDisk(dir), model);
      } else {
        t.journal->rollback();
        EXPECT_EQ(onDisk(dir), start);
        EXPECT_EQ(t.read(0), start[0]);
      }
    }
    EXPECT_EQ(os::listDir(dir.path(), "*.vrk*").size(), 0u);
    EXPECT_EQ(os::listDir(dir.path(), ".trasvase-obra.*").size(), 0u) << "the folder of the kept file";
    EXPECT_FALSE(os::exists(dir.file("scratch.tmp")));
  }
}

bool sameInode(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Stopped between the keep link and the rename (killed, or the rename
// failed): the member and its keep link are one file under two names.
// Recovery and a live rollback take the link away and leave the old file
// where it always was, under no second lock of their own.
TEST_F(JournalTest, ReplaceStoppedBeforeItsRenameIsUndone) {
  for (bool killed : {true, false}) {
    SCOPED_TRACE(killed ? "killed" : "rolled back");
    TempDir dir;
    const std::vector<std::string> start = startFiles();
    auto run = [&](Table& t) {
      t.apply({0, 5, "before"});
      t.apply({2, 4096, "grown"});
      dir.write("scratch.tmp", pattern(777, 51));
      os::File fresh(dir.file("scratch.tmp"), rw());
      ::unlink(dir.file("scratch.tmp").c_str());  // the rename fails, after the link
      try {
        t.journal->replace(*t.files[0], std::move(fresh));
      } catch (const Error&) {
        return;
      }
      throw std::runtime_error("the rename did not fail");
    };
    // A file of the user's under the name a keep once had stays untouched.
    dir.write("t.dbf.vrk", "mine");
    // In the unit's own work folder.
    const auto keptFile = [&] {
      for (const os::DirEntry& f : os::listDir(dir.path(), ".trasvase-obra.t.vrj.*"))
        for (const os::DirEntry& e : os::listDir(dir.file(f.name), "t.dbf.*_*.vrk"))
          return os::join(dir.file(f.name), e.name);
      return std::string();
    };
    std::string keep;
    if (killed) {
      inKilledJournalChild([&] { run(*new Table(dir, start)); });
      keep = keptFile();
      ASSERT_TRUE(sameInode(dir.file("t.dbf"), keep));
      EXPECT_EQ(dbf::recoverJournal(dir.file("t.dbf")).outcome, Recovery::Outcome::RolledBack);
    } else {
      Table t(dir, start);
      run(t);
      keep = keptFile();
      ASSERT_TRUE(sameInode(dir.file("t.dbf"), keep));
      t.journal->rollback();
      EXPECT_EQ(t.read(0), start[0]);
      // The next unit writes the same file.
      t.apply({0, 0, "N"});
      t.journal->commit();
      EXPECT_EQ(dir.read("t.dbf"), "N" + start[0].substr(1));
      dir.write("t.dbf", start[0]);
    }
    EXPECT_EQ(onDisk(dir), start);
    EXPECT_FALSE(os::exists(keep));
    EXPECT_FALSE(os::exists(os::parentDir(keep)));
    EXPECT_EQ(dir.read("t.dbf.vrk"), "mine");
    EXPECT_FALSE(os::exists(dir.file("t.vrj")));
  }
}

// ---- groups

struct Group {
  Group(const TempDir& a, const TempDir& b, const std::vector<std::string>& start)
      : one(a, start), two(b, start), group(a.path()) {
    group.join(*one.journal);
    group.join(*two.journal);
  }
  Table one, two;
  CommitGroup group;
};

// The group's master file is made new: a file found under its name is
// someone else's, and the unit stops before a byte of it is overwritten.
TEST_F(JournalTest, GroupNeverOverwritesAFileUnderItsMastersName) {
  TempDir a, b;
  const std::vector<std::string> start = startFiles();
  std::string master;
  {
    Group g(a, b, start);
    master = g.group.masterPath();
    ASSERT_FALSE(os::exists(master));
    a.write(os::fileName(master), "mine");
    bool refused = false;
    try {
      g.one.apply({0, 0, "one"});
      g.two.apply({2, 4096, "two"});
      g.group.commit();
    } catch (const Error&) {
      refused = true;
    }
    EXPECT_TRUE(refused);
  }
  EXPECT_EQ(a.read(os::fileName(master)), "mine");
  dbf::recoverJournal(a.file("t.dbf"));
  dbf::recoverJournal(b.file("t.dbf"));
  EXPECT_EQ(onDisk(a), start);
  EXPECT_EQ(onDisk(b), start);
}

TEST_F(JournalTest, GroupCommitsAndRollsBackAsOne) {
  TempDir a, b;
  const std::vector<std::string> start = startFiles();
  Group g(a, b, start);
  g.one.apply({0, 0, "one"});
  g.two.apply({2, 4096, "two"});
  g.one.journal->commit();  // a member commits only with its group
  EXPECT_TRUE(os::exists(g.one.journal->path()));
  g.group.rollback();
  EXPECT_EQ(onDisk(a), start);
  EXPECT_EQ(onDisk(b), start);
  g.one.apply({0, 0, "one"});
  g.two.apply({2, 4096, "two"});
  g.group.commit();
  EXPECT_EQ(a.read("t.dbf").substr(0, 3), "one");
  EXPECT_EQ(b.read("t.cdx").substr(4096), "two");
  EXPECT_FALSE(os::exists(g.one.journal->path()));
  EXPECT_FALSE(os::exists(g.two.journal->path()));
  EXPECT_EQ(os::listDir(a.path(), "*.vrg").size(), 0u);
}

// Killed before the master went: both roll back, from whichever table is
// opened first. Killed after: both keep the commit.
TEST_F(JournalTest, GroupMemberJournalFollowsItsMaster) {
  for (bool masterGone : {false, true}) {
    SCOPED_TRACE(masterGone ? "after the commit point" : "before the commit point");
    TempDir a, b;
    const std::vector<std::string> start = startFiles();
    inKilledJournalChild([&] {
      Group& g = *new Group(a, b, start);
      g.one.apply({0, 0, "one"});
      g.two.apply({1, 0, "two"});
      g.one.journal->prepare();
      g.two.journal->prepare();
      g.one.journal->writeHeld();
      g.two.journal->writeHeld();
      if (masterGone) ::unlink(g.group.masterPath().c_str());
    });
    EXPECT_EQ(os::listDir(a.path(), "*.vrg").size(), masterGone ? 0u : 1u);
    const Recovery r = dbf::recoverJournal(b.file("t.dbf"));
    EXPECT_EQ(r.outcome, masterGone ? Recovery::Outcome::Discarded : Recovery::Outcome::RolledBack);
    // Rolled back, the other member went at once, and the master with it;
    // committed, each journal goes when its table is opened.
    if (masterGone) {
      EXPECT_EQ(dbf::recoverJournal(a.file("t.dbf")).outcome, Recovery::Outcome::Discarded);
    }
    EXPECT_FALSE(os::exists(a.file("t.vrj")));
    EXPECT_EQ(os::listDir(a.path(), "*.vrg").size(), 0u);
    if (masterGone) {
      EXPECT_EQ(a.read("t.dbf").substr(0, 3), "one");
      EXPECT_EQ(b.read("t.fpt").substr(0, 3), "two");
    } else {
      EXPECT_EQ(onDisk(a), start);
      EXPECT_EQ(onDisk(b), start);
    }
  }
}

// A member that goes with its unit undone takes its part out of the unit:
// the rest must not commit alone. The group then works again.
TEST_F(JournalTest, GroupWithAMemberGoneMidUnitRefusesToCommit) {
  TempDir a, b;
  const std::vector<std::string> start = startFiles();
  Group g(a, b, start);
  g.one.apply({0, 0, "one"});
  g.two.apply({1, 0, "two"});
  g.one.journal.reset();
  try {
    g.group.commit();
    ADD_FAILURE() << "half a unit was committed";
  } catch (const Error& e) {
    EXPECT_EQ(e.GENCODE, EG_WRITE);
    EXPECT_EQ(e.FILENAME, a.file("t.dbf"));
  }
  EXPECT_EQ(onDisk(a), start);
  EXPECT_EQ(onDisk(b), start);
  EXPECT_EQ(os::listDir(a.path(), "*.vrg").size(), 0u);
  g.two.apply({1, 0, "two"});
  g.group.commit();
  EXPECT_EQ(b.read("t.fpt").substr(0, 3), "two");
}

// A member whose journal could not be rolled back stays on disk naming the
// master: the group keeps that master for the journal's recovery and takes
// a new one for its next unit.
TEST_F(JournalTest, GroupKeepsTheMasterOfAMemberLeftOnDisk) {
  TempDir a, b;
  const std::vector<std::string> start = startFiles();
  std::string kept;
  {
    os::FaultyFileSystem fs;
    os::UseFileSystem use(fs);
    Group g(a, b, start);
    g.one.apply({0, 0, "one"});
    g.two.apply({1, 0, "two"});
    g.one.journal->spill();  // its old bytes are durable, the new ones in the file
    kept = g.group.masterPath();
    fs.fail(os::FaultyFileSystem::Op::Write, 1, EIO, ".vrj");
    g.one.journal.reset();
    g.one.files.clear();
    ASSERT_TRUE(os::exists(a.file("t.vrj")));
    EXPECT_THROW(g.group.commit(), Error);
    EXPECT_EQ(onDisk(b), start);
    EXPECT_TRUE(os::exists(kept));
    EXPECT_NE(g.group.masterPath(), kept);
    g.two.apply({1, 0, "two"});
    g.group.commit();
  }
  EXPECT_EQ(dbf::recoverJournal(a.file("t.dbf")).outcome, Recovery::Outcome::RolledBack);
  EXPECT_EQ(onDisk(a), start);
  EXPECT_EQ(b.read("t.fpt").substr(0, 3), "two");
  EXPECT_EQ(os::listDir(a.path(), "*.vrg").size(), 0u);
}

TEST_F(JournalTest, GroupPowerCutAtEveryChangeIsAllOrNothing) {
  for (int point = 1;; ++point) {
    SCOPED_TRACE("change " + std::to_string(point));
    TempDir a, b;
    const std::vector<std::string> start = startFiles();
    bool committed = false, crashed = false;
    {
      os::FaultyFileSystem fs(static_cast<std::uint64_t>(point));
      os::UseFileSystem use(fs);
      fs.dropAllUnsynced(point % 2 == 0);
      Group g(a, b, start);
      fs.crashAt(point);
      try {
        g.one.apply({0, 0, "one"});
        g.one.apply({0, 3000, "grown"});
        g.two.apply({1, 0, "two"});
        g.two.apply({2, 100, ""});
        g.group.commit();
        committed = !fs.crashed();
      } catch (const Error&) {
        ASSERT_TRUE(fs.crashed());
      }
      crashed = fs.crashed();
    }
    dbf::journal::setBootIdForTests("after the power cut");
    dbf::recoverJournal(a.file("t.dbf"));
    dbf::recoverJournal(b.file("t.dbf"));
    dbf::journal::setBootIdForTests("");
    const bool aNew = a.read("t.dbf").substr(0, 3) == "one";
    const bool bNew = b.read("t.fpt").substr(0, 3) == "two";
    EXPECT_EQ(aNew, bNew);
    if (committed) {
      EXPECT_TRUE(aNew);
    }
    if (!aNew) {
      EXPECT_EQ(onDisk(a), start);
      EXPECT_EQ(onDisk(b), start);
    }
    if (!crashed) break;
  }
}

}  // namespace
