// Work folders among files that are not the program's: named and marked as
// their owner's, locked while it lives, and swept only when name, marker and
// a free lock all say so. The leftovers are made by real processes killed
// mid-job; the user's look-alikes beside them must come through byte for
// byte.

#include <gmock/gmock.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Error.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "support/KilledAt.h"
#include "support/LikeExfat.h"
#include "support/AsAccount.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefijo = ".trasvase-obra";

std::string lee(const std::string& fichero) {
  std::ifstream f(fichero, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Every entry under `raiz`, links not followed: a file's bytes, a link's
// target, "<carpeta>" for a folder.
std::map<std::string, std::string> foto(const std::string& raiz) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(raiz); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), raiz).string();
    if (it->is_symlink()) out[rel] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_directory()) out[rel] = "<carpeta>";
    else out[rel] = lee(it->path().string());
  }
  return out;
}

// The entries of `raiz` itself.
std::vector<std::string> nombres(const std::string& raiz) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(raiz)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// A child that makes a work folder in `carpeta`, writes a file in it and
// tells its path; then it is killed, or, when `espera`, it waits for the
// pipe to close before it is killed.
struct Hijo {
  pid_t pid = -1;
  std::string ruta;
  int continua = -1;

  static Hijo lanza(const std::string& carpeta, bool espera) {
    int ida[2], vuelta[2];
    EXPECT_EQ(::pipe(ida), 0);
    EXPECT_EQ(::pipe(vuelta), 0);
    Hijo h;
    h.pid = ::fork();
    if (h.pid == 0) {
      ::close(ida[0]);
      ::close(vuelta[1]);
      os::ScratchFolder obra(carpeta, kPrefijo, "PRUEBA");
      std::ofstream(obra.shownPath() + "listado.pdf.part") << "%PDF-1.4 a medias";
      (void)!::write(ida[1], obra.shownPath().data(), obra.shownPath().size());
      ::close(ida[1]);
      char c;
      if (espera) (void)!::read(vuelta[0], &c, 1);
      ::raise(SIGKILL);
    }
    ::close(ida[1]);
    ::close(vuelta[0]);
    char buf[1024] = {};
    const ssize_t n = ::read(ida[0], buf, sizeof buf - 1);
    ::close(ida[0]);
    if (n > 0) h.ruta.assign(buf, static_cast<std::size_t>(n));
    if (espera) {
      h.continua = vuelta[1];
    } else {
      h.espera();
      ::close(vuelta[1]);
    }
    return h;
  }
  void mata() {
    ::close(continua);
    espera();
  }
  void espera() {
    int estado = 0;
    ::waitpid(pid, &estado, 0);
  }
};

TEST(ScratchFolderTest, AWorkFolderIsNamedAndMarkedAsItsOwnersAndGoesWhole) {
  testsupport::TempDir dir;
  std::string ruta;
  {
    os::ScratchFolder obra(dir.path(), kPrefijo, "PRUEBA");
    ruta = obra.shownPath();
    const std::string nombre = os::fileName(ruta.substr(0, ruta.size() - 1));
    EXPECT_TRUE(std::regex_match(nombre, std::regex("\\.trasvase-obra\\." + std::to_string(::getpid()) + "\\.[0-9a-z]{8}")))
        << nombre;
    EXPECT_EQ(lee(ruta + os::ScratchFolder::markerName()),
              "Trasvase: carpeta de trabajo\n" + nombre + "\n" + std::to_string(::getpid()) + "\n");
    // Locked: even this process's second description cannot take it.
    try {
      os::File otra(ruta + os::ScratchFolder::markerName(), os::OpenOptions{true, os::LockMode::Write});
      ADD_FAILURE() << "the marker is not locked";
    } catch (const Error& e) {
      EXPECT_EQ(e.OSCODE, OS_SHARING);
    }
    fs::create_directory(ruta + "sub");
    std::ofstream(ruta + "sub/T_1.dbf") << "tabla";
    EXPECT_NE(os::ScratchFolder(dir.path(), kPrefijo, "PRUEBA").shownPath(), ruta) << "each has its own";
  }
  EXPECT_FALSE(fs::exists(ruta));
  EXPECT_THAT(nombres(dir.path()), ::testing::IsEmpty());
}

