// The desktop trash is the running account's own. Root run with another
// account's HOME (as "sudo -E" leaves it) put its files in a trash that
// account made and could lead anywhere; a link at the trash's own folders
// took them elsewhere; and the copy of an old output sent there was read
// again by the output's name, which that account could have led to a file
// only root may read.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gui/QtPresenter.h"
#include "platform/os/File.h"
#include "platform/os/Replacement.h"
#include "platform/os/Trash.h"
#include "platform/ui/ProgressWindow.h"
#include "support/OtherAccount.h"
#include "support/TempDir.h"

// Named: the unity build joins this file with the others of the folder.
namespace papeleradelacuenta {

using testsupport::OtherAccount;

class Presentador : public gui::QtPresenter {
 public:
  ui::WarningAnswer warningDialog(ui::Window*, const std::string&) override { return {}; }
  std::unique_ptr<ui::ProgressWindow> openProgress(ui::Window*) override { return nullptr; }
};

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every name below `folder`, folders included; empty when it is missing.
std::vector<std::string> below(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    out.push_back(it->path().string());
  return out;
}

// The environment a test sets, put back as it was.
class Entorno {
 public:
  Entorno() {
    for (const char* n : {"HOME", "XDG_DATA_HOME"})
      if (const char* v = std::getenv(n)) antes_.emplace_back(n, v);
  }
  ~Entorno() {
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    for (const auto& [n, v] : antes_) ::setenv(n.c_str(), v.c_str(), 1);
    os::setAccountHomeForTests("");
  }
  Entorno(const Entorno&) = delete;
  Entorno& operator=(const Entorno&) = delete;

 private:
  std::vector<std::pair<std::string, std::string>> antes_;
};

class PapeleraDeLaCuenta : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string cause = testsupport::otherAccountSkipCause(); !cause.empty()) GTEST_SKIP() << cause;
    // The account database's home for root, on the files' own volume.
    ASSERT_EQ(::mkdir(casaPropia().c_str(), 0700), 0);
    os::setAccountHomeForTests(casaPropia());
  }
  std::string casaPropia() const { return dir.file("root"); }
  std::string papeleraPropia() const { return casaPropia() + "/.local/share/Trash"; }

  testsupport::TempDir dir;
  Entorno entorno;
};

// HOME, and the data folder, named in another account's home: neither is
// written; the file goes to the trash of the account that runs.
TEST_F(PapeleraDeLaCuenta, AnotherAccountsHomeIsNotTheTrashs) {
  OtherAccount account(dir.path(), {"x"});
  const std::string suya = account.file("casa");
  ASSERT_EQ(::mkdir(suya.c_str(), 0755), 0);
  OtherAccount::giveAway(suya, 0755);
  const struct {
    const char* caso;
    const char* xdg;  // below the other account's home; null: unset
  } casos[] = {{"HOME only", nullptr}, {"HOME and XDG_DATA_HOME", "/.local/share"}};
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ::setenv("HOME", suya.c_str(), 1);
    if (c.xdg) ::setenv("XDG_DATA_HOME", (suya + c.xdg).c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    const std::string fichero = dir.write("borrame" + std::to_string(++n) + ".txt", "de root");
    Presentador p;
    EXPECT_TRUE(p.moveToTrash(fichero));
    EXPECT_EQ(below(suya), std::vector<std::string>{});
    EXPECT_EQ(contentOf(papeleraPropia() + "/files/borrame" + std::to_string(n) + ".txt"), "de root");
    EXPECT_EQ(account.harm(), std::vector<std::string>{});
  }
}

