// tools/importa as the shell sees it: its exit code (2 bad arguments, 1
// refused or failed, 0 ran) and its messages, all on standard error. The
// product folder and the source package come from tools/producto and
// tools/paquete; damaged and unbalanced sources from the support library.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/PaqueteOrigen.h"
#include "support/TempDir.h"

using namespace testsupport;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// The -1 remains when the program could not be started or waited for, and it matches none of the
// exit codes the tests expect.
struct Salida {
  int codigo = -1;
  std::string out, err;
};

// Runs a program with its arguments, stdout and stderr to files.
Salida ejecuta(const TempDir& dir, const std::vector<std::string>& args) {
  // Both files lie beside the product and source folders, not inside them, so they never alter the
  // folder snapshots. They are truncated on each run and hold the output of the latest program
  // only.
  const std::string out = dir.file("salida.txt"), err = dir.file("errores.txt");
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fo = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child leaves through _exit so it does not run the test process's exit handlers or flush
    // its copied buffers. The codes 126 and 127 keep a failed setup or exec apart from the tool's
    // own 0, 1 and 2.
    if (fo < 0 || fe < 0 || ::dup2(fo, 1) < 0 || ::dup2(fe, 2) < 0) ::_exit(126);
    std::vector<char*> argv;
    // execv wants non-const pointers but does not modify the strings. They point into args, which
    // outlives the call, and the list has to end with a null pointer.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Salida s;
  int st = 0;
  if (pid < 0 || ::waitpid(pid, &st, 0) != pid) return s;
  // A program killed by a signal gives 128 plus the signal number, as in a shell: signal 11 gives
  // 139.
  s.codigo = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  s.out = dir.read("salida.txt");
  s.err = dir.read("errores.txt");
  return s;
}

// Every test starts with a fresh product folder holding company 5 and a source package numbered 1,
// the two numbers importa() passes to the tool.
class ImportaHerramienta : public ::testing::Test {
 protected:
  void SetUp() override {
    producto = dir.file("producto");
    // The trailing slash lets the tests append file names such as pscon01.dbf directly.
    origen = dir.file("origen") + "/";
    ASSERT_EQ(ejecuta(dir, {PRODUCTO_BIN, producto, "5"}).codigo, 0);
    ASSERT_EQ(ejecuta(dir, {PAQUETE_BIN, origen, "1", "12"}).codigo, 0);
  }
  // importa PRODUCT 5 1 kind --origen IMPORT_FOLDER extra...
  Salida importa(const std::string& tipo, std::vector<std::string> extra = {}) {
    std::vector<std::string> a = {IMPORTA_BIN, producto, "5", "1", tipo, "--origen", origen};
    a.insert(a.end(), extra.begin(), extra.end());
    return ejecuta(dir, a);
  }
  TempDir dir;
  std::string producto, origen;
};

TEST_F(ImportaHerramienta, ArgumentosMalosDanDos) {
  // The product "P" is just a placeholder, since wrong arguments have to be reported before any
  // product is needed. The limits are tried just outside: 100 for the source company, 0 and
  // 10000000 for entry numbers. An option missing one of its values is reported as not recognised,
  // while an empty --origen has a message of its own.
  const struct {
    std::vector<std::string> args;  // after the program
    const char* mensaje;
  } casos[] = {
      {{}, "faltan argumentos"},
      {{"P", "5", "1"}, "faltan argumentos"},
      {{"P", "5", "1", "facturas"}, "tipo de importación desconocido: facturas"},
      {{"P", "5", "100", "cuentas"}, "la empresa de origen va de 0 a 99"},
      {{"P", "5", "x", "cuentas"}, "la empresa de origen va de 0 a 99"},
      {{"P", "abc", "1", "cuentas"}, "número de empresa no válido: abc"},
      {{"P", "0", "1", "cuentas"}, "número de empresa no válido: 0"},
      {{"P", "5", "1", "cuentas", "--nada"}, "argumento no reconocido: --nada"},
      {{"P", "5", "1", "cuentas", "--origen"}, "argumento no reconocido: --origen"},
      {{"P", "5", "1", "cuentas", "--origen", ""}, "--origen sin carpeta"},
      {{"P", "5", "1", "asientos"}, "los asientos necesitan --fechas o --numeros"},
      {{"P", "5", "1", "asientos", "--fechas", "31/02/2024", "01/03/2024"}, "fechas no válidas"},
      {{"P", "5", "1", "asientos", "--fechas", "01/01/2024", "1/3/24"}, "fechas no válidas"},
      {{"P", "5", "1", "asientos", "--fechas", "01/01/2024x", "01/03/2024"}, "fechas no válidas"},
      {{"P", "5", "1", "asientos", "--fechas", "01/01/2024"}, "argumento no reconocido: --fechas"},
      {{"P", "5", "1", "asientos", "--numeros", "1", "dos"}, "números no válidos"},
      {{"P", "5", "1", "asientos", "--numeros", "0", "5"}, "los números de asiento van de 1 a 9999999"},
      {{"P", "5", "1", "asientos", "--numeros", "1", "10000000"}, "los números de asiento van de 1 a 9999999"},
      {{"P", "5", "1", "asientos", "--fechas", "01/01/2024", "31/12/2024", "--numeros", "1", "5"},
       "--fechas y --numeros no van juntos"},
  };
  // One snapshot serves all cases, as none of them may touch the source folder.
  const auto antes = contenidoCarpeta(origen);
  for (const auto& c : casos) {
    std::vector<std::string> a = {IMPORTA_BIN};
    a.insert(a.end(), c.args.begin(), c.args.end());
    const Salida s = ejecuta(dir, a);
    std::string caso;
    for (const auto& x : c.args) caso += x + " ";
    EXPECT_EQ(s.codigo, 2) << caso << s.err;
    // The specific complaint carries the program's name, and the usage text has to come with it.
    EXPECT_THAT(s.err, HasSubstr(std::string("importa: ") + c.mensaje)) << caso;
    EXPECT_THAT(s.err, HasSubstr("uso: importa")) << caso;
    EXPECT_THAT(s.out, IsEmpty()) << caso;
  }
  EXPECT_EQ(contenidoCarpeta(origen), antes);
}

