// Failures a user meets in an import are said in one Spanish sentence that
// names the folder or the file and the cause; the codes go to the error log.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "EmpresaTransfer.h"
#include "SistemaDenegado.h"
#include "core/JServer.h"
#include "core/Parametros.h"
#include "core/TextoError.h"
#include "platform/os/File.h"
#include "transfer/EscritorAsientos.h"
#include "transfer/Importadores.h"

using namespace testtransfer;
using namespace testsupport;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const Date kDiaErrores = Date::fromYmd(2024, 5, 10);

class EleccionesNumeros : public EleccionesGuion {
 public:
  std::optional<int> queImportar() override { return 2; }
  std::optional<std::pair<long, long>> numeros() override { return std::make_pair(1L, 99L); }
};

// Holds a write lock on a file, as another program that has it open
// exclusively, until it goes.
class OtroPrograma {
 public:
  explicit OtroPrograma(const std::string& ruta) {
    if (::pipe(listo_) != 0 || ::pipe(suelta_) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      int codigo = 0;
      try {
        os::File f(ruta, os::OpenOptions{true, os::LockMode::Write, false, false});
        char c = 1;
        if (::write(listo_[1], &c, 1) != 1) codigo = 2;
        if (::read(suelta_[0], &c, 1) != 1) codigo = 3;
      } catch (...) {
        codigo = 1;
      }
      ::_exit(codigo);
    }
    char c = 0;
    if (::read(listo_[0], &c, 1) != 1) throw std::runtime_error("el otro programa no abrió " + ruta);
  }
  ~OtroPrograma() {
    char c = 1;
    if (::write(suelta_[1], &c, 1) != 1) ADD_FAILURE() << "pipe";
    int estado = 0;
    ::waitpid(pid_, &estado, 0);
    for (int fd : {listo_[0], listo_[1], suelta_[0], suelta_[1]}) ::close(fd);
  }
  OtroPrograma(const OtroPrograma&) = delete;
  OtroPrograma& operator=(const OtroPrograma&) = delete;

 private:
  pid_t pid_ = 0;
  int listo_[2] = {-1, -1};
  int suelta_[2] = {-1, -1};
};

class ErroresLegibles : public EmpresaTransfer {
 protected:
  void SetUp() override {
    EmpresaTransfer::SetUp();
    ponPausaApertura([](int) {});
    ponRegistroErrores([this](const std::string& l) { registro.push_back(l); });
    escribeDiarioOrigen(fichero("pscon"), 7,
                        {{"1", kDiaErrores, "a", "4300001", 10, "D"},
                         {"1", kDiaErrores, "a", "7000000", 10, "H"},
                         {"2", kDiaErrores, "b", "5720000", 5, "D"},
                         {"2", kDiaErrores, "b", "4300001", 5, "H"}});
    escribeSubcuentas(fichero("pscue"), 7, {{"4300001", "Cliente"}, {"7000000", "Ventas"}, {"5720000", "Caja"}});
  }
  void TearDown() override {
    ponRegistroErrores(nullptr);
    ponPausaApertura(nullptr);
    EmpresaTransfer::TearDown();
  }
  ResultadoImportacion asientos() { return IMPORTARASIENTOSFENTORIX(opciones, sel); }
  // What the user read: the one error box of the import.
  std::string leido() {
    const auto t = ui.texts(ui::MessageKind::Error);
    return t.size() == 1 ? t[0] : "(" + std::to_string(t.size()) + " mensajes)";
  }
  EleccionesNumeros sel;
  std::vector<std::string> registro;
};

// The company folder takes no new file (the change journals), or the disk
// is read-only: the sentence names the company's folder or file and says
// "permiso denegado", never an operation, a code or a line of the program.
TEST_F(ErroresLegibles, CarpetaDeLaEmpresaSinPermiso) {
  const std::string empresa = GPARAMETROS->PATH();
  const struct {
    const char* caso;
    SistemaDenegado::Modo modo;
    std::string nombra;
  } casos[] = {
      {"no deja crear", SistemaDenegado::SinCrear, "No se puede escribir en la carpeta de la empresa " + empresa},
      // A table that cannot open for writing is named; a journal that cannot
      // be created is the folder's.
      {"solo lectura", SistemaDenegado::SoloLectura, empresa},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ui.clear();
    registro.clear();
    ResultadoImportacion r;
    {
      SistemaDenegado denegado(empresa, c.modo);
      r = asientos();
    }
    EXPECT_EQ(r.unidades, 0);
    EXPECT_THAT(leido(), AllOf(HasSubstr("No se puede escribir en "), HasSubstr(c.nombra),
                               HasSubstr(": permiso denegado"), Not(HasSubstr("OS ")),
                               Not(HasSubstr("(COMMIT)")), Not(HasSubstr("(OPEN)")), Not(HasSubstr("[N]"))));
    EXPECT_EQ(ui.count(ui::MessageKind::Diagnostic), 0u);
    ASSERT_FALSE(registro.empty()) << "the detail goes to the error log";
    EXPECT_THAT(registro.front(), HasSubstr("OS 5"));
    auto extras = GSERVIDORES->N<FEXTRAS>(7);
    EXPECT_EQ(extras->RECCOUNT(), 0);
  }
}

// A source file another program holds is named, with the cause.
TEST_F(ErroresLegibles, FicheroDeOrigenEnUsoPorOtroPrograma) {
  const struct {
    std::string fichero;
    std::function<ResultadoImportacion()> importa;
  } casos[] = {
      {fichero("pscon"), [this] { return asientos(); }},
      {fichero("pscue"), [this] { return IMPORTARCUENTASFENTORIX(opciones); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fichero);
    ui.clear();
    ResultadoImportacion r;
    {
      OtroPrograma otro(c.fichero);
      r = c.importa();
    }
    EXPECT_FALSE(r.ejecutada);
    EXPECT_EQ(leido(), "El fichero " + c.fichero + " no se puede importar: lo está usando otro programa");
  }
  // Once the other program lets it go, the import runs.
  ui.clear();
  EXPECT_TRUE(asientos().mensaje.empty()) << leido();
}

}  // namespace
