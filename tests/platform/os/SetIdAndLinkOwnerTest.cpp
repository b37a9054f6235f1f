// Nothing the program writes is set-id, and a link at an output's name is
// replaced without being followed and gives the new file nothing of what
// it leads to. An account that owns the folder where root writes a PDF put
// there a link to a set-uid program of root's: the new output took that
// program's owner and mode (root:root 4755) with bytes of the run's, and
// a replaced file of the account's own kept its set-uid bit under new
// bytes. The old file's other permission bits, owner and group are kept.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/OutputBatch.h"
#include "platform/os/Path.h"
#include "platform/os/Replacement.h"
#include "platform/os/WholeFile.h"
#include "platform/runtime/Error.h"
#include "support/AsAccount.h"
#include "support/FailAtCall.h"
#include "support/TempDir.h"
#include "support/UmaskFor.h"

namespace set_id_and_link_owner {
namespace {

constexpr uid_t kOwner = 65534;
constexpr gid_t kOwnerGroup = 65534;

struct Way {
  const char* name;
  bool givesTheLinksOwner;  // copyFile's owner is the file layer's, not this one's
  // Puts a file of the bytes "nuevo" at `path`.
  std::function<void(const std::string& path)> run;
};

const Way kWays[] = {
    {"replaceWhole (settings, a capture)", true,
     [](const std::string& path) { os::replaceWhole(path, "nuevo", "GRABAR"); }},
    {"a Replacement (a PDF)", true,
     [](const std::string& path) {
       os::Replacement r(path, "PDF");
       const std::string written = r.scratchFile("parcial");
       std::ofstream(written, std::ios::binary) << "nuevo";
       r.commit(written);
     }},
    {"a run of outputs (informe --pdf --txt)", true,
     [](const std::string& path) {
       os::OutputBatch batch;
       auto r = std::make_unique<os::Replacement>(path, "EXPORTAR");
       const std::string written = r->scratchFile("parcial");
       std::ofstream(written, std::ios::binary) << "nuevo";
       batch.add(std::move(r), written);
       batch.commit();
     }},
    {"copyFile (COPIAFICHERO)", false,
     [](const std::string& path) {
       const std::string from = os::parentDir(path) + "origen.txt";
       std::ofstream(from, std::ios::binary) << "nuevo";
       ASSERT_TRUE(os::copyFile(from, path));
     }},
};

using testsupport::octal;

struct stat lstatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Root's side of a folder the account owns: "ajena" (the account's, 0755),
// where the outputs go, and "de-root" (root's, 0700) holding a set-uid
// program of root's.
class OwnersFolder {
 public:
  OwnersFolder() {
    ::chmod(base_.path().c_str(), 0711);
    EXPECT_EQ(::mkdir(folder().c_str(), 0755), 0);
    EXPECT_EQ(::chown(folder().c_str(), kOwner, kOwnerGroup), 0);
    EXPECT_EQ(::mkdir(base_.file("de-root").c_str(), 0700), 0);
    std::ofstream(program(), std::ios::binary) << "#!/bin/sh\nid\n";
    EXPECT_EQ(::chmod(program().c_str(), 04755), 0);
  }
  std::string folder() const { return base_.file("ajena"); }
  std::string file(const std::string& name) const { return folder() + "/" + name; }
  std::string program() const { return base_.file("de-root/programa"); }
  // The account's link at `name` to root's program.
  void plantLink(const std::string& name) const {
    ASSERT_EQ(::symlink(program().c_str(), file(name).c_str()), 0);
    ASSERT_EQ(::lchown(file(name).c_str(), kOwner, kOwnerGroup), 0);
  }
  void expectTheProgramUntouched() const {
    const struct stat st = lstatOf(program());
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_nlink, 1u) << "root's program got a second name";
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, 0u);
    EXPECT_EQ(octal(st.st_mode), "4755");
    EXPECT_EQ(bytesOf(program()), "#!/bin/sh\nid\n");
  }

 private:
  testsupport::TempDir base_;
};

