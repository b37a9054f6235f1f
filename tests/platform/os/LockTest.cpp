#include <gtest/gtest.h>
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
  if (pid == 0) _exit(child());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int tryLock(const std::string& path) {
  try {
    os::ExclusiveFile f(path, false, true);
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
  }
  EXPECT_EQ(inChild([&] { return tryLock(path); }), 0);
  EXPECT_EQ(tryLock(dir.file("missing.dbf")), 2);
}

TEST(Path, FindsExistingNamesWithoutRegardToCase) {
  testsupport::TempDir dir;
  dir.write("Comun/PARGEN.DBF", "x");
  EXPECT_EQ(os::resolve(dir.path() + "/COMUN/pargen.dbf"), dir.path() + "/Comun/PARGEN.DBF");
  EXPECT_TRUE(os::exists(dir.path() + "\\comun\\Pargen.dbf"));
  EXPECT_EQ(os::resolve(dir.path() + "/comun/nuevo.dbf"), dir.path() + "/Comun/nuevo.dbf");
}
