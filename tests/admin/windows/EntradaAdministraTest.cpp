// The entry password as administra asks it, in a process of its own (this
// test program started again with --hijo-entrada): the company opened by
// APPSTART, a table of the registry open, four wrong passwords typed; the
// run must end with status 1 and no open marker left in the company folder.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <iostream>

#include "admin/windows/VPassword.h"
#include "app/Aplicacion.h"
#include "core/Globals.h"
#include "core/ParGen.h"
#include "core/Servidores.h"
#include "platform/gui/testing/Modal.h"
#include "platform/os/Path.h"
#include "support/ParametrosPrueba.h"
#include "support/TempDir.h"
#include "support/producto/ProductoPrueba.h"

namespace fs = std::filesystem;

namespace {

// Only the direct entries of the folder count, and the extension must be exactly ".g". A folder
// that does not exist makes directory_iterator throw, so a wrong path cannot pass as a folder with
// no markers.
bool hayMarcadores(const std::string& carpeta) {
  for (const auto& e : fs::directory_iterator(carpeta))
    if (e.path().extension() == ".g") return true;
  return false;
}

// argv: program --hijo-entrada PRODUCT_FOLDER COMPANY_FOLDER TRIES
int hijo(int argc, char** argv) {
  if (argc < 5) return 2;
  const std::string empresa = argv[3];
  const int intentos = std::atoi(argv[4]);
  OpcionesInicio o;
  o.carpetaTrabajo = os::join(argv[2], "bin");
  o.programa = "administra";
  o.empresa = "1";
  o.maximizada = false;
  int estado = 0;
  bool marcadorAbierto = false;
  // The dialog runs inside ENTRADAADMINISTRACION, so its keystrokes have to be prepared before
  // APPSTART. The answer to each message box is armed before Return is pressed, because the box
  // opens during that key press. The loop also stops once the dialog hides, so no key goes to a
  // closed window.
  gui::testing::SyncModal modal({[intentos](QDialog* d) {
    auto* p = static_cast<VPASSWORD*>(d);
    for (int i = 0; i < intentos && p->isVisible(); ++i) {
      gui::testing::answerNextBox(QMessageBox::Ok);
      p->PASSWORD()->clear();
      QTest::keyClicks(p->PASSWORD(), "mala");
      QTest::keyClick(p->PASSWORD(), Qt::Key_Return);
    }
  }});
  // A count of 1 hands over just the program name and keeps --hijo-entrada and its arguments out
  // of APPSTART.
  int qtArgc = 1;
  const int r = APPSTART(qtArgc, argv, o, [&](std::function<void()>) -> std::unique_ptr<QWidget> {
    GSERVIDORES->N(12);
    // Noted while the company is open. Without it, a run that never wrote a marker would also
    // satisfy the parent's check that none is left.
    marcadorAbierto = hayMarcadores(empresa);
    // As administra's host does.
    if (!ENTRADAADMINISTRACION(nullptr)) {
      estado = 1;
      return nullptr;
    }
    return nullptr;
  });
  // Each failure has its own status: 2 for missing arguments, 3 for no marker seen, 127 for a
  // failed exec. None of them can be taken for the 1 that the tests expect.
  if (!marcadorAbierto) return 3;
  return std::max(r, estado);
}

}  // namespace

int hijoEntradaAdministra(int argc, char** argv) { return hijo(argc, argv); }

namespace {

int lanzaHijo(const std::string& producto, const std::string& empresa, int intentos) {
  const std::string yo = fs::read_symlink("/proc/self/exe").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const std::string n = std::to_string(intentos);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl(yo.c_str(), yo.c_str(), "--hijo-entrada", producto.c_str(), empresa.c_str(), n.c_str(),
          static_cast<char*>(nullptr));
    // _exit leaves the forked copy without running the exit handlers or flushing the buffers it
    // shares with the test program.
    _exit(127);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  // A child killed by a signal gives 128 plus its number, so a segmentation fault (11) reads as
  // 139 and not as an ordinary status.
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

class EntradaAdministraTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  std::string producto = dir.path() + "/VRK";
  std::string empresa;
  void SetUp() override {
    empresa = testsupport::escribeProducto(producto, {1, {}});
    // The stored password is "Buena", so the "mala" typed by the child is wrong at every try.
    testsupport::escribeRegistros(os::join(producto, "Comun/Pargen.dbf"), {{"PASS", "Buena", false}});
  }
};

TEST_F(EntradaAdministraTest, TheFourthWrongPasswordEndsTheRunWithStatusOneAndNoMarkerLeft) {
  EXPECT_EQ(lanzaHijo(producto, empresa, 4), 1);
  EXPECT_FALSE(hayMarcadores(empresa));
}

TEST_F(EntradaAdministraTest, CancellingTheEntryEndsTheRunWithStatusOneToo) {
  // Two tries end the typing loop by its count, before the fourth wrong password that the other
  // test needs.
  EXPECT_EQ(lanzaHijo(producto, empresa, 2), 1);
  EXPECT_FALSE(hayMarcadores(empresa));
}

}  // namespace