TEST(ScratchFolderTest, AFolderThatCannotBeMadeSaysWhere) {
  testsupport::TempDir dir;
  try {
    os::ScratchFolder obra(dir.file("no/existe"), kPrefijo, "PRUEBA");
    ADD_FAILURE() << "made in a missing folder";
  } catch (const Error& e) {
    EXPECT_EQ(e.OSCODE, OS_PATHNOTFOUND);
    EXPECT_EQ(e.FUNCSYM, "PRUEBA");
    EXPECT_EQ(os::parentDir(e.FILENAME), dir.file("no/existe") + "/");
  }
}

// What killed jobs left goes; what a live owner holds stays, in this
// process or another; and nothing of the user's is touched, whatever its
// name looks like: folders of our prefix without a marker or with another
// text in it, names near ours, a file or a link named as ours, a folder of
// another prefix.
TEST(ScratchFolderTest, ASweepRemovesOnlyWhatEndedOwnersLeft) {
  testsupport::TempDir dir;
  const std::string d = dir.path();
  const Hijo matado = Hijo::lanza(d, false);
  Hijo vivo = Hijo::lanza(d, true);
  ASSERT_TRUE(fs::is_directory(matado.ruta)) << matado.ruta;
  ASSERT_TRUE(fs::is_directory(vivo.ruta)) << vivo.ruta;
  const std::string nombreMatado = os::fileName(matado.ruta.substr(0, matado.ruta.size() - 1));
  const std::string marcaMatado = lee(matado.ruta + os::ScratchFolder::markerName());

  // The user's files, some looking like ours.
  auto carpeta = [&](const std::string& nombre, const std::string& marca = {}) {
    fs::create_directory(os::join(d, nombre));
    std::ofstream(os::join(d, nombre + "/enero.txt")) << "ventas de " << nombre;
    if (!marca.empty()) std::ofstream(os::join(d, nombre + "/trasvase.propietario"), std::ios::binary) << marca;
  };
  carpeta(".trasvase-obra.4242.abcdefgh");                                // no marker
  carpeta(".trasvase-obra.4243.abcdefgh", "hola\n");                      // a marker of other text
  carpeta(".trasvase-obra.4244.abcdefgh", marcaMatado);                   // the text of another folder
  carpeta(".TRASVASE-OBRA.4245.abcdefgh", "Trasvase: carpeta de trabajo\n.TRASVASE-OBRA.4245.abcdefgh\n4245\n");
  carpeta(".trasvase-obra.4246.abcdefghi", "Trasvase: carpeta de trabajo\n.trasvase-obra.4246.abcdefghi\n4246\n");
  carpeta(".trasvase-obra.4247.ABCDEFGH", "Trasvase: carpeta de trabajo\n.trasvase-obra.4247.ABCDEFGH\n4247\n");
  carpeta("trasvase-informe.4248.abcdefgh", "Trasvase: carpeta de trabajo\ntrasvase-informe.4248.abcdefgh\n4248\n");
  carpeta("propia", "Trasvase: carpeta de trabajo\n.trasvase-obra.4249.abcdefgh\n4249\n");
  fs::create_directory_symlink(os::join(d, "propia"), os::join(d, ".trasvase-obra.4249.abcdefgh"));
  std::ofstream(os::join(d, ".trasvase-obra.4250.abcdefgh")) << "un fichero";
  std::ofstream(os::join(d, "factura.pdf.part")) << "%PDF-1.4 descarga a medias";
  os::ScratchFolder propia(d, kPrefijo, "PRUEBA");

  auto antes = foto(d);
  EXPECT_EQ(os::ScratchFolder::sweep(d, kPrefijo), 1);
  EXPECT_FALSE(fs::exists(matado.ruta));
  for (auto it = antes.begin(); it != antes.end();)
    it = it->first.rfind(nombreMatado, 0) == 0 ? antes.erase(it) : std::next(it);
  EXPECT_EQ(foto(d), antes);
  EXPECT_TRUE(fs::is_directory(vivo.ruta));
  EXPECT_TRUE(fs::is_directory(propia.shownPath()));

  // Its owner gone, the other process's folder goes too.
  vivo.mata();
  EXPECT_EQ(os::ScratchFolder::sweep(d, kPrefijo), 1);
  EXPECT_FALSE(fs::exists(vivo.ruta));
  EXPECT_TRUE(fs::is_directory(propia.shownPath()));
}