// A link (or another account's folder) at the trash or at one of its two
// folders: nothing goes there, the file stays where it was, and what the
// link leads to is untouched.
TEST_F(PapeleraDeLaCuenta, ALinkAtTheTrashsOwnFoldersIsNotFollowed) {
  ::unsetenv("HOME");
  ::unsetenv("XDG_DATA_HOME");
  const struct {
    const char* caso;
    std::function<void(const std::string& papelera, const std::string& otra)> planta;
  } casos[] = {
      {"files a link", [](const std::string& t, const std::string& o) {
         std::filesystem::create_directories(t + "/info");
         std::filesystem::create_directory_symlink(o, t + "/files");
       }},
      {"info a link", [](const std::string& t, const std::string& o) {
         std::filesystem::create_directories(t + "/files");
         std::filesystem::create_directory_symlink(o, t + "/info");
       }},
      {"the trash a link", [](const std::string& t, const std::string& o) {
         std::filesystem::create_directories(std::filesystem::path(t).parent_path());
         std::filesystem::create_directory_symlink(o, t);
       }},
      {"files another account's", [](const std::string& t, const std::string&) {
         std::filesystem::create_directories(t + "/files");
         std::filesystem::create_directories(t + "/info");
         OtherAccount::giveAway(t + "/files", 0777);
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    std::filesystem::remove_all(casaPropia() + "/.local");
    const std::string otra = dir.file("otra");
    std::filesystem::remove_all(otra);
    ASSERT_TRUE(std::filesystem::create_directory(otra));
    c.planta(papeleraPropia(), otra);
    const std::string fichero = dir.write("borrame.txt", "de root");
    Presentador p;
    EXPECT_FALSE(p.moveToTrash(fichero));
    EXPECT_FALSE(p.copyToTrash(fichero));
    EXPECT_EQ(contentOf(fichero), "de root");
    EXPECT_EQ(below(otra), std::vector<std::string>{});
  }
}

// A volume of its own (a USB stick), the home elsewhere: an item goes to
// that volume's trash at its top folder, as the desktops look for it, its
// record relative to that folder; a trash there that is a link or another
// account's is not taken, and the item stays.
TEST_F(PapeleraDeLaCuenta, AnItemOnAnotherVolumeGoesToThatVolumesTrash) {
  ::unsetenv("HOME");
  ::unsetenv("XDG_DATA_HOME");
  const std::string volumen = dir.file("volumen");
  ASSERT_EQ(::mkdir(volumen.c_str(), 0755), 0);
  if (::mount("vrk-papelera", volumen.c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "no volume can be mounted here";
  struct Desmonta {
    std::string punto;
    ~Desmonta() { ::umount2(punto.c_str(), MNT_DETACH); }
  } desmonta{volumen};
  const std::string uid = std::to_string(::geteuid());
  const struct {
    const char* caso;
    std::function<void()> prepara;
    const char* papelera;  // below the volume; null: the item stays
  } casos[] = {
      {"nothing there yet", [] {}, ".Trash-0"},
      {"an administrator's shared trash",
       [&] {
         ASSERT_EQ(::mkdir((volumen + "/.Trash").c_str(), 01777), 0);
         ASSERT_EQ(::chmod((volumen + "/.Trash").c_str(), 01777), 0);
       },
       ".Trash/0"},
      {"its trash a link",
       [&] { ASSERT_EQ(::symlink(dir.file("otra").c_str(), (volumen + "/.Trash-" + uid).c_str()), 0); }, nullptr},
      {"its trash another account's",
       [&] {
         ASSERT_EQ(::mkdir((volumen + "/.Trash-" + uid).c_str(), 0700), 0);
         OtherAccount::giveAway(volumen + "/.Trash-" + uid, 0700);
       },
       nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    std::filesystem::remove_all(volumen + "/.Trash");
    std::filesystem::remove_all(volumen + "/.Trash-" + uid);
    std::filesystem::remove_all(dir.file("otra"));
    ASSERT_TRUE(std::filesystem::create_directory(dir.file("otra")));
    std::filesystem::create_directories(volumen + "/dentro");
    const std::string fichero = volumen + "/dentro/borrame.txt";
    std::ofstream(fichero, std::ios::binary) << "en el volumen";
    c.prepara();
    Presentador p;
    EXPECT_EQ(p.moveToTrash(fichero), c.papelera != nullptr);
    EXPECT_EQ(below(dir.file("otra")), std::vector<std::string>{});
    EXPECT_EQ(below(casaPropia()), std::vector<std::string>{}) << "the home trash is on another volume";
    if (!c.papelera) {
      EXPECT_EQ(contentOf(fichero), "en el volumen");
      continue;
    }
    const std::string papelera = volumen + "/" + c.papelera;
    EXPECT_EQ(contentOf(papelera + "/files/borrame.txt"), "en el volumen");
    EXPECT_NE(contentOf(papelera + "/info/borrame.txt.trashinfo").find("\nPath=dentro/borrame.txt\n"),
              std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(papelera.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
  }
}

// The old output is taken by its replacement; then the folder's owner
// sets it aside and puts a link to root's file under its name. The copy
// that goes to the trash is the old output's, from the file taken.
TEST_F(PapeleraDeLaCuenta, TheOldOutputsCopyIsReadFromTheFileTaken) {
  ::unsetenv("HOME");
  ::unsetenv("XDG_DATA_HOME");
  OtherAccount account(dir.path(), {"salida.pdf"});
  const std::string salida = account.file("salida.pdf");
  std::ofstream(salida, std::ios::binary) << "la salida anterior";
  OtherAccount::giveAway(salida, 0644);
  const std::string secreto = dir.path() + "/carpeta-de-root/secreto.txt";
  Presentador p;
  os::Replacement r(salida, "PDF");
  ASSERT_EQ(testsupport::asOtherAccount([&]() -> int {
              if (::rename(salida.c_str(), account.file("apartada").c_str()) != 0) return errno;
              return ::symlink(secreto.c_str(), salida.c_str()) == 0 ? 0 : errno;
            }),
            0);
  const std::string nueva = r.scratchFile("salida.pdf.part");
  os::createFile(nueva, "la salida nueva", "PDF");
  r.commit(nueva, [&p](const std::string& vieja, int fd) { return p.copyHeldToTrash(vieja, fd); });
  EXPECT_EQ(contentOf(salida), "la salida nueva");
  EXPECT_EQ(contentOf(papeleraPropia() + "/files/salida.pdf"), "la salida anterior");
  EXPECT_EQ(account.harm(), std::vector<std::string>{});
}

}  // namespace papeleradelacuenta