// The account's file in each mode, replaced by root each way: the set-id
// and sticky bits go, the rest stays, and so do its owner and group.
TEST(SetIdAndLinkOwner, AReplacedFileLosesItsSetIdBitsAndKeepsTheRest) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another account";
  struct Case {
    mode_t old, after;
  };
  const Case cases[] = {{04755, 0755}, {02755, 0755}, {01755, 0755}, {06750, 0750}, {07777, 0777}, {0600, 0600}};
  for (const Way& way : kWays) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(way.name) + " over " + octal(c.old));
      OwnersFolder owners;
      const std::string path = owners.file("salida.pdf");
      std::ofstream(path, std::ios::binary) << "viejo";
      ASSERT_EQ(::chown(path.c_str(), kOwner, kOwnerGroup), 0);
      ASSERT_EQ(::chmod(path.c_str(), c.old), 0);
      way.run(path);
      const struct stat st = lstatOf(path);
      EXPECT_EQ(bytesOf(path), "nuevo");
      EXPECT_EQ(octal(st.st_mode), octal(c.after));
      EXPECT_EQ(st.st_uid, kOwner);
      EXPECT_EQ(st.st_gid, kOwnerGroup);
    }
  }
}

// The account's link at the output's name, to root's set-uid program: the
// link is replaced, the program is not touched, and the new file is the
// link's owner's, in the mode of a new file, which that account then
// writes as its own output.
TEST(SetIdAndLinkOwner, ALinkAtTheNameGivesTheNewFileItsOwnOwnerAndNothingOfItsTarget) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another account";
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    OwnersFolder owners;
    owners.plantLink("salida.pdf");
    const std::string path = owners.file("salida.pdf");
    way.run(path);
    owners.expectTheProgramUntouched();
    const struct stat st = lstatOf(path);
    ASSERT_TRUE(S_ISREG(st.st_mode)) << "the link is still there";
    EXPECT_EQ(bytesOf(path), "nuevo");
    EXPECT_EQ(octal(st.st_mode), octal(newFileMode()));
    if (!way.givesTheLinksOwner) continue;
    EXPECT_EQ(st.st_uid, kOwner);
    EXPECT_EQ(st.st_gid, kOwnerGroup);
    const std::string wrote = testsupport::answerAs(testsupport::nobodyAccount(), owners.folder(), [] {
      const int fd = ::open("salida.pdf", O_WRONLY | O_TRUNC | O_NOFOLLOW);
      const bool ok = fd >= 0 && ::write(fd, "suyo", 4) == 4;
      if (fd >= 0) ::close(fd);
      return std::string(ok ? "ok" : "refused");
    });
    EXPECT_EQ(wrote, "ok") << "the account cannot write its own output";
  }
}

// A run of outputs that fails after it put one over such a link (the
// disk failing at the next output's rename) puts the link back as it was:
// a run that ends in an error changed none of its outputs.
TEST(SetIdAndLinkOwner, ARunThatFailsPutsTheLinkBack) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a link to another account";
  OwnersFolder owners;
  owners.plantLink("salida.pdf");
  std::ofstream(owners.file("b.txt"), std::ios::binary) << "viejo";
  testsupport::FailAtCall calls;
  {
    os::UseFileSystem use(calls);
    os::OutputBatch batch;
    for (const char* name : {"salida.pdf", "b.txt"}) {
      auto r = std::make_unique<os::Replacement>(owners.file(name), "EXPORTAR");
      const std::string written = r->scratchFile("parcial");
      std::ofstream(written, std::ios::binary) << "nuevo";
      batch.add(std::move(r), written);
    }
    calls.arm(testsupport::FailAtCall::Call::Rename, 2, EIO);
    try {
      batch.commit();
      ADD_FAILURE() << "the disk's failure went unsaid";
    } catch (const Error& e) {
      EXPECT_EQ(e.FILENAME, owners.file("b.txt"));
    }
    EXPECT_TRUE(calls.fired());
    EXPECT_TRUE(batch.leftNew().empty());
  }
  const struct stat st = lstatOf(owners.file("salida.pdf"));
  ASSERT_TRUE(S_ISLNK(st.st_mode)) << "the link was not put back";
  EXPECT_EQ(st.st_uid, kOwner);
  char target[512] = {};
  ASSERT_GT(::readlink(owners.file("salida.pdf").c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(std::string(target), owners.program());
  owners.expectTheProgramUntouched();
  EXPECT_EQ(bytesOf(owners.file("b.txt")), "viejo");
}

}  // namespace
}  // namespace set_id_and_link_owner
