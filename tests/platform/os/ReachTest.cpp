// The file layer reaches every path through the folders it holds and the
// rule of links: a folder renamed aside mid-job and replaced by a link
// leaves the job in the folder it held; a link planted by another account
// leads nowhere that account could not go; the last name is never
// followed; nothing that is no file is opened, so nothing blocks; and none
// of it needs /proc.

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/os/File.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/Path.h"
#include "platform/os/Replacement.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Error.h"
#include "support/OtherAccount.h"
#include "support/TempDir.h"

// Named: the unity build joins this file with the others of the folder.
namespace reachtest {

using testsupport::asOtherAccount;
using testsupport::kOtherAccount;
using testsupport::kOtherGroup;

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  ::chmod(path.c_str(), mode);
}

int osCodeOfOpen(const std::string& path, bool write) {
  os::OpenOptions o;
  o.write = write;
  try {
    os::File f(path, o);
    return 0;
  } catch (const Error& e) {
    return e.OSCODE;
  }
}

// Root's folder of secrets, closed to everyone else, and beside it the
// account's folder where the job runs.
class Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string cause = testsupport::otherAccountSkipCause(); !cause.empty()) GTEST_SKIP() << cause;
    ::chmod(dir.path().c_str(), 0711);
    roots = dir.file("de-root");
    ::mkdir(roots.c_str(), 0700);
    put(roots + "/K.dbf", "solo de root\n", 0600);
    put(roots + "/secreto.txt", "clave\n", 0600);
    // The account's folder, and in it the one the job works in, which the
    // account may rename.
    const std::string around = dir.file("ajena");
    ::mkdir(around.c_str(), 0755);
    testsupport::OtherAccount::giveAway(around, 0755);
    theirs = around + "/X";
    ::mkdir(theirs.c_str(), 0755);
    testsupport::OtherAccount::giveAway(theirs, 0755);
  }
  void expectRootsUntouched() {
    EXPECT_EQ(contentOf(roots + "/K.dbf"), "solo de root\n");
    EXPECT_EQ(contentOf(roots + "/secreto.txt"), "clave\n");
    struct stat st {};
    ASSERT_EQ(::stat((roots + "/K.dbf").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(os::entryNames(roots).size(), 2u) << "something was put in root's folder";
  }
  // As the account: its folder renamed aside, and under its name a link
  // to root's folder.
  void swapTheirFolder() {
    ASSERT_EQ(asOtherAccount([&] {
                if (::rename(theirs.c_str(), (theirs + ".aparte").c_str()) != 0) return errno;
                return ::symlink(roots.c_str(), theirs.c_str()) == 0 ? 0 : errno;
              }),
              0);
  }
  testsupport::TempDir dir;
  std::string roots, theirs;
};

TEST_F(Folders, AFolderRenamedAsideMidJobLeavesTheJobInTheFolderItHeld) {
  put(theirs + "/K.dbf", "de la otra cuenta\n");
  os::OpenOptions rw;
  rw.write = true;
  rw.lock = os::LockMode::Write;
  os::File table(theirs + "/K.dbf", rw);  // the job is in the folder from here on
  swapTheirFolder();
  // Every step of a job by the folder's name, as a unit takes them.
  os::File made = os::createFile(theirs + "/K.vrj", "diario", rw, "CREATE");
  EXPECT_TRUE(os::exists(theirs + "/K.vrj"));
  EXPECT_TRUE(os::linkFile(theirs + "/K.vrj", theirs + "/K.vrk"));
  EXPECT_TRUE(os::renamePath(theirs + "/K.vrk", theirs + "/K.cdx"));
  EXPECT_TRUE(os::removeFile(theirs + "/K.cdx"));
  EXPECT_TRUE(os::syncFolder(theirs));
  {
    os::ScratchFolder work(theirs, os::kWorkFolderPrefix, "TEST");
    os::File inside = os::createFile(work.path() + "nuevo", "nuevo", rw, "CREATE");
    struct stat st {};
    EXPECT_EQ(os::lstatOf(work.path() + "nuevo", st), 0);
  }
  expectRootsUntouched();
  EXPECT_EQ(contentOf(theirs + ".aparte/K.vrj"), "diario");
  EXPECT_FALSE(os::exists(roots + "/K.vrj"));
}

struct LinkCase {
  const char* name;
  bool theirLink;       // the link is the account's (else root's)
  bool toRootsFolder;   // it leads to root's folder (else to the account's)
  bool followed;
};

class LinkRule : public Folders, public ::testing::WithParamInterface<LinkCase> {};

// A link along a path is followed when root owns it, or when what it leads
// to is its owner's own.
TEST_P(LinkRule, ALinkAlongThePathLeadsOnlyWhereItsOwnerMayGo) {
  const LinkCase& c = GetParam();
  const std::string theirsInside = theirs + "/dentro";
  ASSERT_EQ(asOtherAccount([&] {
              if (::mkdir(theirsInside.c_str(), 0755) != 0) return errno;
              std::ofstream(theirsInside + "/K.dbf") << "de la otra cuenta\n";
              return 0;
            }),
            0);
  const std::string link = theirs + "/atajo";
  const std::string target = c.toRootsFolder ? roots : theirsInside;
  if (c.theirLink)
    ASSERT_EQ(asOtherAccount([&] { return ::symlink(target.c_str(), link.c_str()) == 0 ? 0 : errno; }), 0);
  else
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  const int code = osCodeOfOpen(link + "/K.dbf", true);
  if (c.followed) {
    EXPECT_EQ(code, 0);
  } else {
    EXPECT_EQ(code, OS_FOREIGNLINK);
    EXPECT_FALSE(os::exists(link + "/K.dbf"));
    EXPECT_FALSE(os::removeFile(link + "/K.dbf"));
    EXPECT_FALSE(os::renamePath(link + "/secreto.txt", theirs + "/robado.txt"));
    try {
      os::createFile(link + "/nuevo.dbf", "x", "CREATE");
      ADD_FAILURE() << "a file was made through the link";
    } catch (const Error& e) {
      EXPECT_EQ(e.OSCODE, OS_FOREIGNLINK);
    }
    const std::string cause = os::failureCause(OS_FOREIGNLINK, link + "/K.dbf");
    EXPECT_NE(cause.find("atajo es un enlace de la cuenta"), std::string::npos) << cause;
  }
  expectRootsUntouched();
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkRule,
                         ::testing::Values(LinkCase{"TheirsToRoots", true, true, false},
                                           LinkCase{"TheirsToTheirs", true, false, true},
                                           LinkCase{"RootsToTheirs", false, false, true},
                                           LinkCase{"RootsToRoots", false, true, true}),
                         [](const ::testing::TestParamInfo<LinkCase>& i) { return std::string(i.param.name); });

// What stands at the last name is acted on as itself: a link is never
// followed, and what is no file is never opened to block the job.
TEST_F(Folders, TheLastNameIsNeverFollowedNorOpenedWhenItIsNoFile) {
  const std::string own = theirs + "/propio.dbf", planted = theirs + "/K.dbf";
  ASSERT_EQ(::symlink((roots + "/K.dbf").c_str(), own.c_str()), 0);
  ASSERT_EQ(asOtherAccount([&] { return ::symlink((roots + "/K.dbf").c_str(), planted.c_str()) == 0 ? 0 : errno; }),
            0);
  EXPECT_EQ(osCodeOfOpen(own, true), OS_LINK);
  EXPECT_EQ(osCodeOfOpen(planted, false), OS_FOREIGNLINK);
  // Replaced and removed as the link it is.
  put(theirs + "/nuevo", "nuevo");
  EXPECT_TRUE(os::renamePath(theirs + "/nuevo", own));
  EXPECT_TRUE(os::removeFile(planted));
  expectRootsUntouched();

  const std::string fifo = theirs + "/K.vrj", folder = theirs + "/K.cdx", socket = theirs + "/K.fpt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(socket.size(), sizeof addr.sun_path);
  socket.copy(addr.sun_path, socket.size());
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // In a child with an alarm: an open that waits would hang the suite.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(5);
    const bool ok = osCodeOfOpen(fifo, false) == OS_NOTREGULAR && osCodeOfOpen(fifo, true) == OS_NOTREGULAR &&
                    osCodeOfOpen(socket, false) == OS_NOTREGULAR && osCodeOfOpen(folder, false) == OS_ACCESSDENIED &&
                    !os::copyFile(fifo, theirs + "/copia");
    ::_exit(ok ? 0 : 1);
  }
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  ::close(s);
  EXPECT_TRUE(WIFEXITED(st)) << "an open waited on what is no file (signal " << WTERMSIG(st) << ")";
  EXPECT_EQ(WEXITSTATUS(st), 0);
  EXPECT_NE(os::failureCause(OS_NOTREGULAR, fifo).find("FIFO"), std::string::npos);
}

