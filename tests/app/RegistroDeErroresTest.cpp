// The error log in the program's folder, which another account (nobody)
// owns while root runs the program: something else than a file put at
// bin/error.log (a link to a file only root may write, a second name of
// one, a FIFO, a folder) takes no line and is left as it is, and the
// program neither waits nor fails; the account's own log takes the line.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/Entorno.h"
#include "support/OtherAccount.h"
#include "support/TempDir.h"

// Named: the unity build joins this file with the others of the folder.
namespace registrodeerrores {

using testsupport::OtherAccount;

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(RegistroDeErrores, OnlyAPlainFileAtItsNameTakesTheLine) {
  if (const std::string cause = testsupport::otherAccountSkipCause(); !cause.empty()) GTEST_SKIP() << cause;
  testsupport::TempDir base;
  OtherAccount account(base.path(), {"error.log"});
  const std::string bin = account.folder(), log = bin + "/error.log";
  const std::string deRoot = base.path() + "/carpeta-de-root/secreto.txt";
  const struct {
    const char* caso;
    std::function<void()> planta;
  } casos[] = {
      {"a link to root's file", [&] { ASSERT_EQ(::symlink(deRoot.c_str(), log.c_str()), 0); }},
      {"a second name of root's file", [&] { ASSERT_EQ(::link(deRoot.c_str(), log.c_str()), 0); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(log.c_str(), 0666), 0); }},
      {"a folder", [&] { ASSERT_EQ(::mkdir(log.c_str(), 0755), 0); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ::unlink(log.c_str());
    ::rmdir(log.c_str());
    c.planta();
    struct stat antes {};
    ASSERT_EQ(::lstat(log.c_str(), &antes), 0);
    anotaError(bin, "un error");
    EXPECT_EQ(account.harm(), std::vector<std::string>{});
    struct stat despues {};
    ASSERT_EQ(::lstat(log.c_str(), &despues), 0);
    EXPECT_EQ(despues.st_ino, antes.st_ino);
    EXPECT_EQ(despues.st_mode, antes.st_mode);
  }
  ::unlink(log.c_str());
  ::rmdir(log.c_str());
  std::ofstream(log, std::ios::binary) << "antes\r\n";
  OtherAccount::giveAway(log, 0644);
  anotaError(bin, "un error");
  const std::string texto = contentOf(log);
  EXPECT_EQ(texto.substr(0, 7), "antes\r\n");
  EXPECT_NE(texto.find(" Error: un error\r\n"), std::string::npos) << texto;
}

}  // namespace registrodeerrores