// These arguments are well formed, so the tool gets as far as the data or the settings and refuses
// there with 1 instead of 2.
TEST_F(ImportaHerramienta, RechazadaDaUno) {
  const struct {
    const char* caso;
    std::string tipo;
    std::vector<std::string> extra;
    std::function<void()> prepara;
    std::string mensaje;
  } casos[] = {
      {"sin subcuentas",
       "cuentas",
       {},
       [&] { std::filesystem::remove(origen + "pscue01.dbf"); },
       "No hay ningun fichero diario en la carpeta de importación\n" + origen + "pscue01.dbf"},
      {"diario dañado",
       "asientos",
       {"--numeros", "1", "9"},
       [&] { std::filesystem::resize_file(origen + "pscon01.dbf", 200); },
       origen + "pscon01.dbf"},
      {"subcuentas que no son un DBF",
       "cuentas",
       {},
       [&] { std::ofstream(origen + "pscue01.dbf", std::ios::trunc) << "hola"; },
       origen + "pscue01.dbf"},
      // The product folder's company has no VAT types.
      {"clientes sin IVA por defecto", "clientes", {}, [] {}, "Es necesario crear el IVA por defecto de las facturas"},
      {"lado que no es D ni H",
       "asientos",
       {"--numeros", "1", "9"},
       [&] {
         // Replaces the package's journal with one of six-digit accounts whose second row has a
         // side that is neither D nor H. The message must name that row and quote the side.
         escribeDiarioOrigen(origen + "pscon01.dbf", 6,
                             {{"1", Date::fromYmd(2024, 1, 2), "a", "430001", 10, "D"},
                              {"1", Date::fromYmd(2024, 1, 2), "a", "700000", 10, "X"}});
       },
       "El registro 2 de " + origen + "pscon01.dbf tiene el tipo de apunte \"X\"; ha de ser D o H"},
      {"sin asientos en el rango",
       "asientos",
       {"--fechas", "01/01/1999", "31/12/1999"},
       [] {},
       // The product folder shows four-digit years.
       "No hay ningún asiento entre estos límites\nDesde 01/01/1999 hasta 31/12/1999"},
      {"plantilla que no vale", "cuentas", {"--plantilla", "ZZZ"}, [] {}, ""},
  };
  for (const auto& c : casos) {
    // The package is made again for each case because prepara may delete or damage its files.
    ASSERT_EQ(ejecuta(dir, {PAQUETE_BIN, origen, "1", "12"}).codigo, 0);
    c.prepara();
    // Taken after prepara, so the damage done on purpose is not mistaken for a change made by the
    // tool.
    const auto antes = contenidoCarpeta(origen);
    const Salida s = importa(c.tipo, c.extra);
    EXPECT_EQ(s.codigo, 1) << c.caso << "\n" << s.err;
    EXPECT_THAT(s.err, HasSubstr(c.mensaje)) << c.caso;
    // The template case gives no expected text, and an empty substring always matches. This check
    // makes sure that it still explains itself.
    EXPECT_THAT(s.err, ::testing::Not(IsEmpty())) << c.caso;
    EXPECT_THAT(s.err, ::testing::Not(HasSubstr("Importados"))) << c.caso;
    EXPECT_THAT(s.out, IsEmpty()) << c.caso;
    EXPECT_EQ(contenidoCarpeta(origen), antes) << c.caso;
  }
  // A company that the product folder lacks; one whose number cut to 16
  // bits would be company 5 (65541), which it has.
  for (const char* empresa : {"7", "65541"}) {
    // Company 5 is the one watched, as that is where the import would land if 65541 lost its upper
    // bits.
    const auto antes = contenidoCarpeta(producto + "/VRK005");
    const Salida s = ejecuta(dir, {IMPORTA_BIN, producto, empresa, "1", "cuentas", "--origen", origen});
    EXPECT_EQ(s.codigo, 1) << empresa << "\n" << s.err;
    EXPECT_THAT(s.err, HasSubstr(std::string("No existe la empresa ") + empresa));
    EXPECT_THAT(s.err, Not(HasSubstr("Importados")));
    EXPECT_EQ(contenidoCarpeta(producto + "/VRK005"), antes) << empresa;
  }
}

