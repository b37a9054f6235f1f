// Root replaces a file in a folder that another account owns, and that
// account swaps the job's work folder the moment it is made: for a link to
// a folder of root's, whose files the job's removal of its folder emptied,
// or for a folder of its own whose entries link to root's files, which the
// job wrote, gave the old file's owner and mode (another's, 0666) and put
// under the output's name. Whatever the job then does, ending well or
// refusing, root's files stay as they were, no link takes the output's
// name, and an output that ended well holds the new bytes.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/Replacement.h"
#include "platform/os/ScratchFolder.h"
#include "platform/os/WholeFile.h"
#include "platform/runtime/Error.h"
#include "support/OtherAccount.h"
#include "support/TempDir.h"

// Named: the unity build joins this file with the others of the folder.
namespace swappedworkfolder {

using testsupport::OtherAccount;
using testsupport::Swap;

constexpr const char* kNuevo = "nuevo contenido\n";
constexpr const char* kViejo = "contenido de la otra cuenta\n";

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Job {
  const char* name;
  const char* output;               // in the account's folder
  bool old;                          // the account's file is there first
  std::vector<std::string> writes;   // the names it writes in its work folder
  // Runs the job onto `target`; true when it ended well (an Error is a
  // refusal as well).
  std::function<bool(const std::string& target, const std::string& base)> run;
};

// A PDF as the PDF device writes one: its partial file made in the
// replacement's work folder through the file layer, then put in place.
bool pdf(const std::string& target, bool old) {
  os::Replacement r(target, "PDF");
  const std::string partial = r.scratchFile("trabajo.pdf.part");
  os::File f(partial, os::OpenOptions{true, os::LockMode::Write, true, true}, "PDF");
  f.writeAt(kNuevo, std::char_traits<char>::length(kNuevo), 0);
  f.sync();
  f.close();
  if (old) r.commit(partial, [](const std::string&) { return true; });
  else r.commitNew(partial);
  return true;
}

const Job kJobs[] = {
    {"APdfOverAPdf", "informe.pdf", true, {"trabajo.pdf.part"},
     [](const std::string& t, const std::string&) { return pdf(t, true); }},
    {"ANewPdf", "informe.pdf", false, {"trabajo.pdf.part"},
     [](const std::string& t, const std::string&) { return pdf(t, false); }},
    {"AFileReplacedWhole", "ajustes.ini", true, {"ajustes.ini"},
     [](const std::string& t, const std::string&) {
       os::replaceWhole(t, kNuevo, "GRABAR");
       return true;
     }},
    {"ACopyOntoAFile", "copia.txt", true, {"copia"},
     [](const std::string& t, const std::string& base) {
       const std::string from = base + "/origen.txt";
       std::ofstream(from, std::ios::binary) << kNuevo;
       return os::copyFile(from, t);
     }},
    {"ANewFileMadeWholeByName", "nuevo.dat", false, {"nuevo"},
     [](const std::string& t, const std::string&) {
       // Where no unnamed file can be made, its bytes go through a work folder.
       struct WithoutUnnamedFiles {
         WithoutUnnamedFiles() { os::setUnnamedFilesForTests(false); }
         ~WithoutUnnamedFiles() { os::setUnnamedFilesForTests(true); }
       } without;
       os::createFile(t, kNuevo, "CREATE");
       return true;
     }},
};

class SwappedWorkFolder : public ::testing::TestWithParam<std::tuple<int, Swap>> {
 protected:
  void SetUp() override {
    if (const std::string cause = testsupport::otherAccountSkipCause(); !cause.empty()) GTEST_SKIP() << cause;
  }
  testsupport::TempDir dir;
};

TEST_P(SwappedWorkFolder, LeavesRootsFilesAsTheyWereAndNoLinkUnderTheOutputsName) {
  const Job& job = kJobs[std::get<0>(GetParam())];
  const Swap how = std::get<1>(GetParam());
  OtherAccount account(dir.path(), job.writes);
  const std::string target = account.file(job.output);
  if (job.old) {
    std::ofstream(target, std::ios::binary) << kViejo;
    OtherAccount::giveAway(target, 0666);
  }
  account.swapWorkFolders(how);
  bool ended = false;
  std::string refusal;
  try {
    ended = job.run(target, dir.path());
  } catch (const Error& e) {
    refusal = e.DESCRIPTION + " (" + e.FILENAME + ")";
  }
  account.stopSwapping();
  EXPECT_GT(account.swaps(), 0) << "the job made no work folder there";
  EXPECT_EQ(account.harm(), std::vector<std::string>{});
  EXPECT_EQ(account.linksAmong({job.output}), std::vector<std::string>{});
  struct stat st {};
  if (ended) {
    EXPECT_EQ(contentOf(target), kNuevo);
    ASSERT_EQ(::lstat(target.c_str(), &st), 0);
    ASSERT_TRUE(S_ISREG(st.st_mode));
    if (job.old) {
      // The old file's owner and mode, given to the new file itself.
      EXPECT_EQ(st.st_uid, testsupport::kOtherAccount);
      EXPECT_EQ(st.st_mode & 07777, 0666u);
    }
  } else if (job.old) {
    EXPECT_EQ(contentOf(target), kViejo) << refusal;
  } else {
    EXPECT_NE(::lstat(target.c_str(), &st), 0) << refusal;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, SwappedWorkFolder,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kJobs))),
                       ::testing::Values(Swap::LinkToRootsFolder, Swap::FolderOfLinks)),
    [](const ::testing::TestParamInfo<std::tuple<int, Swap>>& info) {
      return std::string(kJobs[std::get<0>(info.param)].name) + "_" + testsupport::swapName(std::get<1>(info.param));
    });