// A folder its owner could not dispose of is let go as it is, its lock
// freed, for the next sweep; a sweep may dispose of what it takes its own
// way (the desktop trash), and counts only what went.
TEST(ScratchFolderTest, AnAbandonedFolderWaitsForASweepThatDisposesOfItAsAsked) {
  testsupport::TempDir dir;
  const std::string d = dir.path();
  std::string ruta;
  {
    os::ScratchFolder obra(d, kPrefijo, "PRUEBA");
    ruta = obra.shownPath().substr(0, obra.shownPath().size() - 1);
    std::ofstream(ruta + "/datos.dbf") << "datos";
    obra.abandon();
    EXPECT_FALSE(obra.isOpen());
  }
  ASSERT_TRUE(fs::exists(ruta + "/datos.dbf"));
  std::vector<std::string> dadas;
  EXPECT_EQ(os::ScratchFolder::sweep(d, kPrefijo, [&](const std::string& c) {
              dadas.push_back(c);
              return false;  // it could not go
            }),
            0);
  EXPECT_THAT(dadas, ::testing::ElementsAre(ruta));
  EXPECT_TRUE(fs::exists(ruta + "/datos.dbf"));
  EXPECT_EQ(os::ScratchFolder::sweep(d, kPrefijo, [&](const std::string& c) {
              fs::rename(c, dir.file("papelera"));
              return true;
            }),
            1);
  EXPECT_EQ(lee(dir.file("papelera/datos.dbf")), "datos");
  EXPECT_THAT(nombres(d), ::testing::ElementsAre("papelera"));
}

// A work folder as company creation leaves one: files, and a folder of
// files in it.
std::string llenaObra(os::ScratchFolder& obra) {
  const std::string ruta = obra.shownPath();
  std::ofstream(ruta + "T_1.DBF") << "filas del informe";
  std::ofstream(ruta + "T_1.FPT") << "memos";
  fs::create_directory(ruta + "VRK003.nueva");
  std::ofstream(ruta + "VRK003.nueva/Cuentas.dbf") << "cuentas";
  std::ofstream(ruta + "VRK003.nueva/Diario.dbf") << "diario";
  return ruta.substr(0, ruta.size() - 1);
}

// Killed at any step of its removal, by its owner or by the sweep of a later
// run, a work folder is left with its marker, or empty: the next sweep
// takes it whole either way, and the user's folder of the same naming that
// holds a file of theirs stays.
TEST(ScratchFolderTest, ARemovalKilledAtAnyStepLeavesWhatTheNextSweepRemoves) {
  constexpr int kFiles = 5;  // four files and the marker
  for (const bool bySweep : {false, true}) {
    for (int nth = 1; nth <= kFiles; ++nth) {
      SCOPED_TRACE(std::string(bySweep ? "a sweep" : "its owner") + " killed at removal " + std::to_string(nth));
      testsupport::TempDir dir;
      const std::string d = dir.path();
      fs::create_directory(os::join(d, ".trasvase-obra.4242.abcdefgh"));
      std::ofstream(os::join(d, ".trasvase-obra.4242.abcdefgh/enero.txt")) << "del usuario";
      int tubo[2];
      ASSERT_EQ(::pipe(tubo), 0);
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(tubo[0]);
        os::ScratchFolder obra(d, kPrefijo, "PRUEBA");
        const std::string ruta = llenaObra(obra);
        (void)!::write(tubo[1], ruta.data(), ruta.size());
        ::close(tubo[1]);
        testsupport::KilledAt muere(testsupport::KilledAt::Step::Remove, nth);
        if (bySweep) {
          obra.abandon();  // its owner gone
          os::setFileSystem(&muere);
          os::ScratchFolder::sweep(d, kPrefijo);
        } else {
          os::setFileSystem(&muere);
          obra.remove();
        }
        ::_exit(0);
      }
      ::close(tubo[1]);
      char buf[1024] = {};
      const ssize_t n = ::read(tubo[0], buf, sizeof buf - 1);
      ::close(tubo[0]);
      int estado = 0;
      ::waitpid(pid, &estado, 0);
      ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "not killed where planned";
      ASSERT_GT(n, 0);
      const std::string ruta(buf, static_cast<std::size_t>(n));
      ASSERT_TRUE(fs::exists(ruta));
      EXPECT_TRUE(fs::exists(os::join(ruta, os::ScratchFolder::markerName()))) << "the marker went before the rest";
      EXPECT_EQ(os::ScratchFolder::sweep(d, kPrefijo), 1);
      EXPECT_THAT(nombres(d), ::testing::ElementsAre(".trasvase-obra.4242.abcdefgh"));
      EXPECT_EQ(lee(os::join(d, ".trasvase-obra.4242.abcdefgh/enero.txt")), "del usuario");
    }
  }
}

