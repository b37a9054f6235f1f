// The developer command's surroundings: its scratch folders, removed by the
// next run once no live run holds them, and `informe rejilla` on a machine
// without a printer, which asks for a PDF file as the print windows do.

#include <gmock/gmock.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/Globals.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/Path.h"
#include "platform/ui/RecordingPrintDevice.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "printing/CarpetaTemporal.h"
#include "printing/DemostracionRejilla.h"
#include "support/TempDir.h"

using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::IsEmpty;

namespace {

// TMPDIR pointed at a folder of the test while it lives.
class TmpPropio {
 public:
  explicit TmpPropio(const std::string& carpeta) {
    if (const char* t = ::getenv("TMPDIR")) antes_ = t;
    ::setenv("TMPDIR", carpeta.c_str(), 1);
  }
  ~TmpPropio() {
    if (antes_) ::setenv("TMPDIR", antes_->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }

 private:
  std::optional<std::string> antes_;
};

// The run killed mid-way leaves its folder; the next run removes it, and
// nothing else in TMPDIR: a user's "informe-ventas" dated before today,
// folders of the older naming (with or without their lock file), a folder
// of our prefix without our marker. A live run's folder stays.
TEST(CarpetaTemporalInformeTest, TheNextRunRemovesTheFoldersOfKilledRunsOnly) {
  testsupport::TempDir dir;
  TmpPropio tmp(dir.path());
  int tubo[2];
  ASSERT_EQ(::pipe(tubo), 0);
  const pid_t hijo = ::fork();
  ASSERT_GE(hijo, 0);
  if (hijo == 0) {
    CarpetaTemporalInforme c;
    std::ofstream(c.ruta() + "T_1.dbf") << "tabla de trabajo";
    const std::string r = os::shownPath(c.ruta());  // the parent knows it by its name
    (void)!::write(tubo[1], r.data(), r.size());
    ::raise(SIGKILL);
  }
  ::close(tubo[1]);
  char buf[512] = {};
  const ssize_t n = ::read(tubo[0], buf, sizeof buf - 1);
  ::close(tubo[0]);
  int estado = 0;
  ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
  ASSERT_GT(n, 0);
  const std::string muerta(buf, static_cast<std::size_t>(n));
  ASSERT_TRUE(os::isDirectory(muerta));

  // The user's, dated two days back, and the older naming's.
  const std::map<std::string, std::string> delUsuario = {
      {"informe-ventas/enero.txt", "Ventas de enero"},
      {"informe-ab12CD/informe.bloqueo", ""},
      {"informe-ab12CD/T_1.dbf", "de una versión anterior"},
      {"informe-xY9z0q/notas.txt", "sin fichero de bloqueo"},
      {"trasvase-informe.77.abcdefgh/clave.txt", "sin marca"}};
  for (const auto& [nombre, bytes] : delUsuario) {
    std::filesystem::create_directories(std::filesystem::path(dir.file(nombre)).parent_path());
    dir.write(nombre, bytes);
  }
  const auto haceDosDias = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
    if (e.path().string().rfind(muerta, 0) != 0) std::filesystem::last_write_time(e.path(), haceDosDias);

  std::string viva;
  {
    CarpetaTemporalInforme primera;
    viva = primera.ruta();
    CarpetaTemporalInforme segunda;
    EXPECT_FALSE(os::isDirectory(muerta));
    EXPECT_TRUE(os::isDirectory(viva)) << "a live run keeps its folder";
    EXPECT_TRUE(os::isDirectory(segunda.ruta()));
  }
  EXPECT_FALSE(os::isDirectory(viva));
  EXPECT_THAT(os::listDir(dir.path(), "trasvase-informe.*"), ElementsAre(Field(&os::DirEntry::name, "trasvase-informe.77.abcdefgh")));
  for (const auto& [nombre, bytes] : delUsuario) {
    EXPECT_TRUE(std::filesystem::exists(dir.file(nombre))) << nombre;
    EXPECT_EQ(dir.read(nombre), bytes) << nombre;
  }
}

class RejillaTest : public ::testing::Test {
 protected:
  int rejilla(const std::vector<std::string>& args, std::string* mensajes, bool sePuedePreguntar = true) {
    std::ostringstream err;
    const int r = ordenInformeRejilla(
        args, err,
        [this](const std::string& f) {
          pedidos.push_back(f);
          return std::make_unique<ui::RecordingPrintDevice>();
        },
        [] { return std::unique_ptr<ui::PrintDevice>(); }, sePuedePreguntar);
    *mensajes = err.str();
    return r;
  }
  testsupport::TempDir dir;
  TmpPropio tmp{dir.path()};
  ui::ScriptedUi ui;
  std::vector<std::string> pedidos;
};

// Without a printer the page goes to a PDF file asked for, as the README
// says; cancelled, nothing is printed and nothing said.
TEST_F(RejillaTest, WithoutAPrinterAPdfFileIsAsked) {
  GIMPEXPOR = dir.path();
  std::string mensajes;
  ui.answerFile(dir.file("rejilla"));
  EXPECT_EQ(rejilla({}, &mensajes), 0) << mensajes;
  EXPECT_THAT(pedidos, testing::ElementsAre(dir.file("rejilla.pdf")));
  ui.answerFile(std::nullopt);
  EXPECT_EQ(rejilla({}, &mensajes), 1);
  EXPECT_EQ(mensajes, "");
  EXPECT_EQ(pedidos.size(), 1u);
  resetCoreGlobals();
}

// Where no screen shows the file dialog, the page without a printer and
// without --pdf is refused in one sentence instead of waiting for a name
// nobody can give; an empty name is a bad argument, never a question.
TEST_F(RejillaTest, WithoutAScreenNoFileIsAskedFor) {
  std::string mensajes;
  EXPECT_EQ(rejilla({"--filas", "20"}, &mensajes, false), 1);
  EXPECT_EQ(mensajes, std::string(kMensajeRejillaSinPdf) + "\n");
  EXPECT_EQ(rejilla({"--pdf", ""}, &mensajes), 2);
  EXPECT_EQ(rejilla({"--pdf", "", "--filas", "20"}, &mensajes, false), 2);
  EXPECT_THAT(pedidos, IsEmpty());
  EXPECT_EQ(ui.count(ui::MessageKind::FileDialog), 0u);
}

// A grid without rows or columns says so, before any file is asked for.
TEST_F(RejillaTest, AGridWithoutCellsSaysSo) {
  std::string mensajes;
  for (const auto& args : {std::vector<std::string>{"--filas", "0"}, {"--columnas", "-3", "--pdf", "x.pdf"}}) {
    EXPECT_EQ(rejilla(args, &mensajes), 1);
    EXPECT_EQ(mensajes, std::string(kMensajeRejillaSinCeldas) + "\n");
  }
  EXPECT_THAT(pedidos, IsEmpty());
  EXPECT_EQ(rejilla({"--otra"}, &mensajes), 2);
}

// "1.5" is no one row, "40x" no 40 columns, and a count beyond what the
// printer takes is not told as a grid without cells: bad arguments, before
// any file is asked for.
TEST_F(RejillaTest, RowsOrColumnsThatAreNoWholeNumberAreBadArguments) {
  std::string mensajes;
  for (const auto& args : {std::vector<std::string>{"--filas", "1.5"},
                           {"--columnas", "40x", "--pdf", "x.pdf"},
                           {"--filas", "abc"},
                           {"--filas", "99999999999"},
                           {"--columnas", "1000000"}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    EXPECT_EQ(rejilla(args, &mensajes), 2);
    EXPECT_EQ(mensajes, "");
  }
  EXPECT_THAT(pedidos, IsEmpty());
}

}  // namespace
