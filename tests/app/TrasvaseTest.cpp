// The program run as a user runs it: a copy in the "bin" folder of a product
// folder made by code, started from another folder, its exit status, its
// output and what it leaves on disk.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/EjecucionPrograma.h"
#include "app/Entorno.h"
#include "core/Globals.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "core/tablas/TablasCore.h"
#include "ledger/TablasLedger.h"
#include "platform/runtime/Settings.h"
#include "support/TempDir.h"
#include "support/producto/EmpresaDemostracion.h"
#include "support/producto/ProductoPrueba.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Ejecucion;
using testsupport::ejecuta;
using testsupport::lee;

// Every file and folder under `raiz` with its bytes.
std::map<std::string, std::string> arbol(const std::string& raiz) {
  std::map<std::string, std::string> v;
  for (const auto& e : fs::recursive_directory_iterator(raiz)) {
    const std::string rel = fs::relative(e.path(), raiz).string();
    if (rel == "bin/trasvase") continue;  // the program itself, large and read-only to it
    v[rel] = e.is_directory() ? std::string("<carpeta>") : lee(e.path());
  }
  return v;
}

// A product folder with company 1, the program linked into its "bin" and a
// file waiting in its scratch folder.
class TrasvaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    olvidaClasesTabla();
    registraTablasCore();
    registraTablasLedger();
    testsupport::OpcionesProducto o;
    o.empresa = 1;
    producto = productoDir.path() + "/";
    testsupport::escribeProducto(producto, o);
    testsupport::ponDirImportacion(origen.path());
    testsupport::escribeTiposPorDefecto();
    GSERVIDORES->CERRAR();
    resetCoreGlobals();
    resetSettings();
    olvidaClasesTabla();
    programa = producto + "bin/trasvase";
    std::error_code ec;
    fs::create_hard_link(TRASVASE_EXE, programa, ec);
    if (ec) fs::copy_file(TRASVASE_EXE, programa);
    std::ofstream(producto + "tmp/resto.tmp") << "x";
  }
  std::vector<std::string> marcas() const {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(producto + "VRK001"))
      if (e.path().extension() == ".g") v.push_back(e.path().filename().string());
    return v;
  }

  testsupport::TempDir productoDir, origen, otra, salidas;
  std::string producto, programa;
};