// What only a killed owner leaves: its folder still empty (killed before its
// marker was made, or after the marker went in a removal), or holding just
// a marker whose text stops short. A sweep takes those, and nothing like
// them that holds anything else or another text.
TEST(ScratchFolderTest, ASweepTakesTheFoldersOfOwnersKilledBeforeTheirMarkerWasWhole) {
  testsupport::TempDir dir;
  const std::string d = dir.path();
  const std::string texto = "Trasvase: carpeta de trabajo\n.trasvase-obra.4243.abcdefgh\n4243\n";
  auto carpeta = [&](const std::string& nombre, const std::string* marca, const char* otro = nullptr) {
    fs::create_directory(os::join(d, nombre));
    if (marca) std::ofstream(os::join(d, nombre + "/trasvase.propietario"), std::ios::binary) << *marca;
    if (otro) std::ofstream(os::join(d, nombre + "/" + otro)) << "del usuario";
  };
  const std::string vacia, corta = texto.substr(0, 48), otra = "Trasvase: carpeta de otra cosa\n";
  const std::string cortaPropia = "Trasvase: carpeta de trabajo\n.trasvase-obra.4244.abc";
  carpeta(".trasvase-obra.4242.abcdefgh", nullptr);                  // empty
  carpeta(".trasvase-obra.4243.abcdefgh", &vacia);                   // an empty marker
  carpeta(".trasvase-obra.4244.abcdefgh", &cortaPropia);             // a marker cut short
  carpeta(".trasvase-obra.4245.abcdefgh", &vacia, "enero.txt");      // with a file of the user's
  carpeta(".trasvase-obra.4246.abcdefgh", &otra);                    // another text
  carpeta(".trasvase-obra.4247.abcdefgh", &corta);                   // the start of another's text
  carpeta(".trasvase-obra.4248.abcdefgh", nullptr, "enero.txt");     // no marker, a file
  carpeta(".otra-cosa.4249.abcdefgh", nullptr);                      // another naming
  EXPECT_EQ(os::ScratchFolder::sweep(d, kPrefijo), 3);
  EXPECT_THAT(nombres(d), ::testing::ElementsAre(".otra-cosa.4249.abcdefgh", ".trasvase-obra.4245.abcdefgh",
                                                 ".trasvase-obra.4246.abcdefgh", ".trasvase-obra.4247.abcdefgh",
                                                 ".trasvase-obra.4248.abcdefgh"));
}

// Where a new file cannot be locked before it has a name (exFAT, FAT), a
// sweep may come in between the marker's making and its lock. Whatever it
// does then, the owner ends up with a folder whose marker is under its name
// and locked, and nothing of the first try is left.
TEST(ScratchFolderTest, ASweepBeforeTheMarkersLockLeavesTheOwnerAFolderItCanProve) {
  for (const bool stick : {false, true}) {
    SCOPED_TRACE(stick ? "like exFAT" : "no unnamed files");
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::LikeExfat> exfat;
    if (stick) exfat = std::make_unique<testsupport::LikeExfat>();
    else os::setUnnamedFilesForTests(false);
    std::unique_ptr<os::UseFileSystem> use;
    if (exfat) use = std::make_unique<os::UseFileSystem>(*exfat);
    bool swept = false;
    os::setLockGapHookForTests([&](const std::string& path) {
      if (swept || os::shownPath(path).find("/.trasvase-obra.") == std::string::npos) return;
      swept = true;
      os::ScratchFolder::sweep(dir.path(), kPrefijo);
    });
    {
      os::ScratchFolder obra(dir.path(), kPrefijo, "PRUEBA");
      os::setLockGapHookForTests(nullptr);
      EXPECT_TRUE(swept);
      const std::string marca = obra.shownPath() + os::ScratchFolder::markerName();
      ASSERT_TRUE(fs::is_regular_file(marca));
      EXPECT_THAT(lee(marca), ::testing::StartsWith("Trasvase: carpeta de trabajo\n"));
      try {
        os::File otra(marca, os::OpenOptions{true, os::LockMode::Write});
        ADD_FAILURE() << "the marker is not locked";
      } catch (const Error& e) {
        EXPECT_EQ(e.OSCODE, OS_SHARING);
      }
      EXPECT_EQ(os::ScratchFolder::sweep(dir.path(), kPrefijo), 0);
      EXPECT_EQ(nombres(dir.path()), std::vector<std::string>{fs::path(obra.shownPath()).parent_path().filename()});
    }
    EXPECT_TRUE(nombres(dir.path()).empty());
    use.reset();
    exfat.reset();
    os::setUnnamedFilesForTests(true);
  }
}

