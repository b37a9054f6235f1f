// The programs that make, read or export a table where its journal's name
// holds what no journal is: a FIFO, a socket, a folder, a link, a text of
// the user's. Each ends at once with its error status and the data layer's
// sentence, and writes nothing: the table tool's creation, reading and
// check, a text form's export, the models' writer (before any model, not
// at the table it meets) and the product's writer over a company.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/LookAlikes.h"
#include "support/TempDir.h"

// Named: the unity build joins this file with the others of the folder.
namespace diarioocupado {

using testsupport::LookAlike;

struct Salida {
  int estado = -1;
  std::string errores;
};

// The program run with a bound (status 124 when it had to be stopped).
Salida ejecuta(const testsupport::TempDir& aparte, const std::string& orden) {
  const std::string errores = aparte.file("errores.txt");
  const int st = std::system(("timeout 60 " + orden + " > /dev/null 2> " + errores).c_str());
  std::ifstream in(errores);
  std::stringstream texto;
  texto << in.rdbuf();
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, texto.str()};
}

const LookAlike kLookAlikes[] = {LookAlike::Fifo,       LookAlike::Socket,        LookAlike::Folder,
                                 LookAlike::LinkToFile, LookAlike::LinkToNothing, LookAlike::UsersText};

class DiarioOcupado : public ::testing::TestWithParam<LookAlike> {};

