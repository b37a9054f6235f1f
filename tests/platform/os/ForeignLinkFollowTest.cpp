// A table reached through a link at its name: the file layer follows the
// link where its owner owns what it leads to, and answers where the
// table's files are, by their folder's full name. The account that owns
// the folder where root runs a job plants such a link, and:
//  - swaps the folder the link leads to for a link to a folder of root's
//    once the job has checked and held it: the full name, taken by name
//    after the check, led root's job into root's folder;
//  - makes it lead to no file yet, in root's folder: nothing was checked,
//    and root's job made its table there.
// The answer must lead where the folder held leads, and only where the
// link's owner could have put the file itself.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/os/File.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "support/OtherAccount.h"
#include "support/TempDir.h"

namespace foreignlinkfollow {

using testsupport::OtherAccount;

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ForeignLinkFollow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string cause = testsupport::otherAccountSkipCause(); !cause.empty()) GTEST_SKIP() << cause;
  }
  // Writes `bytes` at the start of the file `path` leads to, through the
  // file layer, made where `create`; a refusal changes nothing either.
  static void write(const std::string& path, bool create) {
    try {
      os::OpenOptions o;
      o.write = true;
      o.create = create;
      os::File f(path, o, "OPEN");
      f.writeAt("escrito", 7, 0);
    } catch (const Error& e) {
      std::fprintf(stderr, "refused: %s\n", e.fullText().c_str());
    }
  }
  testsupport::TempDir dir;
};

TEST_F(ForeignLinkFollow, LeadsIntoTheFolderHeldNotWhereItsNameLeadsNow) {
  OtherAccount account(dir.path(), {"K.dbf"});
  const std::string folder = account.file("Y"), table = account.file("K.dbf");
  const std::string roots = dir.path() + "/carpeta-de-root";  // OtherAccount's folder of root's
  // The account's table in its folder Y, and a link of its own to it.
  ASSERT_EQ(testsupport::asOtherAccount([&] {
              if (::mkdir(folder.c_str(), 0755) != 0) return errno;
              std::ofstream(folder + "/K.dbf", std::ios::binary) << "de la otra cuenta\n";
              return ::symlink((folder + "/K.dbf").c_str(), table.c_str()) == 0 ? 0 : errno;
            }),
            0);
  int err = 0;
  const os::HeldFolder held = os::HeldFolder::open(folder, err);
  ASSERT_TRUE(held.isOpen()) << err;
  // Then Y goes aside, and a link to root's folder takes its name.
  ASSERT_EQ(testsupport::asOtherAccount([&] {
              if (::rename(folder.c_str(), (folder + ".aparte").c_str()) != 0) return errno;
              return ::symlink(roots.c_str(), folder.c_str()) == 0 ? 0 : errno;
            }),
            0);

  const std::string followed = os::followLink(table);
  write(followed, false);
  EXPECT_EQ(account.harm(), std::vector<std::string>{}) << "followed: " << followed;
  EXPECT_EQ(contentOf(folder + ".aparte/K.dbf").substr(0, 7), "escrito");
}

TEST_F(ForeignLinkFollow, ToNoFileYetOnlyIntoItsOwnersFolder) {
  OtherAccount account(dir.path(), {"K.dbf"});
  const std::string roots = dir.path() + "/carpeta-de-root";
  const std::string own = account.file("Y");
  // To a name in root's folder, and to a name in a folder of its own.
  ASSERT_EQ(testsupport::asOtherAccount([&] {
              if (::mkdir(own.c_str(), 0755) != 0) return errno;
              if (::symlink((roots + "/NUEVO.dbf").c_str(), account.file("K.dbf").c_str()) != 0) return errno;
              return ::symlink((own + "/NUEVO.dbf").c_str(), account.file("P.dbf").c_str()) == 0 ? 0 : errno;
            }),
            0);

  const std::string followed = os::followLink(account.file("K.dbf"));
  write(followed, true);
  EXPECT_EQ(account.harm(), std::vector<std::string>{}) << "followed: " << followed;
  EXPECT_EQ(os::followLink(account.file("P.dbf")), std::filesystem::canonical(own).string() + "/NUEVO.dbf");
}

}  // namespace foreignlinkfollow
