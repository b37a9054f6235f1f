// A file replaced whole (a PDF, an export, a settings file, a capture, a
// copy) keeps the permissions of the one it replaces, and its owner and
// group where the process may give them: root always, another account the
// group it belongs to. A user who kept a file private found it readable by
// everyone after the next save, and an administrator's run left the owner a
// file he could no longer write.

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/Path.h"
#include "platform/os/Replacement.h"
#include "platform/os/WholeFile.h"
#include "support/TempDir.h"

namespace {

constexpr uid_t kColleague = 65534, kFileOwner = 4244;
constexpr gid_t kTeamGroup = 4242, kStrangerGroup = 4243;

struct Replacing {
  const char* name;
  // Replaces the file `name` of `folder` with a new one of other bytes.
  std::function<void(const std::string& folder, const std::string& name)> run;
};

const Replacing kReplacings[] = {
    {"replaceWhole (settings, a capture)",
     [](const std::string& folder, const std::string& name) {
       os::replaceWhole(os::join(folder, name), "nuevo", "GRABAR");
     }},
    {"a Replacement (a PDF, an export)",
     [](const std::string& folder, const std::string& name) {
       os::Replacement r(os::join(folder, name), "PDF");
       const std::string written = r.scratchFile("parcial");
       std::ofstream(written, std::ios::binary) << "nuevo";
       r.commit(written, [](const std::string&) { return true; });
     }},
    {"copyFile (COPIAFICHERO)",
     [](const std::string& folder, const std::string& name) {
       const std::string from = os::join(folder, "origen.txt");
       std::ofstream(from, std::ios::binary) << "nuevo";
       ::chmod(from.c_str(), 0644);
       ASSERT_TRUE(os::copyFile(from, os::join(folder, name)));
     }},
};

struct stat statNow(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(OwnerAndMode, EachWayOfReplacingAFileKeepsItsPermissions) {
  for (const Replacing& way : kReplacings) {
    for (const mode_t mode : {0600, 0640, 0604, 0444, 0660}) {
      SCOPED_TRACE(std::string(way.name) + " over " + std::to_string(mode));
      testsupport::TempDir dir;
      const std::string file = dir.write("salida.pdf", "viejo");
      ASSERT_EQ(::chmod(file.c_str(), mode), 0);
      const ino_t before = statNow(file).st_ino;
      way.run(dir.path(), "salida.pdf");
      const struct stat after = statNow(file);
      EXPECT_NE(after.st_ino, before) << "not replaced";
      EXPECT_EQ(contentOf(file), "nuevo");
      EXPECT_EQ(after.st_mode & 07777, mode);
    }
  }
}

TEST(OwnerAndMode, RootGivesTheNewFileTheOldOnesOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another account";
  for (const Replacing& way : kReplacings) {
    SCOPED_TRACE(way.name);
    testsupport::TempDir dir;
    const std::string file = dir.write("salida.pdf", "viejo");
    ASSERT_EQ(::chown(file.c_str(), kColleague, kTeamGroup), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    way.run(dir.path(), "salida.pdf");
    const struct stat after = statNow(file);
    EXPECT_EQ(contentOf(file), "nuevo");
    EXPECT_EQ(after.st_uid, kColleague);
    EXPECT_EQ(after.st_gid, kTeamGroup);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
  }
}

// A colleague who writes a folder the group shares: the new file is his,
// but in the group of the old one (he belongs to it) with its permissions;
// a group he is not in stays his own, and a set-group-id bit goes with it.
TEST(OwnerAndMode, AnotherAccountKeepsTheGroupItBelongsTo) {
  if (::geteuid() != 0) GTEST_SKIP() << "a second account is made by dropping root";
  testsupport::TempDir dir;
  ASSERT_EQ(::chown(dir.path().c_str(), 0, kTeamGroup), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0770), 0);
  struct Case {
    const char* name;
    gid_t group;
    mode_t mode;
    gid_t groupAfter;
    mode_t modeAfter;
  };
  const Case cases[] = {{"compartido.txt", kTeamGroup, 0660, kTeamGroup, 0660},
                        {"ajeno.txt", kStrangerGroup, 02664, kColleague, 0664}};
  for (const Replacing& way : kReplacings) {
    SCOPED_TRACE(way.name);
    for (const Case& c : cases) {
      const std::string file = dir.write(c.name, "viejo");
      ASSERT_EQ(::chown(file.c_str(), kFileOwner, c.group), 0);
      ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Inside the folder: the test's own folders above it are root's.
      const gid_t groups[] = {kTeamGroup};
      if (::chdir(dir.path().c_str()) != 0 || ::setgroups(1, groups) != 0 || ::setgid(kColleague) != 0 ||
          ::setuid(kColleague) != 0)
        ::_exit(125);
      try {
        for (const Case& c : cases) way.run(".", c.name);
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(::testing::Test::HasFailure() ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other account's run: " << status;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const struct stat after = statNow(dir.file(c.name));
      EXPECT_EQ(contentOf(dir.file(c.name)), "nuevo");
      EXPECT_EQ(after.st_uid, kColleague);
      EXPECT_EQ(after.st_gid, c.groupAfter);
      EXPECT_EQ(after.st_mode & 07777, c.modeAfter);
    }
  }
}

}  // namespace