// A dead job's work folder (its owner ended, its lock free) that the
// account swapped for a link to root's folder, or for a folder of links
// with a marker that reads as an ended job's: the sweep, or the next job
// there, which sweeps first, changes nothing of root's.
class SweptWorkFolder : public ::testing::TestWithParam<std::tuple<bool, Swap>> {
 protected:
  void SetUp() override {
    if (const std::string cause = testsupport::otherAccountSkipCause(); !cause.empty()) GTEST_SKIP() << cause;
  }
  testsupport::TempDir dir;
};

TEST_P(SweptWorkFolder, ChangesNothingOfRoots) {
  const bool nextJob = std::get<0>(GetParam());
  const Swap how = std::get<1>(GetParam());
  OtherAccount account(dir.path(), {"trabajo.pdf.part", "ajustes.ini"});
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int code = 1;
    try {
      os::ScratchFolder left(account.folder(), os::kWorkFolderPrefix, "PDF");
      std::ofstream(left.path() + "trabajo.pdf.part", std::ios::binary) << "a medias";
      left.abandon();
      code = 0;
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string left;
  for (const os::DirEntry& e : os::listDir(account.folder()))
    if (e.name.rfind(os::kWorkFolderPrefix, 0) == 0) left = account.file(e.name);
  ASSERT_FALSE(left.empty());
  ASSERT_EQ(account.swap(left, how, true), 0);
  const std::string target = account.file("ajustes.ini");
  try {
    if (nextJob) os::replaceWhole(target, kNuevo, "GRABAR");
    else os::ScratchFolder::sweep(account.folder(), os::kWorkFolderPrefix);
  } catch (const Error& e) {
    ADD_FAILURE() << e.DESCRIPTION << " (" << e.FILENAME << ")";
  }
  EXPECT_EQ(account.harm(), std::vector<std::string>{});
  EXPECT_EQ(account.linksAmong({"ajustes.ini"}), std::vector<std::string>{});
  if (nextJob) {
    EXPECT_EQ(contentOf(target), kNuevo);
  }
}

INSTANTIATE_TEST_SUITE_P(
    DeadJob, SweptWorkFolder,
    ::testing::Combine(::testing::Bool(), ::testing::Values(Swap::LinkToRootsFolder, Swap::FolderOfLinks)),
    [](const ::testing::TestParamInfo<std::tuple<bool, Swap>>& info) {
      return std::string(std::get<0>(info.param) ? "TheNextJob" : "TheSweep") + "_" +
             testsupport::swapName(std::get<1>(info.param));
    });

}  // namespace swappedworkfolder