// The program's own rename of a folder it holds moves its spelling with
// it: the old name is free for a new folder.
TEST(HeldSpelling, FollowsTheProgramsOwnRenameOfTheFolder) {
  testsupport::TempDir dir;
  const std::string a = dir.file("A"), b = dir.file("B");
  ASSERT_EQ(::mkdir(a.c_str(), 0755), 0);
  put(a + "/f", "uno");
  os::File held(a + "/f", os::OpenOptions{});
  ASSERT_TRUE(os::renamePath(a, b));
  EXPECT_TRUE(os::exists(b + "/f"));
  ASSERT_TRUE(os::makeDir(a));
  put(a + "/g", "dos");
  EXPECT_TRUE(os::exists(a + "/g"));
  EXPECT_FALSE(os::exists(a + "/f"));
  EXPECT_FALSE(os::exists(b + "/g"));
}

// Without /proc (a mount namespace of its own with an empty /proc): new
// files, kept files, work folders and replacements work as with it, and
// a folder renamed aside still leaves the job where it was.
TEST_F(Folders, NothingNeedsProc) {
  const std::string target = theirs + "/salida.txt";
  put(target, "viejo\n", 0640);
  testsupport::OtherAccount::giveAway(target, 0640);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(20);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
      ::_exit(77);
    if (::access("/proc/self/fd", F_OK) == 0) ::_exit(78);
    int code = 0;
    try {
      os::OpenOptions rw;
      rw.write = true;
      rw.lock = os::LockMode::Write;
      os::File table = os::createFile(theirs + "/K.dbf", "tabla", rw, "CREATE");
      if (contentOf(theirs + "/K.dbf") != "tabla") code = 2;
      os::Replacement r(target, "TEST");
      const std::string written = r.scratchFile("parte");
      os::createFile(written, "nuevo\n", "CREATE");
      r.prepare(written);
      r.place();
      r.release();
      if (contentOf(target) != "nuevo\n") code = 3;
      struct stat st {};
      if (::stat(target.c_str(), &st) != 0 || st.st_uid != kOtherAccount || (st.st_mode & 07777) != 0640) code = 4;
      if (::rename(theirs.c_str(), (theirs + ".aparte").c_str()) != 0 ||
          ::symlink(roots.c_str(), theirs.c_str()) != 0)
        code = 5;
      os::ScratchFolder work(theirs, os::kWorkFolderPrefix, "TEST");
      os::createFile(work.path() + "x", "x", "CREATE");
      if (!os::removeFile(theirs + "/K.dbf")) code = 6;
    } catch (const Error&) {
      code = 10;
    }
    ::_exit(code);
  }
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  ASSERT_TRUE(WIFEXITED(st)) << "signal " << WTERMSIG(st);
  if (WEXITSTATUS(st) == 77) GTEST_SKIP() << "no mount namespace of its own here";
  EXPECT_EQ(WEXITSTATUS(st), 0);
  expectRootsUntouched();
  EXPECT_FALSE(os::exists(theirs + ".aparte/K.dbf"));
  EXPECT_TRUE(os::entryNames(theirs + ".aparte").size() == 1) << "the work folder or a kept file was left";
}

}  // namespace reachtest

