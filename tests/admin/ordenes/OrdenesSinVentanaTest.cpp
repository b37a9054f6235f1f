// administra's orders without a window (crea, pruebas, recupera, purga,
// renumera) as the shell runs them, on the offscreen platform: they never
// wait for a box that nobody can answer and never spin; their messages go
// to standard error and their status says how they went. Each run is a
// child process waited for with a generous bound (a run still going then
// is killed and fails the test) and with a cap on what it may write (a
// run that spins dies of it).
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "admin/EmpresaPrueba.h"
#include "admin/EmpresaNueva.h"
#include "admin/EmpresaPruebas.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/Path.h"
#include "support/EsperaHijo.h"
#include "support/ParametrosPrueba.h"

namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr auto kPlazo = std::chrono::seconds(120);  // far beyond any run, on a busy machine too
constexpr rlim_t kTopeSalida = 1 << 20;             // bytes a run may write to each stream

struct Corrida {
  int estado = -1;
  bool colgada = false;  // still running at the bound, killed
  std::string salida, errores;
};

std::string lee(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

using testadmin::listada;
using testadmin::Retenedor;

class OrdenesSinVentana : public testadmin::EmpresaPrueba {
 protected:
  // administra PRODUCT ORDER ARGS... with the environment changed by
  // `entorno`; the desktop trash is the test's own, in a home on the
  // company's volume (a volume of its own would keep its own trash).
  Corrida administra(const std::vector<std::string>& orden, const std::map<std::string, std::string>& entorno = {}) {
    GSERVIDORES->CERRAR();  // the test holds nothing the run needs
    std::vector<std::string> args = {ADMINISTRA_BIN, producto->producto()};
    args.insert(args.end(), orden.begin(), orden.end());
    std::map<std::string, std::string> env = {
        {"QT_QPA_PLATFORM", "offscreen"}, {"HOME", dir.path()}, {"XDG_DATA_HOME", datos()}};
    for (const auto& [k, v] : entorno) env[k] = v;
    const std::string out = dir.file("salida.txt"), err = dir.file("errores.txt");
    const pid_t pid = ::fork();
    if (pid == 0) {
      const rlimit tope{kTopeSalida, kTopeSalida};
      ::setrlimit(RLIMIT_FSIZE, &tope);
      for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
      const int fo = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fo < 0 || fe < 0 || ::dup2(fo, 1) < 0 || ::dup2(fe, 2) < 0) ::_exit(126);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    Corrida r;
    const testsupport::FinHijo fin = testsupport::esperaHijo(pid, kPlazo);
    r.estado = fin.estado;
    r.colgada = fin.colgado;
    r.salida = lee(out);
    r.errores = lee(err);
    return r;
  }
  std::string datos() const { return dir.path() + "/datos"; }
  // What the desktop trash holds, by name.
  std::vector<std::string> enPapelera() const {
    std::vector<std::string> r;
    const fs::path p = datos() + "/Trash/files";
    if (fs::exists(p))
      for (const auto& e : fs::directory_iterator(p)) r.push_back(e.path().filename().string());
    return r;
  }
  std::vector<unsigned> listados() {
    FEMPRESAS lista;
    std::vector<unsigned> r;
    for (lista.GOTOP(); !lista.EOF_(); lista.SKIP(1)) r.push_back(lista.NUMERO());
    lista.CLOSE();
    return r;
  }
  // Company n's folder as a copy of company 1's, off the list.
  void copiaSinListar(unsigned n) {
    GSERVIDORES->CERRAR();
    fs::copy(carpeta(1), carpeta(n), fs::copy_options::recursive);
  }

  testsupport::TempDir dir;
};

// A message on standard error, status 1: the box that waited for a click
// under the offscreen platform is gone.
TEST_F(OrdenesSinVentana, CreaOntoATakenNumberSaysSoInsteadOfWaitingForABox) {
  struct Caso {
    const char* numero;
    std::string mensaje;
  };
  for (const Caso& c : {Caso{"1", textoNumeroOcupado()}, Caso{"950", textoNumeroReservado()}}) {
    SCOPED_TRACE(c.numero);
    const Corrida r = administra({"crea", c.numero, "Encima"});
    ASSERT_FALSE(r.colgada) << r.errores;
    EXPECT_EQ(r.estado, 1);
    EXPECT_THAT(r.errores, HasSubstr(c.mensaje + "\n"));
  }
  EXPECT_THAT(listados(), ::testing::ElementsAre(1));
}

// The question about a deleted company's data gets the README's answer,
// yes: the data goes to the trash whole and the number is taken.
TEST_F(OrdenesSinVentana, CreaOverADeletedCompanysDataAnswersYesAndTakesTheNumber) {
  copiaSinListar(3);
  const Corrida r = administra({"crea", "3", "Tercera"});
  ASSERT_FALSE(r.colgada) << r.errores;
  EXPECT_EQ(r.estado, 0) << r.errores;
  // A command's error stream has its lines broken by "\n" alone.
  std::string pregunta = textoNumeroDeEmpresaBorrada();
  for (std::size_t at; (at = pregunta.find("\r\n")) != std::string::npos;) pregunta.erase(at, 1);
  EXPECT_THAT(r.errores, HasSubstr(pregunta + " Sí\n"));
  EXPECT_THAT(enPapelera(), ::testing::ElementsAre("VRK003"));
  ASSERT_TRUE(listada(3));
  EXPECT_EQ(listada(3)->nombre, "Tercera");
}

// With the company list held by another program, each order waits the
// bound it is given between pauses (one second for the first here; none
// for the others, which then fail at once), never asks, and fails naming
// the file; nothing is written meanwhile.
TEST_F(OrdenesSinVentana, AListHeldElsewhereIsWaitedForABoundedTimeThenNamed) {
  const std::string empresas = os::resolve(GDIRCOMUN + "Empresas.dbf");
  copiaSinListar(7);
  const auto antes = lee(empresas);
  {
    Retenedor otro(empresas);
    int esperaMs = 1000;
    for (const std::vector<std::string>& orden : std::vector<std::vector<std::string>>{
             {"recupera", "7", "Siete"}, {"pruebas", "1"}, {"crea", "5", "Cinco"}, {"renumera", "1", "4"}, {"purga"}}) {
      SCOPED_TRACE(orden[0]);
      const Corrida r = administra(orden, {{"ADMINISTRA_ESPERA", std::to_string(esperaMs / 1000)}});
      ASSERT_FALSE(r.colgada) << r.errores.substr(0, 2000);
      EXPECT_EQ(r.estado, 1) << r.errores.substr(0, 2000);
      EXPECT_THAT(r.errores,
                  AllOf(HasSubstr(textoSigueEnUso(empresas, esperaMs) + "\n"), Not(HasSubstr("REINTENTAMOS"))));
      EXPECT_LT(r.errores.size(), 2000u) << r.errores.substr(0, 2000);
      esperaMs = 0;
    }
  }
  EXPECT_EQ(lee(empresas), antes);
  EXPECT_TRUE(fs::exists(carpeta(7)));
  EXPECT_FALSE(fs::exists(carpeta(950)));

  // The bound is a number of seconds, or the order does not start.
  const Corrida r = administra({"purga"}, {{"ADMINISTRA_ESPERA", "mucho"}});
  EXPECT_EQ(r.estado, 2);
  EXPECT_THAT(r.errores, HasSubstr("ADMINISTRA_ESPERA"));
}

// 950 holds whatever the next test company replaces: a folder there is not
// recovered, and when the next test company comes it goes to the trash
// under a name that says it was set aside, never as a new folder.
TEST_F(OrdenesSinVentana, TheTestCompanysNumberIsNotRecoveredAndTheOldOneLeavesUnderItsOwnName) {
  copiaSinListar(kEmpresaPruebas);
  const Corrida r = administra({"recupera", "950", "Mia"});
  ASSERT_FALSE(r.colgada) << r.errores;
  EXPECT_EQ(r.estado, 1);
  EXPECT_THAT(r.errores, HasSubstr(textoNumeroReservado() + "\n"));
  EXPECT_THAT(listados(), ::testing::ElementsAre(1));

  const Corrida p = administra({"pruebas", "1"});
  ASSERT_FALSE(p.colgada) << p.errores;
  EXPECT_EQ(p.estado, 0) << p.errores;
  EXPECT_THAT(listados(), ::testing::ElementsAre(1, 950));
  const std::vector<std::string> papelera = enPapelera();
  ASSERT_EQ(papelera.size(), 1u);
  EXPECT_THAT(papelera[0], AllOf(::testing::StartsWith("VRK950."), ::testing::EndsWith(".vieja")));
}

TEST_F(OrdenesSinVentana, RenumeraOntoATakenNumberNamesTheCompanyWithoutTrailingBlanks) {
  ASSERT_EQ(administra({"crea", "2", "Segunda"}).estado, 0);
  ASSERT_EQ(administra({"crea", "3", "Tercera"}).estado, 0);
  const Corrida r = administra({"renumera", "3", "2"});
  ASSERT_FALSE(r.colgada) << r.errores;
  EXPECT_EQ(r.estado, 1);
  EXPECT_THAT(r.errores, HasSubstr("Este número de empresa ya está usado por Segunda\n"));
}

// A company whose table another program holds is waited for as the list
// is, and named when the wait is over, instead of failing at once with the
// box's text that names nothing; nothing moves.
TEST_F(OrdenesSinVentana, RenumeraWaitsForAHeldTableOfTheCompanyThenNamesIt) {
  ASSERT_EQ(administra({"crea", "2", "Segunda"}).estado, 0);
  const std::string diario = os::resolve(carpeta(2) + "Diario.dbf");
  Corrida r;
  {
    Retenedor otro(diario);
    r = administra({"--empresa", "1", "renumera", "2", "9"}, {{"ADMINISTRA_ESPERA", "1"}});
  }
  ASSERT_FALSE(r.colgada) << r.errores;
  EXPECT_EQ(r.estado, 1);
  EXPECT_THAT(r.errores, AllOf(HasSubstr(textoEsperaEnUso(diario, 1000) + "\n"),
                               HasSubstr(textoSigueEnUso(diario, 1000) + "\n"),
                               Not(HasSubstr(textoCambioNumeroFallido()))));
  EXPECT_THAT(listados(), ::testing::ElementsAre(1, 2));
  EXPECT_TRUE(fs::exists(diario));
  EXPECT_FALSE(fs::exists(carpeta(9)));
}

// The folder a new company or test company replaces is waited for the
// same way when another program holds one of its tables, then named; it
// stays where it was, out of the trash.
TEST_F(OrdenesSinVentana, CreaAndPruebasWaitForAHeldFolderTheyReplaceThenNameIt) {
  ASSERT_EQ(administra({"pruebas", "1"}).estado, 0);
  copiaSinListar(6);
  const struct {
    std::vector<std::string> orden;
    std::string diario;
  } casos[] = {{{"pruebas", "1"}, os::resolve(carpeta(kEmpresaPruebas) + "Diario.dbf")},
               {{"crea", "6", "Seis"}, os::resolve(carpeta(6) + "Diario.dbf")}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.orden[0]);
    Corrida r;
    {
      Retenedor otro(c.diario);
      r = administra(c.orden, {{"ADMINISTRA_ESPERA", "1"}});
    }
    ASSERT_FALSE(r.colgada) << r.errores;
    EXPECT_EQ(r.estado, 1) << r.errores;
    EXPECT_THAT(r.errores, AllOf(HasSubstr(textoEsperaEnUso(c.diario, 1000) + "\n"),
                                 HasSubstr(textoSigueEnUso(c.diario, 1000))));
    EXPECT_TRUE(fs::exists(c.diario));
  }
  EXPECT_TRUE(enPapelera().empty());
  EXPECT_THAT(listados(), ::testing::ElementsAre(1, kEmpresaPruebas));
}