std::string nombreDe(LookAlike k) {
  std::string n = testsupport::lookAlikeName(k);
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

TEST_P(DiarioOcupado, LaTablaNoSeHaceNiSeLeeYNadaCambia) {
  const LookAlike kind = GetParam();
  testsupport::TempDir aparte, o, fuera;
  const testsupport::RootsFile ajeno(fuera.file("root"));
  const std::string dbftool = DBFTOOL_EXE;
  aparte.write("s.json", R"([["NUMFORM","N",2,0],["LINEA","N",1,0],["TEXTO","C",22,0]])");
  aparte.write("l.json", R"([{"NUMFORM":1,"LINEA":0,"TEXTO":"Ventas        1.234,50"}])");
  ASSERT_EQ(ejecuta(aparte, dbftool + " create " + aparte.file("forma.dbf") + " " + aparte.file("s.json")).estado, 0);
  ASSERT_EQ(ejecuta(aparte, dbftool + " load " + aparte.file("forma.dbf") + " " + aparte.file("l.json")).estado, 0);
  const std::string dice = "el diario de cambios d.vrj de la tabla d.dbf " + testsupport::lookAlikeWords(kind);
  const std::string Dice = "El" + dice.substr(2);

  // A new table.
  testsupport::makeLookAlike(kind, o.file("d.vrj"), ajeno.path());
  auto antes = testsupport::lookAtFolder(o.path());
  Salida r = ejecuta(aparte, dbftool + " create " + o.file("d.dbf") + " " + aparte.file("s.json"));
  EXPECT_EQ(r.estado, 2);
  EXPECT_EQ(r.errores.rfind("dbftool: " + Dice, 0), 0u) << r.errores;
  EXPECT_EQ(testsupport::changedEntries(antes, testsupport::lookAtFolder(o.path())), "");
  r = ejecuta(aparte, std::string(INFORME_EXE) + " formulario " + aparte.file("forma.dbf") +
                          " --diseno '10,C,I,CCONCEPTO;12,N,D,NIMPORTE' --dbf " + o.file("d.dbf"));
  EXPECT_EQ(r.estado, 1);
  EXPECT_NE(r.errores.find("No se puede grabar el fichero " + o.file("d.dbf") + ": " + dice), std::string::npos)
      << r.errores;
  EXPECT_EQ(testsupport::changedEntries(antes, testsupport::lookAtFolder(o.path())), "");

  // Beside a table.
  std::filesystem::rename(o.file("d.vrj"), aparte.file("d.vrj"));
  ASSERT_EQ(ejecuta(aparte, dbftool + " create " + o.file("d.dbf") + " " + aparte.file("s.json")).estado, 0);
  std::filesystem::rename(aparte.file("d.vrj"), o.file("d.vrj"));
  antes = testsupport::lookAtFolder(o.path());
  for (const char* orden : {"records", "check"}) {
    SCOPED_TRACE(orden);
    r = ejecuta(aparte, dbftool + " " + orden + " " + o.file("d.dbf"));
    EXPECT_EQ(r.estado, 2);
    EXPECT_EQ(r.errores.rfind("dbftool: " + Dice, 0), 0u) << r.errores;
    EXPECT_EQ(testsupport::changedEntries(antes, testsupport::lookAtFolder(o.path())), "");
  }
  r = ejecuta(aparte, std::string(INFORME_EXE) + " formulario " + aparte.file("forma.dbf") +
                          " --diseno '10,C,I,CCONCEPTO;12,N,D,NIMPORTE' --dbf " + o.file("d.dbf"));
  EXPECT_EQ(r.estado, 1);
  EXPECT_NE(r.errores.find(dice), std::string::npos) << r.errores;
  EXPECT_EQ(testsupport::changedEntries(antes, testsupport::lookAtFolder(o.path())), "");
  ajeno.expectUntouched();
}

// The models' writer meets it at a table in the middle of its list: it
// writes no model at all.
TEST_P(DiarioOcupado, LosModelosNoSeEscribenNinguno) {
  const LookAlike kind = GetParam();
  testsupport::TempDir aparte, fuera;
  const testsupport::RootsFile ajeno(fuera.file("root"));
  const std::string modelos = aparte.file("Modelos");
  std::filesystem::create_directory(modelos);
  testsupport::makeLookAlike(kind, modelos + "/Extra.vrj", ajeno.path());
  const auto antes = testsupport::lookAtFolder(modelos);
  const Salida r = ejecuta(aparte, std::string(MODELOS_EXE) + " " + modelos);
  EXPECT_EQ(r.estado, 2);
  EXPECT_EQ(r.errores.rfind("modelos: El diario de cambios Extra.vrj de la tabla Extra.dbf " +
                                testsupport::lookAlikeWords(kind),
                            0),
            0u)
      << r.errores;
  EXPECT_EQ(testsupport::changedEntries(antes, testsupport::lookAtFolder(modelos)), "");
  ajeno.expectUntouched();
}

// The product's writer run again over a company whose accounts' journal
// name is taken: refused, the product as it was.
TEST_P(DiarioOcupado, ElProductoQuedaComoEstaba) {
  const LookAlike kind = GetParam();
  testsupport::TempDir aparte, fuera;
  const testsupport::RootsFile ajeno(fuera.file("root"));
  const std::string producto = std::string(PRODUCTO_EXE) + " " + aparte.file("VRK") + " 1";
  ASSERT_EQ(ejecuta(aparte, producto).estado, 0);
  testsupport::makeLookAlike(kind, aparte.file("VRK/VRK001/Cuentas.vrj"), ajeno.path());
  const auto antes = testsupport::lookAtFolder(aparte.file("VRK"));
  const Salida r = ejecuta(aparte, producto);
  EXPECT_EQ(r.estado, 1);
  EXPECT_EQ(r.errores.rfind("producto: El diario de cambios Cuentas.vrj de la tabla Cuentas.dbf " +
                                testsupport::lookAlikeWords(kind),
                            0),
            0u)
      << r.errores;
  EXPECT_EQ(testsupport::changedEntries(antes, testsupport::lookAtFolder(aparte.file("VRK"))), "");
  ajeno.expectUntouched();
}

INSTANTIATE_TEST_SUITE_P(CadaCosa, DiarioOcupado, ::testing::ValuesIn(kLookAlikes),
                         [](const auto& info) { return nombreDe(info.param); });

}  // namespace diarioocupado
