#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "support/TempDir.h"

namespace {

// Runs `child` in a forked process and returns its exit status.
template <class F>
int inChild(F child) {
  const pid_t pid = ::fork();
  if (pid == 0) _exit(child());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

os::OpenOptions locked(os::LockMode lock) {
  os::OpenOptions o;
  o.write = lock == os::LockMode::Write;
  o.lock = lock;
  return o;
}

int tryOpen(const std::string& path, os::LockMode lock = os::LockMode::Write) {
  try {
    os::File f(path, locked(lock));
    return 0;
  } catch (const Error& e) {
    return e.OSCODE;
  }
}

}  // namespace

// Writers exclude everyone, readers only writers: both ways, between processes.
TEST(FileLock, WriteAndReadLocksRefuseEachOtherWithTheSharingError) {
  using os::LockMode;
  struct Case {
    LockMode held, asked;
    int code;
  };
  const Case cases[] = {{LockMode::Write, LockMode::Write, 32}, {LockMode::Write, LockMode::Read, 32},
                        {LockMode::Read, LockMode::Write, 32},  {LockMode::Read, LockMode::Read, 0},
                        {LockMode::Write, LockMode::None, 0},   {LockMode::None, LockMode::Write, 0}};
  testsupport::TempDir dir;
  const std::string path = dir.write("TABLA.DBF", "x");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.held) * 10 + static_cast<int>(c.asked));
    {
      os::File held(path, locked(c.held));
      EXPECT_EQ(inChild([&] { return tryOpen(path, c.asked); }), c.code);
    }
    EXPECT_EQ(inChild([&] { return tryOpen(path, c.asked); }), 0) << "closing releases the lock";
  }
}

TEST(FileLock, MovingTheHandleKeepsTheLockAndClosingReleasesIt) {
  testsupport::TempDir dir;
  const std::string path = dir.write("TABLA.DBF", "x");
  os::File moved;
  {
    os::File held(path, locked(os::LockMode::Write));
    moved = std::move(held);
  }
  EXPECT_TRUE(moved.isOpen());
  EXPECT_EQ(inChild([&] { return tryOpen(path); }), 32);
  moved.close();
  EXPECT_EQ(inChild([&] { return tryOpen(path); }), 0);
}

TEST(FileLock, SharingErrorCarriesCodeCallAndFile) {
  testsupport::TempDir dir;
  const std::string path = dir.write("TABLA.DBF", "x");
  os::File held(path, locked(os::LockMode::Write));
  const int code = inChild([&] {
    try {
      os::File f(path, locked(os::LockMode::Write), "USE");
      return 0;
    } catch (const Error& e) {
      const bool ok = e.GENCODE == EG_SHARED && e.FUNCSYM == "USE" && e.FILENAME == path && e.CANRETRY &&
                      !e.DESCRIPTION.empty();
      return ok ? 1 : 2;
    }
  });
  EXPECT_EQ(code, 1);
}

TEST(FileLock, MissingFileIsCode2) {
  testsupport::TempDir dir;
  EXPECT_EQ(tryOpen(dir.file("missing.dbf")), 2);
  EXPECT_EQ(tryOpen(dir.file("nofolder/missing.dbf")), 2);
}

TEST(FileLock, NoPermissionIsCode5) {
  if (::geteuid() == 0) GTEST_SKIP() << "root passes every permission check";
  testsupport::TempDir dir;
  const std::string path = dir.write("TABLA.DBF", "x");
  ::chmod(path.c_str(), 0444);
  EXPECT_EQ(tryOpen(path), 5);
  EXPECT_EQ(tryOpen(path, os::LockMode::Read), 0);  // reading is still allowed
  ::chmod(path.c_str(), 0000);
  EXPECT_EQ(tryOpen(path, os::LockMode::Read), 5);
}

TEST(FileLock, CopyDoesNotReplaceATableHeldByAnotherProcess) {
  testsupport::TempDir dir;
  dir.write("origen.dbf", "nuevo");
  const std::string target = dir.write("TABLA.DBF", "en uso");
  {
    os::File held(target, locked(os::LockMode::Write));
    const int code = inChild([&] {
      return os::copyFile(dir.file("origen.dbf"), target) ? 0 : os::lastOsError();
    });
    EXPECT_EQ(code, 32);
    EXPECT_EQ(dir.read("TABLA.DBF"), "en uso");
  }
  EXPECT_TRUE(os::copyFile(dir.file("origen.dbf"), target));
  EXPECT_EQ(dir.read("TABLA.DBF"), "nuevo");
}
