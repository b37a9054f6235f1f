// The developer tools' command lines as a user types them, each in a child
// process: an order given a bad option or short of an argument says why, or
// shows its usage, and ends with status 2 before touching anything; a
// failure names its folder and its cause.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/EjecucionPrograma.h"
#include "support/TempDir.h"

#if defined(INFORME_EXE) && defined(ADMINISTRA_EXE) && defined(PRODUCTO_EXE) && defined(PAQUETE_EXE) && \
    defined(DBFTOOL_EXE) && defined(IMPORTA_EXE) && defined(MODELOS_EXE)

namespace fs = std::filesystem;

namespace {

using ::testing::HasSubstr;
using testsupport::Ejecucion;
using testsupport::ejecuta;

// A box would be saved and closed at once, not left waiting: an order that
// still showed one ends with another status instead of hanging the test.
std::map<std::string, std::string> entorno(const testsupport::TempDir& salidas) {
  return {{"QT_QPA_PLATFORM", "offscreen"},
          {"ADMINISTRA_CAPTURA", salidas.file("caja.png")},
          {"INFORME_CAPTURA", salidas.file("caja.png")}};
}

class OrdenesHerramientas : public ::testing::Test {
 protected:
  void SetUp() override {
    const Ejecucion r = ejecuta(PRODUCTO_EXE, {producto(), "1"}, dir.path(), {}, salidas.path());
    ASSERT_EQ(r.estado, 0) << r.errores;
  }
  std::string producto() const { return dir.file("VRK"); }
  testsupport::TempDir dir, salidas;
};

TEST_F(OrdenesHerramientas, OrdenMalDadaDiceSuUsoYAcabaConDos) {
  const std::string p = producto();
  const struct {
    const char* programa;
    std::vector<std::string> argumentos;
    const char* dice;
  } casos[] = {
      {INFORME_EXE, {"rejilla", "--foo"}, "uso: informe rejilla [--pdf FICHERO]"},
      {INFORME_EXE, {"rejilla", "--pdf"}, "uso: informe rejilla"},
      {INFORME_EXE, {"ventana"}, "uso: informe ventana TABLA"},
      {INFORME_EXE, {"ventana", "t.dbf", "--foo", "x"}, "uso: informe ventana"},
      {INFORME_EXE, {"formulario", "f.dbf", "--ventana"}, "uso: informe formulario"},
      {INFORME_EXE, {"lista", "d.dbf"}, "uso: informe lista"},
      {INFORME_EXE, {"nada"}, "uso: informe MODO"},
      // The list's usage names --ventana, which the README gives it, both
      // in the command's usage and in the mode's.
      {INFORME_EXE, {}, "  lista DICCIONARIO TRABAJO TABLA [--comun CARPETA] [--decimales N] [--titulo TEXTO] "
                        "[--datos-dbf FICHERO] [--totales-dbf FICHERO] [--pdf FICHERO [--paginas LISTA]] [--ventana]\n"},
      {INFORME_EXE, {"lista"}, "[--pdf FICHERO [--paginas LISTA]] [--ventana]\n"},
      // Rows and columns are whole numbers the printer can take.
      {INFORME_EXE, {"rejilla", "--pdf", "r.pdf", "--filas", "1.5"}, "uso: informe rejilla"},
      {INFORME_EXE, {"rejilla", "--pdf", "r.pdf", "--columnas", "40x"}, "uso: informe rejilla"},
      {INFORME_EXE, {"rejilla", "--pdf", "r.pdf", "--filas", "99999999999"}, "uso: informe rejilla"},
      {ADMINISTRA_EXE, {p, "asiento"}, "uso: administra CARPETA_PRODUCTO [--empresa N] asiento TIPO NUMERO"},
      {ADMINISTRA_EXE, {p, "asiento", "X", "1", " ", "sobra"}, "asiento TIPO NUMERO [MULTI]"},
      {ADMINISTRA_EXE, {p, "infoadicional", "E"}, "uso: administra CARPETA_PRODUCTO [--empresa N] infoadicional"},
      // Said before any window: no entry or document 0 for a number that is
      // not one, no box for a kind of two letters.
      {ADMINISTRA_EXE, {p, "asiento", "X", "uno"}, "asiento TIPO NUMERO [MULTI]"},
      {ADMINISTRA_EXE, {p, "infoadicional", "EE", "1"}, "infoadicional TIPO NUMERO"},
      {ADMINISTRA_EXE, {p, "infoadicional", "E", "1.5"}, "infoadicional TIPO NUMERO"},
      {ADMINISTRA_EXE, {p, "importa", "3x"}, "importa FICHERO [TIPO]"},
      {ADMINISTRA_EXE, {p, "pgc", "1", "2"}, "pgc [CODIGO]"},
      // An order that takes nothing does not run on what it would ignore.
      {ADMINISTRA_EXE, {p, "periodos", "--foo"}, "uso: administra CARPETA_PRODUCTO [--empresa N] periodos\n"},
      {ADMINISTRA_EXE, {p, "parametros", "1"}, "uso: administra CARPETA_PRODUCTO [--empresa N] parametros\n"},
      // Not company 1: the number is whole or no number.
      {ADMINISTRA_EXE, {p, "--empresa", "1.5", "parametros"}, "uso: administra"},
      {ADMINISTRA_EXE, {p, "--empresa", "1x", "parametros"}, "uso: administra"},
      {ADMINISTRA_EXE, {p, "crea", "5"}, "crea NUMERO NOMBRE"},
      {ADMINISTRA_EXE, {p, "control", "--foo"}, "uso: control"},
      {ADMINISTRA_EXE, {p, "nada"}, "uso: administra"},
      {PRODUCTO_EXE, {dir.file("otro"), "1", "--foo"}, "uso: producto"},
      {PRODUCTO_EXE, {dir.file("otro")}, "uso: producto"},
      // Whole numbers: "1.5" is no company 1, "diez" no 0 entries, "7x" no seed 7.
      {PRODUCTO_EXE, {dir.file("otro"), "1.5"}, "producto: la empresa va de 1 a 999"},
      {PAQUETE_EXE, {dir.file("paquete"), "1", "diez"}, "paquete: empresa de 0 a 99 y un número de asientos"},
      {PAQUETE_EXE, {dir.file("paquete"), "uno", "10"}, "paquete: empresa de 0 a 99 y un número de asientos"},
      {PAQUETE_EXE, {dir.file("paquete"), "1", "10", "7x"}, "uso: paquete"},
      // Not a seed of 0.
      {PAQUETE_EXE, {dir.file("paquete"), "1", "10", "--foo"}, "uso: paquete"},
      {PAQUETE_EXE, {dir.file("paquete"), "1"}, "uso: paquete"},
      {DBFTOOL_EXE, {"keys", "t.dbf"}, "usage: dbftool"},
      {DBFTOOL_EXE, {"journal", "t.dbf", "--foo"}, "usage: dbftool"},
      {IMPORTA_EXE, {p, "1", "1", "asientos", "--origen"}, "uso: importa"},
      {IMPORTA_EXE, {p, "1"}, "uso: importa"},
      {MODELOS_EXE, {}, "uso: modelos"},
  };
  for (const auto& c : casos) {
    std::string nombre = fs::path(c.programa).filename().string();
    for (const std::string& a : c.argumentos) nombre += " " + a;
    const Ejecucion r = ejecuta(c.programa, c.argumentos, dir.path(), entorno(salidas), salidas.path());
    EXPECT_EQ(r.estado, 2) << nombre << "\n" << r.errores;
    EXPECT_THAT(r.errores, HasSubstr(c.dice)) << nombre;
    EXPECT_FALSE(fs::exists(salidas.file("caja.png"))) << nombre << ": said in a box";
    fs::remove(salidas.file("caja.png"));
  }
  EXPECT_FALSE(fs::exists(dir.file("otro")));
  EXPECT_FALSE(fs::exists(dir.file("paquete")));
  EXPECT_FALSE(fs::exists(dir.file("r.pdf")));
}

TEST_F(OrdenesHerramientas, ProductoSinCarpetaMadreNombraLaCarpetaYLaCausa) {
  const std::string madre = dir.file("no/existe");
  const Ejecucion r = ejecuta(PRODUCTO_EXE, {madre + "/VRK", "1"}, dir.path(), {}, salidas.path());
  EXPECT_EQ(r.estado, 1);
  EXPECT_THAT(r.errores,
              HasSubstr("producto: No se puede crear la carpeta " + madre + "/VRK/: no existe la carpeta " + madre + "/"));
  EXPECT_FALSE(fs::exists(dir.file("no")));
}

}  // namespace

#endif
