// A new file the program makes for itself (a scratch journal, a group's
// master record, a work folder's marker) appears under its name only whole,
// and under its lock when it has one. A process killed while it makes one
// leaves nothing there, or a work folder that the next sweep removes; never
// an empty or half-written file that no later run can prove its own. Three
// ways are tried: unnamed files (O_TMPFILE), the way of a file system that
// has none, and that of a USB stick (exFAT through FUSE: no unnamed files,
// no hard links, a file removed while open kept under a hidden name).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Error.h"
#include "support/LikeExfat.h"
#include "support/TempDir.h"

namespace {

struct WayOfMaking {
  const char* name;
  bool unnamed;
  bool exfat = false;
};
constexpr WayOfMaking kWays[] = {{"unnamed files", true}, {"no unnamed files", false}, {"like exFAT", false, true}};

// Puts back the way of making files for the tests that follow.
struct UnnamedFilesFor {
  explicit UnnamedFilesFor(bool on) { os::setUnnamedFilesForTests(on); }
  ~UnnamedFilesFor() {
    os::setUnnamedFilesForTests(true);
    os::setCreateGapHookForTests(nullptr);
  }
};

std::vector<std::string> entriesIn(const std::string& folder) {
  std::vector<std::string> out;
  for (const os::DirEntry& e : os::listDir(folder)) out.push_back(e.name);
  return out;
}

os::OpenOptions writeLocked() {
  os::OpenOptions o;
  o.write = true;
  o.lock = os::LockMode::Write;
  return o;
}

TEST(NewFile, AKillWhileItIsMadeLeavesNothingUnderItsName) {
  const struct {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool emptyAndWhole;  // no bytes: made under its name without unnamed files
  } cases[] = {
      {"with its bytes", [](const std::string& p) { os::createFile(p, "cabecera del diario", "CREA"); }, false},
      {"with its bytes, locked",
       [](const std::string& p) { os::File f = os::createFile(p, "registro del grupo", writeLocked(), "CREA"); },
       false},
      {"opened exclusively",
       [](const std::string& p) {
         os::OpenOptions o = writeLocked();
         o.create = o.exclusive = true;
         os::File f(p, o, "CREA");
       },
       true},
  };
  for (const WayOfMaking& way : kWays)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(way.name) + ", " + c.name);
      testsupport::TempDir dir;
      const std::string path = dir.file("T.vrj.4242_7.tmp");
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        if (way.exfat) os::setFileSystem(new testsupport::LikeExfat);
        os::setUnnamedFilesForTests(way.unnamed);
        os::setCreateGapHookForTests([](const std::string&) { ::raise(SIGKILL); });
        try {
          c.make(path);
        } catch (...) {
        }
        ::_exit(0);
      }
      int status = 0;
      ::waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed while it made the file";
      if (c.emptyAndWhole && !way.unnamed) {
        // An empty file is all there is to it.
        EXPECT_EQ(dir.read("T.vrj.4242_7.tmp"), "");
        continue;
      }
      EXPECT_FALSE(os::exists(path));
      os::ScratchFolder::sweep(dir.path(), os::kWorkFolderPrefix);
      EXPECT_EQ(entriesIn(dir.path()), std::vector<std::string>{}) << "left after the sweep";
    }
}

// Made whole, it is all the folder gets; a name that is taken, by a file
// (empty or not), a link or a folder, is never replaced (OSCODE 80).
TEST(NewFile, MadeWholeAndNeverOverWhatIsThere) {
  for (const WayOfMaking& way : kWays) {
    SCOPED_TRACE(way.name);
    UnnamedFilesFor use(way.unnamed);
    testsupport::LikeExfat exfat;
    std::optional<os::UseFileSystem> onExfat;
    if (way.exfat) onExfat.emplace(exfat);
    os::setUnnamedFilesForTests(way.unnamed);
    testsupport::TempDir dir;
    os::File locked = os::createFile(dir.file("G1_1.vrg"), "registro", writeLocked(), "CREA");
    os::createFile(dir.file("T.vrj.1_2.tmp"), "cabecera", "CREA");
    EXPECT_EQ(dir.read("G1_1.vrg"), "registro");
    EXPECT_EQ(dir.read("T.vrj.1_2.tmp"), "cabecera");
    EXPECT_EQ(entriesIn(dir.path()), (std::vector<std::string>{"G1_1.vrg", "T.vrj.1_2.tmp"}));

    dir.write("LLENO", "del usuario");
    dir.write("VACIO", "");
    ::symlink(dir.file("LLENO").c_str(), dir.file("ENLACE").c_str());
    ::mkdir(dir.file("CARPETA").c_str(), 0755);
    for (const char* name : {"LLENO", "VACIO", "ENLACE", "CARPETA", "G1_1.vrg"}) {
      SCOPED_TRACE(name);
      try {
        os::createFile(dir.file(name), "nuestro", writeLocked(), "CREA");
        ADD_FAILURE() << "made over what was there";
      } catch (const Error& e) {
        EXPECT_EQ(e.OSCODE, 80);
        EXPECT_EQ(e.FUNCSYM, "CREA");
      }
    }
    EXPECT_EQ(dir.read("LLENO"), "del usuario");
    EXPECT_EQ(dir.read("VACIO"), "");
    EXPECT_EQ(dir.read("G1_1.vrg"), "registro");
    EXPECT_TRUE(os::isDirectory(dir.file("CARPETA")));
    locked.close();
    EXPECT_EQ(entriesIn(dir.path()).size(), 6u) << "no work folder left, nor a hidden name";
  }
}

}  // namespace
