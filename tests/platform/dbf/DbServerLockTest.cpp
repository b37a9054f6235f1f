// Locks between processes: an exclusive opener (write locks on the .dbf,
// .fpt and .cdx) and shared readers (read locks) refuse each other both
// ways with the sharing error; readers share; a shared table is not written.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "OrderTools.h"
#include "platform/dbf/DbServer.h"
#include "platform/runtime/Error.h"
#include "support/TempDir.h"

namespace {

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

}  // namespace
