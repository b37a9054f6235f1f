// Locks between processes: an exclusive opener (write locks on the .dbf,
// .fpt and .cdx) and shared readers (read locks) refuse each other both
// ways with the sharing error; readers share; a shared table is not written.
// A writer waiting for readers that keep coming gets its turn.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "OrderTools.h"
#include "platform/dbf/DbServer.h"
#include "platform/runtime/Error.h"
#include "support/DrivenChild.h"
#include "support/TempDir.h"

namespace {

using testsupport::Driven;

// Runs `child` in a forked process; its exit status.
int inChild(const std::function<int()>& child) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = child();
    } catch (...) {
    }
    _exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int openCode(const std::string& path, DBSERVER::Share share) {
  try {
    DBSERVER s(path, share, share == DBSERVER::Share::Shared);
    return 0;
  } catch (const Error& e) {
    return e.OSCODE == 32 && e.GENCODE == EG_SHARED ? 32 : 100 + e.OSCODE % 100;
  }
}

std::string makeLockTable(const testsupport::TempDir& dir) {
  const std::string path = dir.file("T.dbf");
  DBSERVER::DBCREATE(path, std::vector<FieldDef>{{"N", 'N', 5, 0}, {"M", 'M', 10, 0}});
  DBSERVER s(path, DBSERVER::Share::Exclusive);
  for (int i = 1; i <= 20; ++i) {
    s.APPEND();
    s.FIELDPUT(1, Value(i));
    s.FIELDPUT(2, Value("memo " + std::to_string(i)));
  }
  s.CREATEORDER("N", {}, "N");
  s.CLOSE();
  return path;
}

TEST(DbServerLocks, ExclusiveAndSharedOpenersRefuseEachOtherBothWays) {
  using Share = DBSERVER::Share;
  struct Case {
    Share held, asked;
    int code;
  };
  const Case cases[] = {{Share::Exclusive, Share::Exclusive, 32},
                        {Share::Exclusive, Share::Shared, 32},
                        {Share::Shared, Share::Exclusive, 32},
                        {Share::Shared, Share::Shared, 0}};
  testsupport::TempDir dir;
  const std::string path = makeLockTable(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.held) * 10 + static_cast<int>(c.asked));
    {
      DBSERVER held(path, c.held, c.held == Share::Shared);
      EXPECT_EQ(inChild([&] { return openCode(path, c.asked); }), c.code);
    }
    EXPECT_EQ(inChild([&] { return openCode(path, c.asked); }), 0);
  }
}

// Each of the three files alone keeps an exclusive opener out.
TEST(DbServerLocks, TheMemoAndTheIndexAreLockedToo) {
  testsupport::TempDir dir;
  const std::string path = makeLockTable(dir);
  for (const char* other : {"T.fpt", "T.cdx"}) {
    SCOPED_TRACE(other);
    os::File held(dir.file(other), os::OpenOptions{false, os::LockMode::Read});
    EXPECT_EQ(inChild([&] { return openCode(path, DBSERVER::Share::Exclusive); }), 32);
    EXPECT_EQ(inChild([&] { return openCode(path, DBSERVER::Share::Shared); }), 0);
  }
}

// Another xBase program takes its open modes with flock() on each file: its
// exclusive use of any of the three keeps us out, its shared use keeps out
// only our writer, and our writer keeps its flock() out of all three.
TEST(DbServerLocks, AnotherProgramsFlockOnAnyOfTheFilesAndOursExcludeEachOther) {
  testsupport::TempDir dir;
  const std::string path = makeLockTable(dir);
  const auto flockCode = [](const std::string& file, int how) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    return fd >= 0 && ::flock(fd, how | LOCK_NB) == 0 ? 0 : 32;  // the description goes with the child
  };
  for (const char* file : {"T.dbf", "T.fpt", "T.cdx"}) {
    SCOPED_TRACE(file);
    for (const int how : {LOCK_EX, LOCK_SH}) {
      Driven other([&](Driven& d) {
        const int fd = ::open(dir.file(file).c_str(), O_RDWR | O_CLOEXEC);
        const bool held = fd >= 0 && ::flock(fd, how | LOCK_NB) == 0;
        while (d.command() == 'o') d.answer(held ? 0 : 1);
      });
      ASSERT_EQ(other.ask('o'), 0);
      EXPECT_EQ(openCode(path, DBSERVER::Share::Exclusive), 32) << how;
      EXPECT_EQ(openCode(path, DBSERVER::Share::Shared), how == LOCK_EX ? 32 : 0) << how;
    }
    DBSERVER held(path, DBSERVER::Share::Exclusive);
    EXPECT_EQ(inChild([&] { return flockCode(dir.file(file), LOCK_SH); }), 32);
    EXPECT_EQ(inChild([&] { return flockCode(dir.file(file), LOCK_EX); }), 32);
  }
  DBSERVER reader(path, DBSERVER::Share::Shared, true);
  EXPECT_EQ(inChild([&] { return flockCode(dir.file("T.dbf"), LOCK_SH); }), 0);
  EXPECT_EQ(inChild([&] { return flockCode(dir.file("T.cdx"), LOCK_EX); }), 32);
}

