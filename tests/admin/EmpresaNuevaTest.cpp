// The making of a new company: from the base folder, as a copy, as an
// emptied copy, and how a failed step, a busy table or a deleted company's
// folder is handled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <chrono>
#include <random>
#include <thread>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CheckEmpresa.h"
#include "EmpresaPrueba.h"
#include "admin/CarpetaEnObra.h"
#include "admin/EmpresaNueva.h"
#include "admin/RecuperaEmpresas.h"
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
  // The creation of `nuevo` in a child process, killed (SIGKILL) as its
  // step `paso` ends.
  void creaMatada(const std::string& paso, std::uint16_t nuevo) {
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
      ponPasoCreacion([paso](const std::string& p) {
        if (p == paso) ::raise(SIGKILL);
      });
      try {
        crea(0, "Matada", nuevo, true);
      } catch (...) {
      }
      ::_exit(0);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    ASSERT_TRUE(WIFSIGNALED(estado)) << paso;
  }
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
  // The company is built in its scratch folder.
  fs.fail(os::FaultyFileSystem::Op::Write, 1, ENOSPC, "VRK002.nueva/Cuentas.dbf");
  {
    os::UseFileSystem usa(fs);
    EXPECT_FALSE(crea(0, "Nueva", 2, true));
  }
  EXPECT_FALSE(listada(2));
  const std::vector<std::string> errores = ui.texts(ui::MessageKind::Error);
  ASSERT_EQ(errores.size(), 1u);
  EXPECT_THAT(errores[0], HasSubstr("copiar los ficheros"));
  EXPECT_THAT(errores[0], HasSubstr("Cuentas.dbf"));
  EXPECT_THAT(ui.texts(ui::MessageKind::Trash),
              ::testing::ElementsAre(::testing::AllOf(::testing::StartsWith(GDIRPROGRAMA + "VRK002."),
                                           ::testing::EndsWith("/VRK002.nueva"))));
  EXPECT_FALSE(os::exists(carpeta(2)));
  EXPECT_TRUE(os::listDir(GDIRPROGRAMA, "VRK002.*.*").empty()) << "its work folder went too";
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
  EXPECT_THAT(ui.texts(ui::MessageKind::Trash), ::testing::ElementsAre(GDIRPROGRAMA + "VRK006"));  // whole
  comprueba(6);
}