// No display at all: a Qt object would end the program with an error.
const std::map<std::string, std::string> kSinPantalla = {
    {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", "xcb"}, {"TRASVASE_CAPTURA", ""}};

// Company 1 is there: a number that is not whole does not open it.
TEST_F(TrasvaseTest, SinNumeroDeEmpresaNoHaceNada) {
  const std::vector<std::vector<std::string>> casos = {{}, {"0"}, {"abc"}, {""}, {"0", "1"}, {"-1"},
                                                       {"1.5"}, {"1,5"}, {"1.0"}};
  const auto antes = arbol(producto);
  for (const auto& args : casos) {
    const std::string nombre = args.empty() ? "(ninguno)" : args[0];
    const Ejecucion r = ejecuta(programa, args, otra.path(), kSinPantalla, salidas.path());
    EXPECT_EQ(r.estado, 0) << nombre << ": " << r.errores;
    EXPECT_EQ(r.salida, "") << nombre;
    EXPECT_EQ(r.errores, "") << nombre;
    EXPECT_EQ(arbol(producto), antes) << nombre << ": the product folder is byte-identical";
    EXPECT_TRUE(fs::is_empty(otra.path())) << nombre;
  }
}

TEST_F(TrasvaseTest, AbreLaEmpresaDeSuCarpetaYCierraSinMarcas) {
  const std::string captura = salidas.path() + "/ventana.png";
  // Started from another folder, whose own "tmp" must not be emptied.
  fs::create_directories(otra.path() + "/tmp");
  std::ofstream(otra.path() + "/tmp/ajeno.tmp") << "y";
  const Ejecucion r = ejecuta(programa, {"1"}, otra.path(),
                              {{"QT_QPA_PLATFORM", "offscreen"}, {"TRASVASE_CAPTURA", captura}}, salidas.path());
  ASSERT_EQ(r.estado, 0) << r.errores;
  EXPECT_THAT(r.errores, ::testing::Not(::testing::HasSubstr("trasvase:")));
  EXPECT_TRUE(fs::exists(captura));
  EXPECT_GT(fs::file_size(captura), 1000u);
  EXPECT_FALSE(fs::exists(producto + "tmp/resto.tmp")) << "the scratch folder beside bin is emptied";
  EXPECT_TRUE(fs::exists(otra.path() + "/tmp/ajeno.tmp")) << "the shell's folder is not the product's";
  EXPECT_THAT(marcas(), ::testing::IsEmpty());
  EXPECT_FALSE(fs::exists(producto + "bin/error.log"));
}

TEST_F(TrasvaseTest, SinCarpetaComunAvisaYNoBorraNada) {
  fs::rename(producto + "Comun", producto + "Comun.no");
  const auto antes = arbol(producto);
  const Ejecucion r =
      ejecuta(programa, {"1"}, otra.path(),
              {{"QT_QPA_PLATFORM", "offscreen"}, {"TRASVASE_CAPTURA", salidas.path() + "/error.png"}},
              salidas.path());
  EXPECT_EQ(r.estado, 1);
  EXPECT_THAT(r.errores, ::testing::HasSubstr("trasvase: "));
  EXPECT_EQ(arbol(producto), antes);
  EXPECT_TRUE(fs::exists(salidas.path() + "/error.png")) << "the message box was shown";
}

// 65537 cut to 16 bits is company 1, which the product folder has: the
// number is refused as an unknown company, and nothing is touched.
TEST_F(TrasvaseTest, EmpresaDeMasDe16BitsEsDesconocida) {
  const auto antes = arbol(producto);
  const Ejecucion r =
      ejecuta(programa, {"65537"}, otra.path(),
              {{"QT_QPA_PLATFORM", "offscreen"}, {"TRASVASE_CAPTURA", salidas.path() + "/error.png"}},
              salidas.path());
  EXPECT_EQ(r.estado, 1);
  EXPECT_THAT(r.errores, ::testing::HasSubstr("trasvase: No existe la empresa 65537"));
  EXPECT_EQ(arbol(producto), antes);
  EXPECT_THAT(marcas(), ::testing::IsEmpty());
}

// A company whose folder and files refuse writes, as a user meets it: one
// sentence that names the company's folder and the cause, the codes in
// error.log beside the program, the company as it was. Permissions do not
// stop root, so as root the program runs as "nobody", the owner of all
// but the company.
TEST_F(TrasvaseTest, EmpresaSinPermisoDeEscrituraLoDiceEnUnaFrase) {
  constexpr int kNadie = 65534;
  const bool root = ::geteuid() == 0;
  const std::string empresa = producto + "VRK001";
  const auto abierta = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                       fs::perms::others_read | fs::perms::others_exec;
  std::vector<std::string> cerradas = {empresa};
  for (const auto& e : fs::directory_iterator(empresa)) cerradas.push_back(e.path().string());
  if (root) {
    for (const std::string& d : {productoDir.path(), otra.path(), salidas.path()}) {
      fs::permissions(d, abierta);
      ASSERT_EQ(::chown(d.c_str(), kNadie, kNadie), 0);
    }
    for (const auto& e : fs::recursive_directory_iterator(producto)) {
      if (!e.path().string().starts_with(empresa)) {
        ASSERT_EQ(::lchown(e.path().c_str(), kNadie, kNadie), 0);
      }
    }
  } else {
    for (const std::string& c : cerradas)
      fs::permissions(c, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
  }
  const auto antes = arbol(empresa);
  const Ejecucion r =
      ejecuta(programa, {"1"}, otra.path(),
              {{"QT_QPA_PLATFORM", "offscreen"}, {"TRASVASE_CAPTURA", salidas.path() + "/error.png"}},
              salidas.path(), root ? kNadie : -1);
  if (!root)
    for (const std::string& c : cerradas) fs::permissions(c, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(r.estado, 1) << r.errores;
  EXPECT_THAT(r.errores, ::testing::HasSubstr("trasvase: No se puede escribir en la carpeta de la empresa " + empresa +
                                              "/: permiso denegado\n"));
  EXPECT_THAT(r.errores, ::testing::Not(::testing::HasSubstr("XM en")));
  EXPECT_THAT(lee(producto + "bin/error.log"), ::testing::HasSubstr("OS 5"));
  EXPECT_EQ(arbol(empresa), antes);
}

TEST(Entorno, CarpetaDelEjecutable) {
  const std::string c = carpetaEjecutable();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.back(), '/');
  EXPECT_TRUE(fs::exists(c + "test_app"));
}

TEST(Entorno, RegistroDeErroresEnAnsiConCrLf) {
  testsupport::TempDir d;
  anotaError(d.path(), "Año ñ");
  anotaError(d.path(), "otro");
  const std::string t = lee(d.path() + "/error.log");
  // "dd/mm/aaaa hh:mm:ss Error: " then the text in Windows-1252.
  EXPECT_THAT(t, ::testing::MatchesRegex("[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} Error: A\xF1o \xF1\r\n"
                                         ".* Error: otro\r\n"));
  // A folder that does not exist: nothing, and no failure.
  anotaError(d.path() + "/no/hay", "x");
}

}  // namespace