// "purga" takes no company: given one, it is refused before anything goes,
// instead of sending every deleted company to the trash.
TEST_F(OrdenesSinVentana, PurgaGivenACompanyNumberSendsNothingToTheTrash) {
  copiaSinListar(7);
  copiaSinListar(8);
  const Corrida r = administra({"purga", "7"});
  ASSERT_FALSE(r.colgada) << r.errores;
  EXPECT_EQ(r.estado, 2);
  EXPECT_THAT(r.errores, HasSubstr("uso: administra CARPETA_PRODUCTO [--empresa N] purga\n"));
  EXPECT_TRUE(enPapelera().empty());
  EXPECT_TRUE(fs::exists(carpeta(7)));
  EXPECT_TRUE(fs::exists(carpeta(8)));
}

// A blank name is a missing one, as the dialog takes it, and the test
// company is no source of itself: each is said, and nothing is listed,
// made or moved.
TEST_F(OrdenesSinVentana, ABlankNameOrTheTestCompanyAsItsOwnSourceIsSaidAndChangesNothing) {
  copiaSinListar(7);
  ASSERT_EQ(administra({"pruebas", "1"}).estado, 0);
  const struct {
    std::vector<std::string> orden;
    int estado;
    std::string dice;
  } casos[] = {
      {{"crea", "5", "   "}, 2, "crea NUMERO NOMBRE"},
      {{"recupera", "7", " "}, 2, "recupera N NOMBRE"},
      {{"pruebas", "950"}, 1, "La empresa 950 es la de pruebas, que se hace como copia de otra empresa\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.orden[0]);
    const Corrida r = administra(c.orden);
    ASSERT_FALSE(r.colgada) << r.errores;
    EXPECT_EQ(r.estado, c.estado) << r.errores;
    EXPECT_THAT(r.errores, HasSubstr(c.dice));
  }
  EXPECT_THAT(listados(), ::testing::ElementsAre(1, 950));
  EXPECT_FALSE(fs::exists(carpeta(5)));
  EXPECT_TRUE(fs::exists(carpeta(7)));
  EXPECT_TRUE(enPapelera().empty());
}

// Whoever runs an order from a script reads what it did; a refused one
// prints nothing there.
TEST_F(OrdenesSinVentana, EachOrderDoneSaysWhatItDidOnStandardOutput) {
  copiaSinListar(6);
  const struct {
    std::vector<std::string> orden;
    int estado;
    std::string salida;
  } casos[] = {
      {{"crea", "2", "Segunda  "}, 0, "Empresa 2 creada: Segunda\n"},
      {{"crea", "2", "Otra"}, 1, ""},
      {{"pruebas", "1"}, 0, "Empresa 950 de pruebas hecha como copia de la empresa 1\n"},
      {{"renumera", "2", "4"}, 0, "La empresa 2 es ahora la empresa 4\n"},
      {{"renumera", "4", "1"}, 1, ""},
      {{"recupera", "6", "Sexta"}, 0, "Empresa 6 recuperada: Sexta\n"},
      {{"purga"}, 0, "Purga terminada\n"},
  };
  for (const auto& c : casos) {
    std::string que;
    for (const std::string& a : c.orden) que += a + " ";
    SCOPED_TRACE(que);
    const Corrida r = administra(c.orden);
    ASSERT_FALSE(r.colgada) << r.errores;
    EXPECT_EQ(r.estado, c.estado) << r.errores;
    EXPECT_EQ(r.salida, c.salida);
  }
}

// The entry password has nobody to ask it: the orders without a window
// refuse to run instead of showing its dialog.
TEST_F(OrdenesSinVentana, AnEntryPasswordRefusesTheOrdersWithoutAWindow) {
  GSERVIDORES->CERRAR();
  testsupport::escribeRegistros(os::resolve(GDIRCOMUN + "Pargen.dbf"), {{"PASS", "Buena", false}});
  const Corrida r = administra({"crea", "5", "Cinco"});
  ASSERT_FALSE(r.colgada) << r.errores;
  EXPECT_EQ(r.estado, 1);
  EXPECT_THAT(r.errores, HasSubstr("contraseña de entrada"));
  EXPECT_THAT(listados(), ::testing::ElementsAre(1));
  EXPECT_FALSE(fs::exists(carpeta(5)));
}

}  // namespace