// A folder holding nothing but a marker still being made: a killed owner's
// when its lock is free and its text is the start of its own.
TEST(ScratchFolderTest, ASweepTakesAFolderWhoseMarkerNeverTookItsName) {
  testsupport::TempDir dir;
  const std::string d = dir.path();
  const std::string texto = "Trasvase: carpeta de trabajo\n.trasvase-obra.4243.abcdefgh\n4243\n";
  auto carpeta = [&](const std::string& nombre, const std::string& marca, const char* otro = nullptr) {
    fs::create_directory(os::join(d, nombre));
    std::ofstream(os::join(d, nombre + "/trasvase.propietario.nuevo"), std::ios::binary) << marca;
    if (otro) std::ofstream(os::join(d, nombre + "/" + otro)) << "del usuario";
  };
  carpeta(".trasvase-obra.4242.abcdefgh", "");                                    // made, not yet written
  carpeta(".trasvase-obra.4243.abcdefgh", texto);                                 // whole, not yet renamed
  carpeta(".trasvase-obra.4244.abcdefgh", "Trasvase: carpeta de trabajo\n.tra");  // cut short
  carpeta(".trasvase-obra.4245.abcdefgh", "", "enero.txt");                       // with a file of the user's
  carpeta(".trasvase-obra.4246.abcdefgh", "del usuario");                         // another text
  carpeta(".trasvase-obra.4247.abcdefgh", texto);                                 // another folder's text
  {
    // Held: its owner lives.
    carpeta(".trasvase-obra.4248.abcdefgh", "");
    os::File viva(os::join(d, ".trasvase-obra.4248.abcdefgh/trasvase.propietario.nuevo"),
                  os::OpenOptions{true, os::LockMode::Write});
    EXPECT_EQ(os::ScratchFolder::sweep(d, kPrefijo), 3);
  }
  EXPECT_THAT(nombres(d), ::testing::ElementsAre(".trasvase-obra.4245.abcdefgh", ".trasvase-obra.4246.abcdefgh",
                                                 ".trasvase-obra.4247.abcdefgh", ".trasvase-obra.4248.abcdefgh"));
}

// A work folder whose listing fails while it is emptied (a disk that
// fails; here a folder its account may not read) is no empty folder: its
// marker stays, its lock goes, and the next sweep, once the folder reads
// again, proves it ended and finishes it. The folder itself and one inside
// it, in turn. Run as an account that the permissions bind (root reads
// anything).
TEST(ScratchFolderTest, AFolderThatCannotBeListedKeepsItsMarkerForTheNextSweep) {
  for (const bool dentro : {false, true}) {
    SCOPED_TRACE(dentro ? "a folder inside it" : "the work folder");
    testsupport::TempDir dir;
    const auto caso = [dentro] {
      os::ScratchFolder obra(".", kPrefijo, "PRUEBA");
      const std::string nombre = obra.name();
      std::ofstream(obra.path() + "T_1.DBF") << "tabla";
      std::string cerrada = nombre;
      if (dentro) {
        cerrada = nombre + "/sub";
        fs::create_directory(cerrada);
        std::ofstream(cerrada + "/x.dbf") << "x";
      }
      ::chmod(cerrada.c_str(), 0300);
      obra.remove();
      struct stat st {};
      const std::string marca = nombre + "/" + os::ScratchFolder::markerName();
      std::string out = ::lstat(marca.c_str(), &st) == 0 ? "marca" : "sin marca";
      ::chmod(cerrada.c_str(), 0700);
      out += " " + std::to_string(os::ScratchFolder::sweep(".", kPrefijo));
      out += fs::exists(nombre) ? " queda" : " barrida";
      return out;
    };
    std::string dicho;
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
      dicho = testsupport::answerAs(testsupport::nobodyAccount(), dir.path(), caso);
    } else {
      const std::string antes = os::currentDir();
      ASSERT_EQ(::chdir(dir.path().c_str()), 0);
      dicho = caso();
      ASSERT_EQ(::chdir(antes.c_str()), 0);
    }
    EXPECT_EQ(dicho, "marca 1 barrida");
    EXPECT_THAT(nombres(dir.path()), ::testing::IsEmpty());
  }
}

}  // namespace
