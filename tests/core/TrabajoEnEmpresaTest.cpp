// Working on another company: one folder for every registry file, and the
// host's state back afterwards, also after an error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/AbreEmpresa.h"
#include "core/CarpetasEmpresa.h"
#include "core/Globals.h"
#include "core/Parametros.h"
#include "core/Servidores.h"
#include "core/TrabajoEnEmpresa.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/producto/ProductoPrueba.h"

namespace {

// Starts with company 1 open as the host and prepares a folder for company 2. The ui member comes
// before producto, so it is destroyed after it.
class TrabajoEnEmpresaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::OpcionesProducto o;
    o.empresa = 1;
    producto = std::make_unique<testsupport::ProductoPrueba>(o);
    otra = carpetaEmpresa(GDIRPROGRAMA, 2);
    ASSERT_TRUE(os::makeDir(otra));
    // Cuentas is held back from company 2, so that opening it there has to fetch it from the
    // models.
    for (const os::DirEntry& e : os::listDir(producto->modelos()))
      if (e.name != "Cuentas.dbf" && e.name != "Cuentas.cdx") os::copyFile(producto->modelos() + e.name, otra + e.name);
  }
  ui::ScriptedUi ui;
  std::unique_ptr<testsupport::ProductoPrueba> producto;
  std::string otra;
};

TEST_F(TrabajoEnEmpresaTest, TablesMarkersAndRecoveredModelsAllLandInTheOtherFolder) {
  // The host gets an open table, nine account digits and read-only mode, values that are compared
  // again once the scope ends.
  GSERVIDORES->N(1);
  RPARAMETROS* host = GPARAMETROS.get();
  GDIGITOSCUENTA = 9;
  GSERVIDORES->SOLOLECTURA(true);
  {
    TrabajoEnEmpresa t(2);
    EXPECT_FALSE(os::exists(producto->enEmpresa("1.g")));  // the host's tables were closed
    EXPECT_FALSE(GSERVIDORES->SOLOLECTURA());
    std::shared_ptr<JSERVER> cuentas = GSERVIDORES->N(3);
    EXPECT_TRUE(os::exists(otra + "3.g"));
    EXPECT_FALSE(os::exists(producto->enEmpresa("3.g")));
    // A table the other company lacks comes from the models into its folder.
    EXPECT_TRUE(os::exists(otra + "Cuentas.dbf"));
    EXPECT_EQ(ui.count(ui::MessageKind::Error), 1u);
    // The appended row and the fresh read of the parameters leave work done inside the scope,
    // which must not disturb the way back.
    cuentas->APPEND();
    GPARAMETROS->LEER();
  }
  EXPECT_FALSE(os::exists(otra + "3.g"));
  // The very same object must return, not an equal copy, since other code may hold its address.
  EXPECT_EQ(GPARAMETROS.get(), host);
  EXPECT_EQ(GPARAMETROS->PATH(), producto->empresa());
  EXPECT_EQ(settings().searchPath, producto->empresa());
  EXPECT_EQ(GDIGITOSCUENTA, 9);
  EXPECT_TRUE(GSERVIDORES->SOLOLECTURA());
}

TEST_F(TrabajoEnEmpresaTest, AnErrorInsideStillPutsTheHostBack) {
  // Unwinding destroys t before the handler is entered, so the checks after the catch see the
  // state its destructor left.
  try {
    TrabajoEnEmpresa t(2);
    GSERVIDORES->N(4);
    throw Error("fallo");
  } catch (const Error&) {
  }
  EXPECT_FALSE(os::exists(otra + "4.g"));
  EXPECT_EQ(GPARAMETROS->PATH(), producto->empresa());
  EXPECT_EQ(settings().searchPath, producto->empresa());
}

TEST_F(TrabajoEnEmpresaTest, CompanyFoldersAreVrkAndThreeDigitsNeverALink) {
  // VRK in either case plus exactly three digits counts: VRK12, VRK0000, VRK1AB and OTRA01 must be
  // left out.
  for (const char* c : {"vrk003", "VRK12", "VRK0000", "VRK1AB", "VRK999", "VRK000", "OTRA01"})
    ASSERT_TRUE(os::makeDir(GDIRPROGRAMA + c));
  // The link has a valid name and leads to a real company folder, so only its being a link can
  // exclude it.
  std::filesystem::create_directory_symlink(otra, GDIRPROGRAMA + "VRK005");
  { std::ofstream(GDIRPROGRAMA + "VRK006"); }  // a file, not a folder
  std::vector<std::pair<std::string, unsigned>> vistas;
  for (const CarpetaEmpresa& c : carpetasEmpresa(GDIRPROGRAMA)) vistas.emplace_back(c.nombre, c.numero);
  // The order is by name with capitals first, not by number: vrk003 comes after VRK999. VRK001 and
  // VRK002 come from the fixture.
  EXPECT_EQ(vistas, (std::vector<std::pair<std::string, unsigned>>{
                        {"VRK000", 0}, {"VRK001", 1}, {"VRK002", 2}, {"VRK999", 999}, {"vrk003", 3}}));
}

}  // namespace
