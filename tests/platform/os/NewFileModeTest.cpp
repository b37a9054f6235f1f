// A new file follows the umask, as other programs' files do: in a folder a
// group shares (umask 002) every file the programs made came out 0644, and
// a colleague could not write a table another one had made. A scratch file
// that never has a name stays its owner's alone, whatever the umask.

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/WholeFile.h"
#include "support/TempDir.h"
#include "support/UmaskFor.h"

namespace newfilemode {

using testsupport::UmaskFor;

// Puts back the way of making files for the tests that follow.
struct UnnamedFilesFor {
  explicit UnnamedFilesFor(bool on) { os::setUnnamedFilesForTests(on); }
  ~UnnamedFilesFor() { os::setUnnamedFilesForTests(true); }
};

mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The mode of the file `file` has open, found among this process's
// descriptors by its identity: a file without a name has no path to stat.
mode_t modeOfOpen(os::File& file) {
  const os::FileStamp s = file.stamp();
  mode_t mode = 0;
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return 0;
  while (const dirent* e = ::readdir(dir)) {
    struct stat st {};
    if (::fstat(std::atoi(e->d_name), &st) == 0 && st.st_ino == s.inode && st.st_dev == s.device)
      mode = st.st_mode & 07777;
  }
  ::closedir(dir);
  return mode;
}

os::OpenOptions writeLocked() {
  os::OpenOptions o;
  o.write = true;
  o.lock = os::LockMode::Write;
  return o;
}

struct Maker {
  const char* name;
  std::function<void(const testsupport::TempDir& dir, const std::string& path)> make;
};

const Maker kMakers[] = {
    {"createFile (a journal)", [](const auto&, const std::string& p) { os::createFile(p, "cabecera", "CREA"); }},
    {"createFile, locked (a group's record)",
     [](const auto&, const std::string& p) { os::File f = os::createFile(p, "registro", writeLocked(), "CREA"); }},
    {"an exclusive open (a new table)",
     [](const auto&, const std::string& p) {
       os::OpenOptions o = writeLocked();
       o.create = o.exclusive = true;
       os::File f(p, o, "CREA");
     }},
    {"an open that creates",
     [](const auto&, const std::string& p) {
       os::OpenOptions o;
       o.write = o.create = true;
       os::File f(p, o, "CREA");
     }},
    {"replaceWhole where no file was (a settings file)",
     [](const auto&, const std::string& p) { os::replaceWhole(p, "ajustes", "GRABAR"); }},
    {"copyFile onto a new name",
     [](const testsupport::TempDir& dir, const std::string& p) {
       const std::string from = dir.write("origen.txt", "copia");
       ::chmod(from.c_str(), 0644);
       ASSERT_TRUE(os::copyFile(from, p));
     }},
};

TEST(NewFileMode, EveryNewFileFollowsTheUmask) {
  for (const mode_t mask : {mode_t{002}, mode_t{022}, mode_t{077}}) {
    UmaskFor umask(mask);
    for (const bool unnamed : {true, false}) {
      UnnamedFilesFor way(unnamed);
      for (const Maker& m : kMakers) {
        SCOPED_TRACE(std::string(m.name) + (unnamed ? "" : ", no unnamed files") + ", umask 0" +
                     std::to_string(mask));
        testsupport::TempDir dir;
        const std::string path = dir.file("nuevo.dat");
        m.make(dir, path);
        EXPECT_EQ(modeOf(path), 0666 & ~mask);
      }
    }
    SCOPED_TRACE("a folder, umask 0" + std::to_string(mask));
    testsupport::TempDir dir;
    ASSERT_TRUE(os::makeDir(dir.file("VRK001")));
    EXPECT_EQ(modeOf(dir.file("VRK001")), 0777 & ~mask);
  }
}

// The sorted runs of an order's rebuild go to a file that never has a name
// in a TMPDIR others share: nobody else has reason to open it.
TEST(NewFileMode, AFileThatNeverHasANameStaysTheOwners) {
  for (const mode_t mask : {mode_t{002}, mode_t{022}, mode_t{0}}) {
    SCOPED_TRACE("umask 0" + std::to_string(mask));
    UmaskFor umask(mask);
    testsupport::TempDir dir;
    os::File f = os::unnamedFile(dir.file("orden.tmp"), writeLocked(), "REINDEX");
    ASSERT_TRUE(f.isOpen());
    EXPECT_EQ(modeOfOpen(f), 0600u);
  }
}

}  // namespace newfilemode
