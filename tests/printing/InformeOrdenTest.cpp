// The developer command's surroundings: its scratch folders, removed by the
// next run once no live run holds them, and `informe rejilla` on a machine
// without a printer, which asks for a PDF file as the print windows do.

#include <gmock/gmock.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "core/Globals.h"
#include "platform/os/Path.h"
#include "platform/ui/RecordingPrintDevice.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "printing/CarpetaTemporal.h"
#include "printing/DemostracionRejilla.h"
#include "support/TempDir.h"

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

TEST(CarpetaTemporalInformeTest, TheNextRunRemovesTheFoldersOfKilledRunsOnly) {
  testsupport::TempDir dir;
  TmpPropio tmp(dir.path());
  int tubo[2];
  ASSERT_EQ(::pipe(tubo), 0);
  const pid_t hijo = ::fork();
  ASSERT_GE(hijo, 0);
  if (hijo == 0) {
    CarpetaTemporalInforme c;
    const std::string r = c.ruta();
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
  EXPECT_THAT(os::listDir(dir.path(), "informe-*"), IsEmpty());
}

class RejillaTest : public ::testing::Test {
 protected:
  int rejilla(const std::vector<std::string>& args, std::string* mensajes) {
    std::ostringstream err;
    const int r = ordenInformeRejilla(
        args, err,
        [this](const std::string& f) {
          pedidos.push_back(f);
          return std::make_unique<ui::RecordingPrintDevice>();
        },
        [] { return std::unique_ptr<ui::PrintDevice>(); });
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

}  // namespace
