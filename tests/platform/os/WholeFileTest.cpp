// A file replaced whole: killed at any instant, the writer leaves the old
// bytes or the new ones under the name and nothing beside them that the
// next replacement does not take; the user's look-alikes stay; a failure
// names the user's file and changes nothing.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

#include "platform/os/File.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/Path.h"
#include "platform/os/WholeFile.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Error.h"
#include "support/KilledAt.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Every entry under `raiz`: a file's bytes, "<carpeta>" for a folder.
std::map<std::string, std::string> fotoEntera(const std::string& raiz) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(raiz); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), raiz).string();
    if (it->is_directory()) {
      out[rel] = "<carpeta>";
    } else {
      std::ifstream f(it->path(), std::ios::binary);
      out[rel] = std::string(std::istreambuf_iterator<char>(f), {});
    }
  }
  return out;
}

TEST(WholeFileTest, AKillAtAnyStepLeavesAWholeFileAndTheNextReplacementTakesTheRest) {
  testsupport::TempDir dir;
  const std::string fichero = dir.file("ajustes.dat");
  // The user's: a file of the name a scratch file once had, and a folder
  // of the work folders' naming without their marker.
  dir.write("T_1.dat", "del usuario");
  fs::create_directories(dir.file(".trasvase-obra.1.abcdefgh"));
  dir.write(".trasvase-obra.1.abcdefgh/nota", "suya");
  std::map<std::string, std::string> esperada = fotoEntera(dir.path());
  esperada["ajustes.dat"] = "otro";
  int matados = 0;
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 200) << "the replacement never ended";
    dir.write("ajustes.dat", "viejo");
    testsupport::KilledAt muerte(testsupport::KilledAt::Step::Any, n);
    if (!testsupport::killedIn(muerte, [&] { os::replaceWhole(fichero, "nuevo", "GRABAR"); })) break;
    ++matados;
    const std::string queda = dir.read("ajustes.dat");
    EXPECT_TRUE(queda == "viejo" || queda == "nuevo") << "killed at step " << n << ": " << queda;
    os::replaceWhole(fichero, "otro", "GRABAR");
    EXPECT_EQ(fotoEntera(dir.path()), esperada) << "killed at step " << n;
  }
  EXPECT_GT(matados, 5);
}

// Refuses every new file in `carpeta`, as a folder the user may not write.
class SinCrear final : public os::FileSystem {
 public:
  explicit SinCrear(std::string carpeta) : carpeta_(std::move(carpeta)) {}
  std::unique_ptr<os::FileBackend> open(const std::string& path, const os::OpenOptions& o, int& err) override {
    // By where the path leads: the job's own files go through the work
    // folder it holds.
    if (o.create && os::shownPath(path).starts_with(carpeta_) && !os::exists(path)) {
      err = EACCES;
      return nullptr;
    }
    return os::osFileSystem().open(path, o, err);
  }

 private:
  std::string carpeta_;
};

TEST(WholeFileTest, AFailureNamesTheUsersFileAndLeavesEverythingAsItWas) {
  struct Caso {
    const char* nombre;
    const char* fichero;  // as the caller spells it
    int gencode, oscode;
    std::function<std::unique_ptr<os::FileSystem>(testsupport::TempDir&)> prepara;
  };
  const Caso casos[] = {
      {"a folder that takes no new file", "ajustes.dat", EG_OPEN, 5,
       [](testsupport::TempDir& d) { return std::make_unique<SinCrear>(d.path()); }},
      {"a missing folder", "falta/ajustes.dat", EG_OPEN, 3, [](testsupport::TempDir&) { return nullptr; }},
      {"a folder under the name", "carpeta.dat", EG_WRITE, 5,
       [](testsupport::TempDir& d) {
         fs::create_directories(d.file("carpeta.dat"));
         d.write("carpeta.dat/dentro", "x");
         return nullptr;
       }},
      {"a full disk", "AJUSTES.DAT", EG_WRITE, 112,
       [](testsupport::TempDir&) {
         auto faulty = std::make_unique<os::FaultyFileSystem>();
         faulty->fail(os::FaultyFileSystem::Op::Write, 1, ENOSPC, "ajustes.dat");
         return faulty;
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    testsupport::TempDir dir;
    dir.write("ajustes.dat", "viejo");
    const std::unique_ptr<os::FileSystem> sistema = c.prepara(dir);
    const auto antes = fotoEntera(dir.path());
    std::optional<os::UseFileSystem> usa;
    if (sistema) usa.emplace(*sistema);
    try {
      os::replaceWhole(dir.file(c.fichero), "nuevo", "GRABAR");
      ADD_FAILURE() << "replaced";
    } catch (const Error& e) {
      EXPECT_EQ(e.GENCODE, c.gencode);
      EXPECT_EQ(e.OSCODE, c.oscode);
      EXPECT_EQ(e.FILENAME, dir.file(c.fichero));
      EXPECT_FALSE(e.DESCRIPTION.empty());
    }
    usa.reset();
    EXPECT_EQ(fotoEntera(dir.path()), antes);
  }
}

}  // namespace
