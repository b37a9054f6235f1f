// A table reached through a link at its name: the file layer follows the
// link (its owner owns what it leads to) and answers where the table's
// files are, by the folder's full name. That name was taken by name after
// the folder had been checked and held, so the account that owns the
// folder, by swapping it for a link to a folder of root's in between (or
// at any time once the job held it), led root's job to root's files. The
// answer must lead where the folder held leads, whatever its name does.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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

namespace followlinkswap {

using testsupport::OtherAccount;

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FollowLinkSwap, LeadsIntoTheFolderHeldNotWhereItsNameLeadsNow) {
  if (const std::string cause = testsupport::otherAccountSkipCause(); !cause.empty()) GTEST_SKIP() << cause;
  testsupport::TempDir dir;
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
  try {
    os::OpenOptions write;
    write.write = true;
    os::File f(followed, write, "OPEN");
    f.writeAt("escrito", 7, 0);
  } catch (const Error& e) {
    // A refusal leaves everything as it was too.
    std::fprintf(stderr, "refused: %s\n", e.fullText().c_str());
  }
  EXPECT_EQ(account.harm(), std::vector<std::string>{}) << "followed: " << followed;
  EXPECT_EQ(contentOf(folder + ".aparte/K.dbf").substr(0, 7), "escrito");
}

}  // namespace followlinkswap