TEST(DbServerLocks, ASharedTableIsNeverWritten) {
  testsupport::TempDir dir;
  const std::string path = makeLockTable(dir);
  const std::string before = dir.read("T.dbf");
  DBSERVER s(path, TableOptions{ShareMode::Shared, false});
  EXPECT_FALSE(s.table().exclusive());
  for (const auto& write : std::vector<std::function<void()>>{
           [&] { s.APPEND(); }, [&] { s.FIELDPUT(1, Value(5)); }, [&] { s.FIELDPUT(2, Value("x")); },
           [&] { s.DELETE(); }, [&] { s.PACK(); }, [&] { s.ZAP(); }, [&] { s.REINDEX(); },
           [&] { s.CREATEORDER("OTRO", {}, "N"); }}) {
    try {
      write();
      ADD_FAILURE() << "a shared table was written";
    } catch (const Error& e) {
      EXPECT_EQ(e.GENCODE, EG_READONLY);
      EXPECT_FALSE(e.DESCRIPTION.empty());
    }
  }
  s.CLOSE();
  EXPECT_EQ(dir.read("T.dbf"), before);
}

// A writer's unfinished work is never seen: a reader cannot open the table
// until the writer is done, and then finds it whole.
TEST(DbServerLocks, AReaderNeverSeesAWriterHalfWay) {
  testsupport::TempDir dir;
  const std::string path = makeLockTable(dir);
  const auto readerFindsItSound = [&] {
    try {
      DBSERVER s(path, DBSERVER::Share::Shared, true);
      if (!dbftool::checkOrders(s).empty()) return 2;
      return s.RECCOUNT() == 25 ? 0 : 3;
    } catch (const Error& e) {
      return e.OSCODE == 32 ? 32 : 4;
    }
  };
  {
    DBSERVER writer(path, DBSERVER::Share::Exclusive);
    for (int i = 21; i <= 25; ++i) {
      writer.APPEND();
      writer.FIELDPUT(1, Value(i));
      EXPECT_EQ(inChild(readerFindsItSound), 32);
    }
    writer.COMMIT();
    EXPECT_EQ(inChild(readerFindsItSound), 32);
  }
  EXPECT_EQ(inChild(readerFindsItSound), 0);
}

// A reader in its own process that opens and closes the table a cycle at a
// time, on the word "c": it closes the table if it has it open and opens it
// again, shared and read-only, answering 'o' (open), 'b' (refused as in
// use) or 'e' (another error).
std::unique_ptr<Driven> loopingReader(const std::string& path) {
  return std::make_unique<Driven>([path](Driven& d) {
    std::unique_ptr<DBSERVER> s;
    while (d.command() == 'c') {
      s.reset();
      try {
        s = std::make_unique<DBSERVER>(path, DBSERVER::Share::Shared, true);
        d.answer('o');
      } catch (const Error& e) {
        d.answer(e.OSCODE == 32 ? 'b' : 'e');
      }
    }
  });
}