// A refused import stored its --origen in the company: the next run
// without it (and the window's "Importar de") took a folder with nothing to
// import, or none at all. Refused, nothing is stored; an --origen that
// names no folder is refused before the company is touched.
TEST_F(ImportaHerramienta, UnaImportacionRechazadaNoGuardaSuCarpeta) {
  // Three unusable sources: a path never created, a regular file, and a real folder with nothing
  // to import. The first two can be refused from the path alone, while the third is found out only
  // once the import looks for its files.
  const std::string noEsta = dir.file("no/esta"), fichero = dir.write("fichero", "x"), vacia = dir.file("vacia");
  std::filesystem::create_directory(vacia);
  const struct {
    const char* caso;
    std::string carpeta;
    std::string mensaje;
    bool antesDeAbrir;  // refused before the company opens
  } casos[] = {
      {"carpeta que no existe", noEsta, "No existe la carpeta de importación " + noEsta + "/\n", true},
      {"un fichero", fichero,
       "No se puede usar la carpeta de importación " + fichero + "/: " + fichero + " es un fichero, no una carpeta\n",
       true},
      {"carpeta sin subcuentas", vacia,
       "No hay ningun fichero diario en la carpeta de importación\n" + vacia + "/pscue01.dbf\n", false},
  };
  // The folder kept by a run that imported.
  ASSERT_EQ(importa("cuentas").codigo, 0);
  // The file resto marks whether the company was opened: if it is still there after the run, the
  // tool stopped earlier.
  const std::string empresa = producto + "/VRK005", resto = producto + "/tmp/resto.tmp";
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Opening the company empties its scratch folder.
    std::ofstream(resto) << "x";
    // Taken again for each case, because the successful run that ends the previous one may have
    // changed the company.
    const auto antes = contenidoCarpeta(empresa);
    Salida s = ejecuta(dir, {IMPORTA_BIN, producto, "5", "1", "cuentas", "--origen", c.carpeta});
    EXPECT_EQ(s.codigo, 1) << s.err;
    EXPECT_THAT(s.err, HasSubstr(c.mensaje));
    EXPECT_THAT(s.err, Not(HasSubstr("Importados")));
    if (c.antesDeAbrir) {
      // Compared with == inside EXPECT_TRUE so that a failure prints the short text and not the
      // contents of both snapshots.
      EXPECT_TRUE(contenidoCarpeta(empresa) == antes) << "the company written";
      EXPECT_TRUE(std::filesystem::exists(resto)) << "the company opened";
    }
    // Run without --origen, so the tool has to use the folder stored in the company. It succeeds
    // only if that is still the good one, since each of the rejected folders would make it fail.
    s = ejecuta(dir, {IMPORTA_BIN, producto, "5", "1", "cuentas"});
    EXPECT_EQ(s.codigo, 0) << "the folder kept is not the one imported from\n" << s.err;
  }
}

TEST_F(ImportaHerramienta, HechaDaCero) {
  // The cases run one after another on the same company, so the second import of accounts finds
  // them already there and still reports 6. Both ends of a number range count: 3 to 5 gives three
  // entries. The whole of 2024 gives 12.
  const struct {
    std::string tipo;
    std::vector<std::string> extra;
    const char* mensaje;
  } casos[] = {
      {"cuentas", {}, "Importados: 6"},
      {"cuentas", {"--plantilla", "ABC0DEF"}, "Importados: 6"},
      {"asientos", {"--numeros", "3", "5"}, "Importados: 3"},
      {"asientos", {"--fechas", "01/01/2024", "31/12/2024"}, "Importados: 12"},
  };
  // Compared after all four imports, so none of them may have changed the source.
  const auto antes = contenidoCarpeta(origen);
  for (const auto& c : casos) {
    const Salida s = importa(c.tipo, c.extra);
    EXPECT_EQ(s.codigo, 0) << c.tipo << "\n" << s.err;
    EXPECT_THAT(s.err, HasSubstr(c.mensaje)) << c.tipo;
    EXPECT_THAT(s.out, IsEmpty()) << c.tipo;
  }
  EXPECT_EQ(contenidoCarpeta(origen), antes);
  // The import folder is kept in the company: the next run needs no --origen.
  const Salida s = ejecuta(dir, {IMPORTA_BIN, producto, "5", "1", "cuentas"});
  EXPECT_EQ(s.codigo, 0) << s.err;
}

}  // namespace
