// Root's company work in a product folder another account (nobody) owns.
// A copy of a company whose folder holds nobody's link to a file only root
// may read: the link is named and nothing is copied through it. The sweep
// of ended creations, where nobody planted a look-alike of an ended work
// folder and, at the instant it is disposed of, puts under its name a
// folder of root's (a company root made there): root's folder stays whole,
// trash or no trash.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "EmpresaPrueba.h"
#include "admin/CarpetaEnObra.h"
#include "admin/EmpresaNueva.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/os/Trash.h"
#include "platform/ui/FolderName.h"
#include "support/OtherAccount.h"
#include "support/TempDir.h"

// Named: the unity build joins this file with the others of the folder.
namespace carpetadeotracuenta {

using ::testing::HasSubstr;
using testadmin::listada;

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class CarpetaDeOtraCuenta : public testadmin::EmpresaPrueba {
 protected:
  void SetUp() override {
    if (const std::string cause = testsupport::otherAccountSkipCause(); !cause.empty()) GTEST_SKIP() << cause;
    testadmin::EmpresaPrueba::SetUp();
    // The product folder is nobody's; root's work goes on in it.
    testsupport::OtherAccount::giveAway(ui::withoutTrailingSeparator(GDIRPROGRAMA), 0755);
  }
  bool crea(std::uint16_t origen, const std::string& nombre, std::uint16_t nuevo) {
    FEMPRESAS lista;
    return CREANUEVAEMPRESA(nullptr, origen, nombre, false, true, lista, true, nuevo, Date{});
  }
};

// Only root may read the file the link leads to: a copy that followed it
// handed its bytes to the new company, where nobody may read them.
TEST_F(CarpetaDeOtraCuenta, ACopyNamesALinkInTheSourceAndCopiesNothingThroughIt) {
  testsupport::TempDir fuera;
  const std::string secreto = fuera.write("secreto.txt", "solo de root\n");
  ASSERT_EQ(::chmod(secreto.c_str(), 0600), 0);
  const std::string enlace = carpeta(1) + "notas.txt";
  ASSERT_EQ(::symlink(secreto.c_str(), enlace.c_str()), 0);
  ASSERT_EQ(::lchown(enlace.c_str(), 65534, 65534), 0);
  GSERVIDORES->CERRAR();
  EXPECT_FALSE(crea(1, "Copia", 2));
  const std::vector<std::string> errores = ui.texts(ui::MessageKind::Error);
  ASSERT_EQ(errores.size(), 1u);
  EXPECT_THAT(errores[0], HasSubstr("notas.txt"));
  EXPECT_THAT(errores[0], HasSubstr("es un enlace simbólico, que el programa no sigue"));
  EXPECT_FALSE(listada(2));
  EXPECT_FALSE(os::exists(carpeta(2)));
  EXPECT_EQ(contentOf(secreto), "solo de root\n");
  struct stat st {};
  ASSERT_EQ(::lstat(enlace.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays";
}

// The sweep's disposal is where nobody swaps: the look-alike renamed
// aside and root's company folder put under its name. A trash that acts
// by name took root's folder; removal by name emptied it.
class PapeleraConCambio : public testadmin::UiConPapelera {
 public:
  std::function<void()> cambia;
  bool papeleraFunciona = true;
  bool moveToTrash(const std::string& path) override {
    if (cambia) std::exchange(cambia, nullptr)();
    return papeleraFunciona && testadmin::UiConPapelera::moveToTrash(path);
  }
  bool moveHeldToTrash(const os::TrashItem& item) override {
    ui::ScriptedUi::moveToTrash(item.shown);
    if (cambia) std::exchange(cambia, nullptr)();
    return papeleraFunciona && os::moveToTrash(item);
  }
};

TEST_F(CarpetaDeOtraCuenta, ASwapWhileAnEndedCreationIsDisposedOfLeavesRootsFolderWhole) {
  // The trash is root's own, on the product's volume.
  testsupport::TempDir datos;
  const char* antesXdg = std::getenv("XDG_DATA_HOME");
  const std::string xdg = antesXdg ? antesXdg : "";
  ::setenv("XDG_DATA_HOME", datos.path().c_str(), 1);
  for (const bool papelera : {true, false}) {
    for (int ronda = 0; ronda < 3; ++ronda) {
      SCOPED_TRACE(std::string(papelera ? "with" : "without") + " a trash, round " + std::to_string(ronda));
      PapeleraConCambio pantalla;
      pantalla.papeleraFunciona = papelera;
      // Root's company folder, made by an earlier run of root's.
      const std::string deRoot = GDIRPROGRAMA + "VRK005";
      ASSERT_EQ(::mkdir(deRoot.c_str(), 0700), 0);
      std::ofstream(deRoot + "/Diario.dbf", std::ios::binary) << "de root";
      struct stat suya {};
      ASSERT_EQ(::stat(deRoot.c_str(), &suya), 0);
      // An ended creation's work folder, as nobody makes one up: a process
      // id no process has, and its marker unlocked.
      const std::string nombre = "VRK007.999999999.abcdefgh";
      const std::string parecida = GDIRPROGRAMA + nombre;
      ASSERT_EQ(testsupport::asOtherAccount([&]() -> int {
                  if (::mkdir(parecida.c_str(), 0755) != 0) return errno;
                  std::ofstream(parecida + "/" + os::ScratchFolder::markerName(), std::ios::binary)
                      << "Trasvase: carpeta de trabajo\n" << nombre << "\n999999999\n";
                  return 0;
                }),
                0);
      const std::string apartada = GDIRPROGRAMA + "apartada." + std::to_string(ronda);
      pantalla.cambia = [&] {
        EXPECT_EQ(testsupport::asOtherAccount([&]() -> int {
                    if (::rename(parecida.c_str(), apartada.c_str()) != 0) return errno;
                    return ::rename(deRoot.c_str(), parecida.c_str()) == 0 ? 0 : errno;
                  }),
                  0);
      };
      barreCarpetasEnObra();
      EXPECT_FALSE(pantalla.cambia) << "the sweep disposed of nothing";
      struct stat ahora {};
      ASSERT_EQ(::stat(parecida.c_str(), &ahora), 0) << "root's folder left its place";
      EXPECT_EQ(ahora.st_ino, suya.st_ino);
      EXPECT_EQ(contentOf(parecida + "/Diario.dbf"), "de root");
      // Put back for the next round.
      ASSERT_EQ(::rename(parecida.c_str(), deRoot.c_str()), 0);
      std::filesystem::remove_all(deRoot);
      std::filesystem::remove_all(apartada);
    }
  }
  if (antesXdg) ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace carpetadeotracuenta