// Readers each always back in before the last one leaves would keep a
// writer out for good. A writer that waits turns the new opens away, so it
// gets the table once each reader has ended the cycle it was in: its n-th
// refusal lets the n-th reader end its cycle, and it opens after as many
// refusals as there are readers.
TEST(DbServerLocks, AWaitingWriterGetsItsTurnBesideLoopingReaders) {
  for (int readers = 1; readers <= 3; ++readers) {
    SCOPED_TRACE(std::to_string(readers) + " readers");
    testsupport::TempDir dir;
    const std::string path = makeLockTable(dir);
    std::vector<std::unique_ptr<Driven>> rs;
    for (int i = 0; i < readers; ++i) {
      rs.push_back(loopingReader(path));
      ASSERT_EQ(rs.back()->ask('c'), 'o');
    }
    int refusals = 0;
    std::string cycles;
    std::unique_ptr<DBSERVER> writer;
    try {
      writer = std::make_unique<DBSERVER>(path, TableOptions{ShareMode::Exclusive, false}, [&](const Error& e) {
        if (e.OSCODE != 32 || refusals == 10 * readers) return false;
        cycles += rs[static_cast<std::size_t>(refusals++ % readers)]->ask('c');
        return true;
      });
    } catch (const Error& e) {
      ADD_FAILURE() << "the writer never got the table: " << e.DESCRIPTION;
    }
    EXPECT_EQ(refusals, readers);
    EXPECT_EQ(cycles, std::string(static_cast<std::size_t>(readers), 'b'));
    if (writer) {
      writer->APPEND();
      writer->COMMIT();
      writer->CLOSE();
    }
    // The writer's wait is over: the readers come back in, every one.
    for (auto& r : rs) EXPECT_EQ(r->ask('c'), 'o');
  }
}

// The turn a waiting writer takes ends with its wait, however that ends:
// killed while it waits, or giving up (its process still running). Readers
// already in are never disturbed.
TEST(DbServerLocks, AWritersTurnEndsWithItsWait) {
  for (bool killed : {true, false}) {
    SCOPED_TRACE(killed ? "killed while waiting" : "gave up");
    testsupport::TempDir dir;
    const std::string path = makeLockTable(dir);
    auto in = loopingReader(path);
    ASSERT_EQ(in->ask('c'), 'o');
    // The writer says 'w' at each refusal and waits for 'y' (try again) or
    // 'n' (give up), then says 'g' once it has given up.
    Driven writer([&](Driven& d) {
      try {
        DBSERVER s(path, TableOptions{ShareMode::Exclusive, false}, [&](const Error&) {
          d.answer('w');
          return d.command() == 'y';
        });
      } catch (const Error&) {
        d.answer('g');
      }
      d.command();
    });
    ASSERT_EQ(writer.reply(), 'w');
    auto comer = loopingReader(path);
    EXPECT_EQ(comer->ask('c'), 'b') << "a new reader came in while the writer waited";
    EXPECT_EQ(writer.ask('y'), 'w');
    EXPECT_EQ(comer->ask('c'), 'b');
    if (killed) {
      writer.kill();
    } else {
      EXPECT_EQ(writer.ask('n'), 'g');
    }
    EXPECT_EQ(comer->ask('c'), 'o');
    EXPECT_EQ(in->ask('c'), 'o');
  }
}

// A program that knows nothing of a writer's turn and locks the whole .dbf
// to read it: while it is in, the writer cannot take its turn (the lock
// covers the turn's byte) but still gets in once it leaves; while a writer
// waits with its turn taken, it finds the table in use, as it would while
// a writer works.
TEST(DbServerLocks, AReaderThatKnowsNothingOfTheTurnIsNotHeldUpForGood) {
  testsupport::TempDir dir;
  const std::string path = makeLockTable(dir);
  auto lockWhole = [&path](int& fd) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;  // from 0, l_len 0: every byte
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 'o' : 'b';
  };
  auto reader = loopingReader(path);
  ASSERT_EQ(reader->ask('c'), 'o');
  int foreign = -1;
  ASSERT_EQ(lockWhole(foreign), 'o');
  int refusals = 0;
  std::string seen;
  std::unique_ptr<DBSERVER> writer;
  try {
    writer = std::make_unique<DBSERVER>(path, TableOptions{ShareMode::Exclusive, false}, [&](const Error& e) {
      if (e.OSCODE != 32 || ++refusals > 6) return false;
      if (refusals == 1) seen += reader->ask('c');  // no turn taken yet: back in
      if (refusals == 2) {  // the foreign reader leaves
        ::close(foreign);
        foreign = -1;
      }
      if (refusals == 3) {
        seen += reader->ask('c');
        seen += lockWhole(foreign);
      }
      return true;
    });
  } catch (const Error& e) {
    ADD_FAILURE() << "the writer never got the table: " << e.DESCRIPTION;
  }
  if (foreign >= 0) ::close(foreign);
  EXPECT_EQ(refusals, 3);
  EXPECT_EQ(seen, "obb");
}

}  // namespace
