// A refusal names what refuses. In a folder a group shares (2775), a
// colleague's output over a file another member keeps to himself (600,
// 604, 640) was told "no hay permiso para escribir en la carpeta", a
// folder he may write; the file is named now, and the folder only where
// the folder itself refuses him.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/os/FailureCause.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/WholeFile.h"
#include "platform/runtime/Error.h"
#include "support/AsAccount.h"
#include "support/TempDir.h"

namespace deniedcause {

constexpr uid_t kFileOwner = 4244;
constexpr gid_t kTeamGroup = 4242;

// The file `name` of `dir`, another member's, with `mode`.
void othersFile(const testsupport::TempDir& dir, const std::string& name, mode_t mode) {
  const std::string path = dir.write(name, "viejo");
  ASSERT_EQ(::chown(path.c_str(), kFileOwner, kTeamGroup), 0);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

void folder(const testsupport::TempDir& dir, const std::string& name, gid_t group, mode_t mode) {
  ASSERT_EQ(::mkdir(dir.file(name).c_str(), 0700), 0);
  ASSERT_EQ(::chown(dir.file(name).c_str(), 0, group), 0);
  ASSERT_EQ(::chmod(dir.file(name).c_str(), mode), 0);
}

// The cause told of the first refusal of `path`: the file opened to be
// written (as a table's files are taken), then replaced whole (a PDF, an
// export); "" when neither is refused.
std::string causeFor(const std::string& path) {
  try {
    os::OpenOptions o;
    o.write = true;
    o.lock = os::LockMode::Write;
    os::File f(path, o, "EXPORTAR");
    f.close();
    os::replaceWhole(path, "nuevo", "PDF");
    return "";
  } catch (const Error& e) {
    return os::failureCause(e.OSCODE, path);
  }
}

TEST(DeniedCause, TheFileIsNamedWhereTheFolderLetsTheAccountIn) {
  if (::geteuid() != 0) GTEST_SKIP() << "a second account is made by dropping root";
  testsupport::TempDir dir;
  ASSERT_EQ(::chown(dir.path().c_str(), 0, kTeamGroup), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 02775), 0);
  folder(dir, "ajena", 0, 0755);    // not his to write
  folder(dir, "cerrada", 0, 0700);  // not his to reach into
  folder(dir, "comun", 0, 01777);   // each replaces only his own files
  const struct {
    const char* name;
    mode_t mode;
    std::string cause;
  } cases[] = {
      {"s600.pdf", 0600, "no hay permiso para escribir en el fichero"},
      {"s604.txt", 0604, "no hay permiso para escribir en el fichero"},
      {"s640.dbf", 0640, "no hay permiso para escribir en el fichero"},
      {"s620.txt", 0620, "no hay permiso para leer el fichero"},
      {"s664.pdf", 0664, ""},
      {"ajena/s600.pdf", 0600, "no hay permiso para escribir en la carpeta ajena/"},
      {"ajena/s666.pdf", 0666, "no hay permiso para escribir en la carpeta ajena/"},
      {"cerrada/s666.pdf", 0666, "no hay permiso para escribir en la carpeta cerrada/"},
      {"comun/s666.pdf", 0666, "el fichero es de otro usuario, y la carpeta solo deja sustituirlo a su dueño"},
  };
  for (const auto& c : cases) othersFile(dir, c.name, c.mode);
  const std::string told = testsupport::asColleague(dir.path(), kTeamGroup, [&] {
    std::string out;
    for (const auto& c : cases) out += causeFor(c.name) + "\n";
    // A file that is not there leaves only its folder to name; a bare
    // name's is the working folder.
    return out + os::failureCause(OS_ACCESSDENIED, "ajena/nuevo.pdf") + "\n" +
           os::failureCause(OS_ACCESSDENIED, "nuevo.pdf") + "\n";
  });
  std::string expected;
  for (const auto& c : cases) expected += c.cause + "\n";
  EXPECT_EQ(told, expected + "no hay permiso para escribir en la carpeta ajena/\n" +
                      "no hay permiso para escribir en la carpeta " + os::withSlash(dir.path()) + "\n");
}

}  // namespace deniedcause
