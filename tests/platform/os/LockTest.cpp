/*
 * Checks that an exclusive open of a file shuts out other processes, and which error codes a
 * refused open gives. The parent holds an os::ExclusiveFile while a forked child tries the same
 * path, and the child's exit status brings the outcome back: 0 for success, otherwise usually the
 * OSCODE of the Error caught. Each test works in its own TempDir, and holders sit in inner scopes
 * where the release itself is under test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/os/Lock.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "support/TempDir.h"

namespace {

// Runs `child` in a forked process and returns its exit status.
template <class F>
int inChild(F child) {
  const pid_t pid = ::fork();
  // _exit skips the exit handlers and stdio buffers inherited from the parent, so the child never
  // runs on into the remaining tests. Only the low 8 bits reach the parent, enough for codes such
  // as 32.
  if (pid == 0) _exit(child());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which matches no expected code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int tryLock(const std::string& path, bool readOnly = false) {
  try {
    // The file closes again on return, so a 0 leaves nothing held.
    os::ExclusiveFile f(path, readOnly, true);
    return 0;
  } catch (const Error& e) {
    return e.OSCODE;
  }
}

int tryShared(const std::string& path) {
  try {
    os::ExclusiveFile f(path, true, false);
    return 0;
  } catch (const Error& e) {
    return e.OSCODE;
  }
}

}  // namespace

TEST(ExclusiveFile, SecondProcessGetsSharingErrorUntilReleased) {
  testsupport::TempDir dir;
  const std::string path = dir.write("TABLA.DBF", "x");
  {
    os::ExclusiveFile held(path, false, true);
    EXPECT_EQ(inChild([&] { return tryLock(path); }), 32);
    EXPECT_EQ(inChild([&] { return tryLock(path, true); }), 32);
    // Opening without asking for exclusive use is not refused.
    EXPECT_EQ(inChild([&] { return tryShared(path); }), 0);
  }
  EXPECT_EQ(inChild([&] { return tryLock(path); }), 0);
}

TEST(ExclusiveFile, MovingTheHandleKeepsTheLockAndClosingReleasesIt) {
  testsupport::TempDir dir;
  const std::string path = dir.write("TABLA.DBF", "x");
  os::ExclusiveFile moved;
  {
    os::ExclusiveFile held(path, false, true);
    // The inner scope then destroys the moved-from handle, which must not release the lock now
    // owned by `moved`.
    moved = std::move(held);
  }
  EXPECT_TRUE(moved.isOpen());
  EXPECT_EQ(inChild([&] { return tryLock(path); }), 32);
  moved.close();
  EXPECT_EQ(inChild([&] { return tryLock(path); }), 0);
}

TEST(ExclusiveFile, SharingErrorCarriesCodeCallAndFile) {
  testsupport::TempDir dir;
  const std::string path = dir.write("TABLA.DBF", "x");
  os::ExclusiveFile held(path, false, true);
  const int code = inChild([&] {
    try {
      os::ExclusiveFile f(path, false, true, "USE");
      return 0;
    } catch (const Error& e) {
      const bool ok = e.GENCODE == EG_SHARED && e.FUNCSYM == "USE" && e.FILENAME == path && e.CANRETRY &&
                      !e.DESCRIPTION.empty();
      // An EXPECT failing in the child would not reach the parent, so the status tells the cases
      // apart: 0 opened, 1 refused with every field right, 2 some field wrong.
      return ok ? 1 : 2;
    }
  });
  EXPECT_EQ(code, 1);
}

TEST(ExclusiveFile, MissingFileIsCode2) {
  testsupport::TempDir dir;
  EXPECT_EQ(tryLock(dir.file("missing.dbf")), 2);
  EXPECT_EQ(tryLock(dir.file("nofolder/missing.dbf")), 2);
}

TEST(ExclusiveFile, NoPermissionIsCode5) {
  if (::geteuid() == 0) GTEST_SKIP() << "root passes every permission check";
  testsupport::TempDir dir;
  const std::string path = dir.write("TABLA.DBF", "x");
  ::chmod(path.c_str(), 0444);
  EXPECT_EQ(tryLock(path), 5);
  EXPECT_EQ(tryLock(path, true), 0);  // reading is still allowed
  ::chmod(path.c_str(), 0000);
  EXPECT_EQ(tryLock(path, true), 5);
}

TEST(ExclusiveFile, CopyDoesNotReplaceATableHeldByAnotherProcess) {
  testsupport::TempDir dir;
  dir.write("origen.dbf", "nuevo");
  const std::string target = dir.write("TABLA.DBF", "en uso");
  {
    os::ExclusiveFile held(target, false, true);
    const int code = inChild([&] {
      // The error is read in the child, where the copy failed.
      return os::copyFile(dir.file("origen.dbf"), target) ? 0 : os::lastOsError();
    });
    EXPECT_EQ(code, 32);
    EXPECT_EQ(dir.read("TABLA.DBF"), "en uso");
  }
  EXPECT_TRUE(os::copyFile(dir.file("origen.dbf"), target));
  EXPECT_EQ(dir.read("TABLA.DBF"), "nuevo");
}
