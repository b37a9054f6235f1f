/*
 * Tests how start-up turns its first argument into a company number and then opens that company or
 * refuses to. The fixture builds a product folder holding company 7, clears the global state and
 * drops a file in tmp/. ARRANCA then runs on the bin folder, and the tests read its result, the
 * globals it set and the fate of the files in tmp/. A file that survives shows that start-up
 * stopped before emptying that folder. The globals are shared by the tests, so each one starts
 * from a reset and ends with CIERRA.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "SistemaDenegado.h"
#include "core/Debug.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/Parametros.h"
#include "core/Servidores.h"
#include "core/TextoError.h"
#include "core/tablas/Catalogo.h"
#include "core/tablas/TablasCore.h"
#include "ledger/TablasLedger.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/producto/ProductoPrueba.h"
#include "transfer/Arranque.h"

namespace {

TEST(NumeroEmpresa, DelPrimerArgumento) {
  // The leading digits count and other text after them is dropped, but a point or comma right
  // after them gives 0. Numbers above 65535 all become 65536: cut to 16 bits, 65541 would turn
  // into company 5.
  const std::pair<const char*, std::uint32_t> casos[] = {{"", 0},       {"0", 0},  {"abc", 0}, {"7", 7},    {"12", 12},
                                                    {"12abc", 12}, {" 5", 5}, {"-3", 0},  {"65535", 65535},
                                                    // Past 16 bits: never another company's number.
                                                    {"65536", 65536}, {"65541", 65536},
                                                    {"99999999999999999999999", 65536},
                                                    // Not whole: no company, rather than the one before the point.
                                                    {"1.5", 0}, {"1,5", 0}, {"1.", 0}, {"1.000", 0}, {" 7.0", 0}};
  for (const auto& [a, n] : casos) EXPECT_EQ(numeroEmpresaArgumento(a), n) << a;
}

TEST(NumeroEmpresa, CarpetaDeLaEmpresa) {
  // The number is padded to three digits but never cut, so 1234 keeps its four.
  EXPECT_EQ(carpetaEmpresa("/p/VRK/", 7), "/p/VRK/VRK007/");
  EXPECT_EQ(carpetaEmpresa("/p/VRK/", 12), "/p/VRK/VRK012/");
  EXPECT_EQ(carpetaEmpresa("/p/VRK/", 1234), "/p/VRK/VRK1234/");
}

class ArranqueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    olvidaClasesTabla();
    registraTablasCore();
    registraTablasLedger();
    testsupport::OpcionesProducto o;
    o.empresa = 7;
    producto = std::make_unique<testsupport::ProductoPrueba>(o);
    dir = producto->producto();
    // Closed while the global still points at the registry; the reset below comes after.
    GSERVIDORES->CERRAR();
    // What start-up finds: nothing set.
    resetCoreGlobals();
    resetSettings();
    std::ofstream(dir + "tmp/resto.tmp") << "x";
  }
  void TearDown() override {
    // Must come before the product folder is removed, so that no table is open in it. It also runs
    // after a refused start or a second time after a test's own CIERRA, so it has to bear finding
    // nothing open.
    CIERRA();
    producto.reset();
    olvidaClasesTabla();
  }
  std::unique_ptr<testsupport::ProductoPrueba> producto;
  // Ends in a slash: the tests append names to it directly.
  std::string dir;
  ui::ScriptedUi ui;
};

TEST_F(ArranqueTest, SinNumeroNoSeTocaNada) {
  for (const char* a : {"", "0", "abc"}) {
    const ResultadoArranque r = ARRANCA(a, dir + "bin/");
    EXPECT_EQ(r.estado, ResultadoArranque::SinEmpresa) << a;
    EXPECT_TRUE(GDIRPROGRAMA.empty());
    EXPECT_FALSE(GPARAMETROS);
    EXPECT_FALSE(GSERVIDORES);
    EXPECT_TRUE(os::exists(dir + "tmp/resto.tmp"));
  }
  EXPECT_TRUE(ui.texts().empty());
}

TEST_F(ArranqueTest, AbreLaEmpresaDesdeBin) {
  // The argument is the bin folder, while GDIRPROGRAMA becomes the folder above it.
  const ResultadoArranque r = ARRANCA("7", dir + "bin/");
  ASSERT_EQ(r.estado, ResultadoArranque::Abierta) << r.mensaje;
  EXPECT_EQ(GDIRPROGRAMA, dir);
  EXPECT_EQ(GDIRCOMUN, dir + "Comun/");
  EXPECT_EQ(GDIRTEMPORAL, dir + "tmp/");
  EXPECT_EQ(GPARAMETROS->NUMEMPRESA(), 7u);
  EXPECT_EQ(GPARAMETROS->PATH(), dir + "VRK007/");
  EXPECT_FALSE(os::exists(dir + "tmp/resto.tmp")) << "the scratch folder is emptied";
  EXPECT_EQ(GDIGITOSCUENTA, 7) << "no account length stored: 7";
  EXPECT_TRUE(settings().deletedHidden);
  EXPECT_TRUE(settings().exclusive);
  // A table through the registry, then the closing leaves no marker.
  GSERVIDORES->N(3);
  EXPECT_TRUE(GSERVIDORES->HAYMALCERRADOS());
  CIERRA();
  // CIERRA closes the tables but leaves GSERVIDORES set, so it can still be asked.
  EXPECT_FALSE(GSERVIDORES->HAYMALCERRADOS());
}

TEST_F(ArranqueTest, LeeLaLongitudDeCuentaDeLaEmpresa) {
  ASSERT_EQ(ARRANCA("7", dir + "bin").estado, ResultadoArranque::Abierta);
  GDIGITOSCUENTA = 10;
  GPARAMETROS->GRABAR(false);
  CIERRA();
  // Clears the 10 from memory, so that the value checked below has to come from what GRABAR
  // stored.
  resetCoreGlobals();
  ASSERT_EQ(ARRANCA("7 otra", dir + "bin").estado, ResultadoArranque::Abierta);
  EXPECT_EQ(GDIGITOSCUENTA, 10);
}

TEST_F(ArranqueTest, SinComunNoSeBorraNada) {
  // A product folder with tmp and bin but no Comun: start-up has to notice that before it empties
  // tmp.
  os::makeDir(dir + "falso");
  os::makeDir(dir + "falso/tmp");
  os::makeDir(dir + "falso/bin");
  std::ofstream(dir + "falso/tmp/guardar.txt") << "x";
  const ResultadoArranque r = ARRANCA("7", dir + "falso/bin/");
  EXPECT_EQ(r.estado, ResultadoArranque::Fallo);
  EXPECT_FALSE(r.mensaje.empty());
  EXPECT_TRUE(os::exists(dir + "falso/tmp/guardar.txt"));
}

TEST_F(ArranqueTest, EmpresaSinCarpetaNoTocaNada) {
  std::ofstream(dir + "tmp/guardar.txt") << "x";
  const ResultadoArranque r = ARRANCA("8", dir + "bin");
  EXPECT_EQ(r.estado, ResultadoArranque::Fallo);
  EXPECT_NE(r.mensaje.find("No existe la empresa 8"), std::string::npos) << r.mensaje;
  EXPECT_NE(r.mensaje.find("VRK008"), std::string::npos) << r.mensaje;
  EXPECT_TRUE(os::exists(dir + "tmp/guardar.txt"));
}

// 65543 cut to 16 bits would be company 7, which exists.
TEST_F(ArranqueTest, EmpresaDeMasDe16BitsEsDesconocida) {
  std::ofstream(dir + "tmp/guardar.txt") << "x";
  // 4295032839 is 2^32 + 65543, so it would pass for 65543 in 32 bits and for 7 in 16.
  for (const char* a : {"65543", "065543", "65536", "4295032839"}) {
    SCOPED_TRACE(a);
    const ResultadoArranque r = ARRANCA(a, dir + "bin");
    EXPECT_EQ(r.estado, ResultadoArranque::Fallo);
    // The message carries the number as typed, less the leading zero, not the 65536 that stands
    // for all large ones.
    EXPECT_NE(r.mensaje.find(std::string("No existe la empresa ") + (a[0] == '0' ? a + 1 : a)), std::string::npos)
        << r.mensaje;
    EXPECT_FALSE(GSERVIDORES);
    EXPECT_TRUE(os::exists(dir + "tmp/guardar.txt"));
  }
}

// A company on a read-only disk: one sentence that names its file and the
// cause, not the diagnostic box with a code and a line of the program; the
// codes go to the error log.
TEST_F(ArranqueTest, EmpresaDeSoloLecturaLoDiceEnUnaFrase) {
  ponPausaApertura([](int) {});
  ponFinEjecucion([](int) {});
  std::vector<std::string> registro;
  // The lambda holds a reference to the local registro, so it has to be taken out before the test
  // returns.
  ponRegistroErrores([&](const std::string& l) { registro.push_back(l); });
  ResultadoArranque r;
  {
    // The denial lasts only for this block, so TearDown works on a normal folder again.
    testtransfer::SistemaDenegado denegado(dir + "VRK007/", testtransfer::SistemaDenegado::SoloLectura);
    r = ARRANCA("7", dir + "bin");
  }
  ponRegistroErrores(nullptr);
  ponFinEjecucion(nullptr);
  ponPausaApertura(nullptr);
  EXPECT_EQ(r.estado, ResultadoArranque::Fallo);
  EXPECT_THAT(r.mensaje, ::testing::AllOf(::testing::StartsWith("No se puede escribir en "),
                                          ::testing::HasSubstr(dir + "VRK007/"),
                                          ::testing::EndsWith(": permiso denegado")));
  EXPECT_EQ(ui.count(ui::MessageKind::Diagnostic), 0u);
  ASSERT_FALSE(registro.empty());
  EXPECT_THAT(registro.front(), ::testing::HasSubstr("OS 5"));
}

}  // namespace
