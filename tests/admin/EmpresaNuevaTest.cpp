// The making of a new company: from the base folder, as a copy, as an
// emptied copy, and how a failed step, a busy table or a deleted company's
// folder is handled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <chrono>
#include <random>
#include <thread>
#include <fstream>
#include <sstream>

#include "CheckEmpresa.h"
#include "EmpresaPrueba.h"
#include "admin/EmpresaNueva.h"
#include "admin/EmpresaNuevaCopia.h"
#include "core/Parametros.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Settings.h"

namespace {

using ::testing::HasSubstr;
using testadmin::listada;

constexpr int kDiario = 17, kInformes = 19, kInfapun = 20, kFormdoc = 23, kFormhoja = 24, kAjustes = 27;

void escribeTexto(const std::string& path, const std::string& texto) { std::ofstream(os::native(path)) << texto; }

class EmpresaNuevaTest : public testadmin::EmpresaPrueba {
 protected:
  bool crea(std::uint16_t origen, const std::string& nombre, std::uint16_t nuevo, std::optional<bool> euros,
            bool vaciar = false) {
    FEMPRESAS lista;
    return CREANUEVAEMPRESA(nullptr, origen, nombre, vaciar, true, lista, euros, nuevo, Date{});
  }
  void anade(const std::string& carpetaEmpresa, int slot) {
    TrabajoEnEmpresa t(carpetaEmpresa, 0);
    std::shared_ptr<JSERVER> s = GSERVIDORES->N(slot);
    s->APPEND();
    s->COMMIT();
  }
  int comprueba(unsigned n) {
    std::ostringstream out;
    const int r = dbftool::checkEmpresa(carpeta(n), out);
    EXPECT_EQ(r, 0) << out.str();
    return r;
  }
  bool ficheroEn(unsigned n, const std::string& nombre) { return os::exists(carpeta(n) + nombre); }
  void esperaEstadoDelHost() {
    EXPECT_EQ(GPARAMETROS->PATH(), producto->empresa());
    EXPECT_EQ(GPARAMETROS->NUMEMPRESA(), 1u);
    EXPECT_EQ(settings().searchPath, producto->empresa());
  }
};

TEST_F(EmpresaNuevaTest, FromBaseInEurosWithoutReportsBackupsOrReindexMarkListedLast) {
  const std::string base = GDIRPROGRAMA + "base/";
  for (int slot : {kInformes, kInfapun, kFormdoc, kFormhoja}) anade(base, slot);
  escribeTexto(base + "copia.zip", "zip");
  escribeTexto(base + "reindex.dat", "x");
  GSERVIDORES->N(3);  // the host's tables may be open

  ASSERT_TRUE(crea(0, "Nueva", 2, true));

  ASSERT_TRUE(listada(2));
  EXPECT_EQ(listada(2)->nombre, "Nueva");
  EXPECT_EQ(listada(2)->moneda, "E");
  for (int slot : {kInformes, kInfapun, kFormdoc, kFormhoja}) EXPECT_EQ(registros(2, slot), 0) << slot;
  EXPECT_FALSE(ficheroEn(2, "copia.zip"));
  EXPECT_FALSE(ficheroEn(2, "reindex.dat"));
  EXPECT_TRUE(os::listDir(carpeta(2), "*.g").empty());
  {
    TrabajoEnEmpresa t(2);
    GPARAMETROS->LEER();
    EXPECT_TRUE(GPARAMETROS->ENEUROS());
  }
  EXPECT_THAT(ui.progressLog(), ::testing::Contains(HasSubstr("Creando : Nueva")));
  esperaEstadoDelHost();
  comprueba(2);
}

TEST_F(EmpresaNuevaTest, CopyKeepsCurrencyAndReportsButNotBackupsOrSubfolders) {
  GPARAMETROS->LEER();
  GPARAMETROS->ENEUROS(false);
  GPARAMETROS->GRABAR(false);
  GSERVIDORES->CERRAR();
  anade(carpeta(1), kInformes);
  anade(carpeta(1), kInformes);
  {
    TrabajoEnEmpresa t(1);
    std::shared_ptr<JSERVER> informes = GSERVIDORES->N(kInformes);
    informes->GOTO(2);
    informes->DELETE();
  }
  escribeTexto(carpeta(1) + "x.zip", "zip");
  ASSERT_TRUE(os::makeDir(carpeta(1) + "sub"));
  escribeTexto(carpeta(1) + "sub/dentro.txt", "y");
  GSERVIDORES->N(kInformes);  // open in the host while it is copied

  ASSERT_TRUE(crea(1, "Copia", 3, std::nullopt));

  EXPECT_EQ(listada(3)->moneda, "P");
  EXPECT_EQ(registros(3, kInformes), 1);  // the deleted one packed away
  EXPECT_FALSE(ficheroEn(3, "x.zip"));
  EXPECT_FALSE(os::exists(carpeta(3) + "sub"));
  esperaEstadoDelHost();
  comprueba(3);
}

TEST_F(EmpresaNuevaTest, EmptiedCopyLosesMovementsAndAdjustmentsButTheSourceKeepsThem) {
  anade(carpeta(1), kDiario);
  anade(carpeta(1), kAjustes);
  ASSERT_TRUE(crea(1, "Vaciada", 4, std::nullopt, true));
  EXPECT_EQ(registros(4, kDiario), 0);
  EXPECT_EQ(registros(4, kAjustes), 0);
  EXPECT_EQ(registros(1, kDiario), 1);
  EXPECT_EQ(registros(1, kAjustes), 1);
  comprueba(4);
}

TEST_F(EmpresaNuevaTest, AFailedCopyListsNothingNamesStepAndFileAndTrashesTheFolder) {
  os::FaultyFileSystem fs;
  fs.fail(os::FaultyFileSystem::Op::Write, 1, ENOSPC, "VRK002/Cuentas.dbf");
  {
    os::UseFileSystem usa(fs);
    EXPECT_FALSE(crea(0, "Nueva", 2, true));
  }
  EXPECT_FALSE(listada(2));
  const std::vector<std::string> errores = ui.texts(ui::MessageKind::Error);
  ASSERT_EQ(errores.size(), 1u);
  EXPECT_THAT(errores[0], HasSubstr("copiar los ficheros"));
  EXPECT_THAT(errores[0], HasSubstr("Cuentas.dbf"));
  EXPECT_THAT(ui.texts(ui::MessageKind::Trash), ::testing::Contains(GDIRPROGRAMA + "VRK002"));
  EXPECT_FALSE(os::exists(carpeta(2)));
  esperaEstadoDelHost();
}

TEST_F(EmpresaNuevaTest, ATableAnotherProgramWritesStopsTheCopy) {
  GSERVIDORES->CERRAR();
  os::OpenOptions o;
  o.write = true;
  o.lock = os::LockMode::Write;
  os::File escritor(os::resolve(carpeta(1) + "Diario.dbf"), o);  // another open file description: another program

  EXPECT_FALSE(crea(1, "Copia", 3, std::nullopt));

  EXPECT_FALSE(listada(3));
  const std::vector<std::string> errores = ui.texts(ui::MessageKind::Error);
  ASSERT_EQ(errores.size(), 1u);
  EXPECT_THAT(errores[0], HasSubstr(textoCopiaOcupada(os::listDir(carpeta(1), "diario.dbf").at(0).name)));
  EXPECT_FALSE(os::exists(carpeta(3)));
}

TEST_F(EmpresaNuevaTest, ADeletedCompanysFolderIsReusedOnlyWhenTheUserAgreesAndNeverMixed) {
  ASSERT_TRUE(os::makeDir(carpeta(6)));
  escribeTexto(carpeta(6) + "viejo.txt", "de la empresa borrada");

  ui.answerNo(textoNumeroDeEmpresaBorrada());
  EXPECT_FALSE(crea(0, "Nueva", 6, true));
  EXPECT_FALSE(listada(6));
  EXPECT_TRUE(ficheroEn(6, "viejo.txt"));

  ui.answerYes(textoNumeroDeEmpresaBorrada());
  EXPECT_TRUE(crea(0, "Nueva", 6, true));
  EXPECT_TRUE(listada(6));
  EXPECT_FALSE(ficheroEn(6, "viejo.txt"));
  comprueba(6);
}

TEST_F(EmpresaNuevaTest, AKilledCreationListsNothingOrAWholeCompany) {
  GSERVIDORES->CERRAR();
  std::mt19937 azar(36);
  std::uniform_int_distribution<int> espera(0, 1800);
  int listadas = 0;
  for (std::uint16_t n = 10; n < 15; ++n) {
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
      bool hecha = false;
      try {
        FEMPRESAS lista;
        hecha = CREANUEVAEMPRESA(nullptr, 0, "Matada", false, true, lista, true, n, Date{});
      } catch (...) {
      }
      ::_exit(hecha ? 0 : 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(espera(azar)));
    ::kill(hijo, SIGKILL);
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    if (listada(n)) {
      ++listadas;
      comprueba(n);
      EXPECT_TRUE(os::listDir(carpeta(n), "*.vrj").empty());
    }
  }
  RecordProperty("listadas", listadas);
}

TEST_F(EmpresaNuevaTest, ATableACrashLeftHalfWrittenIsRolledBackBeforeItIsCopied) {
  anade(carpeta(1), kInformes);
  GSERVIDORES->CERRAR();
  const auto confirmado = std::filesystem::file_size(carpeta(1) + "Informes.dbf");
  // A writer killed in the middle of a unit leaves its journal behind.
  const pid_t hijo = ::fork();
  ASSERT_GE(hijo, 0);
  if (hijo == 0) {
    try {
      TrabajoEnEmpresa t(1);
      std::shared_ptr<JSERVER> informes = GSERVIDORES->N(kInformes);
      for (int i = 0; i < 50; ++i) {
        informes->APPEND();
        informes->FIELDPUT("NOMBRE", Value("sin confirmar"));
      }
      informes->dbfTable()->writePending();
      ::_exit(0);  // killed: nothing closes or commits
    } catch (...) {
    }
    ::_exit(0);
  }
  int estado = 0;
  ::waitpid(hijo, &estado, 0);
  if (os::listDir(carpeta(1), "*.vrj").empty()) GTEST_SKIP() << "the writer left no journal";

  ASSERT_TRUE(crea(1, "Copia", 3, std::nullopt));
  EXPECT_EQ(std::filesystem::file_size(carpeta(3) + "Informes.dbf"), confirmado);  // no uncommitted tail
  EXPECT_EQ(registros(3, kInformes), 1);
  EXPECT_TRUE(os::listDir(carpeta(3), "*.vrj").empty());
  comprueba(3);
}

}  // namespace