// A source table that cannot be read is named in the source, where the
// user can look at it, not in the scratch copy that goes to the trash.
TEST_F(EmpresaNuevaTest, ADamagedSourceTableIsNamedInTheSourceNotInTheScratchCopy) {
  GSERVIDORES->CERRAR();
  const std::string clientes = os::resolve(carpeta(1) + "Clientes.dbf");
  ASSERT_TRUE(os::exists(clientes));
  {
    std::fstream f(clientes, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(8);
    f.put('\xff').put('\xff');  // a header longer than the file
  }
  ui.clear();
  EXPECT_FALSE(crea(1, "Copia", 3, std::nullopt));
  const std::vector<std::string> errores = ui.texts(ui::MessageKind::Error);
  ASSERT_EQ(errores.size(), 1u);
  EXPECT_THAT(errores[0], HasSubstr(clientes));
  EXPECT_THAT(errores[0], ::testing::Not(HasSubstr(".nueva")));
  EXPECT_FALSE(listada(3));
  EXPECT_TRUE(os::listDir(GDIRPROGRAMA, "VRK*.*.*").empty());
  esperaEstadoDelHost();
}

// Whatever calls it, a listed number is refused before anything is asked
// or touched, the open company's included; so is the test company's.
TEST_F(EmpresaNuevaTest, AListedNumberAndTheTestCompanysAreRefusedAndNothingIsTouched) {
  ASSERT_TRUE(crea(0, "Segunda", 2, true));
  anade(carpeta(2), kDiario);
  ui.clear();
  struct Caso {
    std::uint16_t numero;
    std::string error;
  };
  for (const Caso& c : {Caso{1, textoNumeroOcupado()}, Caso{2, textoNumeroOcupado()},
                        Caso{950, textoNumeroReservado()}}) {
    SCOPED_TRACE(c.numero);
    ui.clear();
    EXPECT_FALSE(crea(0, "Encima", c.numero, true));
    EXPECT_THAT(ui.texts(ui::MessageKind::Error), ::testing::ElementsAre(c.error));
    EXPECT_TRUE(ui.texts(ui::MessageKind::Trash).empty());
    EXPECT_TRUE(ui.progressLog().empty());
  }
  FEMPRESAS lista;
  std::vector<unsigned> numeros;
  for (lista.GOTOP(); !lista.EOF_(); lista.SKIP(1)) numeros.push_back(lista.NUMERO());
  lista.CLOSE();
  EXPECT_THAT(numeros, ::testing::ElementsAre(1, 2));
  EXPECT_EQ(registros(2, kDiario), 1);
  EXPECT_FALSE(os::exists(carpeta(950)));
  esperaEstadoDelHost();
}

// A creation killed as each of its steps ends: the number is never offered
// for recovery, a folder under the company's name is whole, and the next
// creation of that number (or the manager, once the list holds it) settles
// what the killed one left, every scratch folder included.
TEST_F(EmpresaNuevaTest, ACreationKilledAtEveryStepNeverComesBackAsACompany) {
  GSERVIDORES->CERRAR();
  std::vector<std::string> pasos;
  ponPasoCreacion([&](const std::string& p) { pasos.push_back(p); });
  ASSERT_TRUE(crea(0, "Entera", 20, true));
  ponPasoCreacion({});
  ASSERT_THAT(pasos, ::testing::IsSupersetOf({"carpeta", "copia", "sin ordenes", "reordenado", "parametros",
                                              "informes", "asegurada", "en su carpeta", "listada"}));
  const auto numero = [](std::size_t i) { return static_cast<std::uint16_t>(30 + i); };
  for (std::size_t i = 0; i < pasos.size(); ++i) ASSERT_NO_FATAL_FAILURE(creaMatada(pasos[i], numero(i)));
  const std::vector<std::string> ofrecidas = testadmin::ofrecidasParaRecuperar();
  for (std::size_t i = 0; i < pasos.size(); ++i) {
    SCOPED_TRACE(pasos[i]);
    EXPECT_THAT(ofrecidas, ::testing::Not(::testing::Contains("Empresa nº " + std::to_string(numero(i)))));
    EXPECT_EQ(listada(numero(i)).has_value(), pasos[i] == "listada");
    if (os::exists(carpeta(numero(i)))) {
      comprueba(numero(i));
      // Once listed, the manager settled its marker: deleted later, it is recoverable.
      EXPECT_EQ(creacionSinTerminar(carpeta(numero(i))), pasos[i] != "listada");
    }
  }
  // A marked folder in place and a scratch folder: the next creation takes
  // the number without a question about anything of the user's.
  for (const char* paso : {"en su carpeta", "sin ordenes"}) {
    SCOPED_TRACE(paso);
    const auto n = numero(static_cast<std::size_t>(std::find(pasos.begin(), pasos.end(), paso) - pasos.begin()));
    ui.clear();
    ASSERT_TRUE(crea(0, "Otra", n, true));
    EXPECT_EQ(listada(n)->nombre, "Otra");
    comprueba(n);
    EXPECT_FALSE(creacionSinTerminar(carpeta(n)));
  }
  EXPECT_TRUE(os::listDir(GDIRPROGRAMA, "VRK*.*.*").empty());
}

// The work folder a killed creation left goes to the trash whole at the
// next creation; the user's folders beside it stay as they are, named as
// the old sweep took them ("VRKnnn.<number>.nueva" or ".vieja", any case)
// or as a work folder is, but without its marker.
TEST_F(EmpresaNuevaTest, TheNextCreationTrashesOnlyWhatAKilledOneProvablyLeft) {
  GSERVIDORES->CERRAR();
  ASSERT_NO_FATAL_FAILURE(creaMatada("copia", 40));
  const std::vector<os::DirEntry> dejada = os::listDir(GDIRPROGRAMA, "VRK040.*.*");
  ASSERT_EQ(dejada.size(), 1u);
  ASSERT_TRUE(os::exists(GDIRPROGRAMA + dejada[0].name + "/VRK040.nueva/creando.dat"));

  namespace fs = std::filesystem;
  std::map<std::string, std::string> delUsuario;
  for (const char* nombre : {"VRK003.123.nueva", "vrk003.99999.VIEJA", "VRK004.4194305.nueva", "VRK005.4194306.vieja",
                             "VRK006.4194307.abcdefgh", "VRK040.4194308.abcdefgh"}) {
    fs::create_directories(GDIRPROGRAMA + nombre);
    delUsuario[nombre] = std::string("datos de ") + nombre;
    escribeTexto(GDIRPROGRAMA + nombre + "/Diario.dbf", delUsuario[nombre]);
  }
  ui.clear();
  ASSERT_TRUE(crea(0, "Otra", 41, true));
  EXPECT_THAT(ui.texts(ui::MessageKind::Trash), ::testing::ElementsAre(GDIRPROGRAMA + dejada[0].name));
  EXPECT_FALSE(os::exists(GDIRPROGRAMA + dejada[0].name));
  for (const auto& [nombre, datos] : delUsuario) {
    std::ifstream f(GDIRPROGRAMA + nombre + "/Diario.dbf", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), datos) << nombre;
    EXPECT_EQ(std::distance(fs::directory_iterator(GDIRPROGRAMA + nombre), fs::directory_iterator()), 1) << nombre;
  }
  EXPECT_FALSE(listada(40));
}