namespace reachtest {

// In a folder a group shares, one colleague's link never leads another's
// job into a third colleague's folder, even where the folder's own
// permissions would let it in; a colleague's link to its own folder is
// followed.
TEST(ColleaguesLinks, LeadOnlyToTheirOwnersOwn) {
  if (const std::string cause = testsupport::otherAccountSkipCause(); !cause.empty()) GTEST_SKIP() << cause;
  testsupport::TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  constexpr uid_t kFirst = 4321, kThird = 4322;
  const std::string shared = dir.file("compartida"), third = dir.file("de-otro"), own = dir.file("del-primero");
  for (const auto& [folder, uid] : {std::pair{shared, uid_t{0}}, std::pair{third, kThird}, std::pair{own, kFirst}}) {
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chown(folder.c_str(), uid, uid), 0);
    put(folder + "/K.dbf", "tabla\n", 0666);
    ASSERT_EQ(::chown((folder + "/K.dbf").c_str(), uid, uid), 0);
  }
  for (const auto& [name, target] : {std::pair{"a-otro", third}, std::pair{"a-suya", own}}) {
    const std::string link = shared + "/" + name;
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), kFirst, kFirst), 0);
  }
  // The job runs as a second colleague (nobody).
  const int code = asOtherAccount([&] {
    if (osCodeOfOpen(shared + "/a-otro/K.dbf", true) != OS_FOREIGNLINK) return 1;
    if (os::removeFile(shared + "/a-otro/K.dbf")) return 2;
    if (osCodeOfOpen(shared + "/a-suya/K.dbf", true) != 0) return 3;
    return 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(contentOf(third + "/K.dbf"), "tabla\n");
}

}  // namespace reachtest