// Where no trash takes it (a volume without one), the work folder of a
// killed creation goes for good when it holds nothing but the unfinished
// company; one whose company lacks the creation marker (an earlier test
// company swapped in under the new one's name) stays as it is.
TEST_F(EmpresaNuevaTest, WithoutATrashAKilledCreationsWorkFolderGoesOnlyWhenNothingInItIsTheUsers) {
  GSERVIDORES->CERRAR();
  ui.trashWorks(false);
  std::map<unsigned, std::string> dejada;
  // The second one's company stands for the user's: it loses its creation
  // marker before the first is killed, whose run sweeps it but keeps it.
  for (const unsigned n : {42u, 40u}) {
    ASSERT_NO_FATAL_FAILURE(creaMatada("copia", static_cast<std::uint16_t>(n)));
    const std::vector<os::DirEntry> d = os::listDir(GDIRPROGRAMA, "VRK0" + std::to_string(n) + ".*.*");
    ASSERT_EQ(d.size(), 1u);
    dejada[n] = GDIRPROGRAMA + d[0].name;
    if (n == 42) {
      ASSERT_TRUE(os::removeFile(dejada[n] + "/VRK042.nueva/creando.dat"));
    }
  }
  namespace fs = std::filesystem;
  const auto contenido = [](const std::string& carpeta) {
    std::vector<std::string> v;
    for (const auto& e : fs::recursive_directory_iterator(carpeta)) v.push_back(e.path().string());
    std::sort(v.begin(), v.end());
    return v;
  };
  const std::vector<std::string> antes = contenido(dejada[42]);
  ui.clear();
  ASSERT_TRUE(crea(0, "Otra", 41, true));
  EXPECT_THAT(ui.texts(ui::MessageKind::Trash), ::testing::UnorderedElementsAre(dejada[40], dejada[42]));
  EXPECT_FALSE(fs::exists(dejada[40]));
  EXPECT_EQ(contenido(dejada[42]), antes);
  EXPECT_FALSE(listada(40));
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

// What the creation says is done is on the disk: before the list names the
// company, every file of it was synced where it was made (the copies as the
// tables rewritten after them), so a power cut then takes nothing back.
TEST_F(EmpresaNuevaTest, EveryFileOfANewCompanyIsSyncedBeforeItIsListed) {
  escribeTexto(carpeta(1) + "notas.txt", "notas de la empresa");
  os::FaultyFileSystem fs;
  {
    os::UseFileSystem uso(fs);
    ASSERT_TRUE(crea(1, "Copia", 3, std::nullopt));
  }
  ASSERT_TRUE(listada(3));
  ASSERT_TRUE(ficheroEn(3, "notas.txt"));
  for (const os::DirEntry& e : os::listDir(carpeta(3))) {
    if (e.isDirectory) continue;
    EXPECT_GT(fs.syncs(".nueva/" + e.name), 0) << e.name;
  }
}

}  // namespace
