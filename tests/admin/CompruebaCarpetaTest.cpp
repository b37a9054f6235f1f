// `dbftool check` of a whole company folder: every table of the company is
// opened, the report-format tables included, and each table that lacks
// orders of its catalogue row is named with them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "CheckEmpresa.h"
#include "EmpresaPrueba.h"
#include "core/tablas/Catalogo.h"
#include "platform/os/Path.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs dbftool's company check over the fixture's company 1 and judges it by its return value and
// the text it prints. The servers are closed after each set-up, so the check opens the tables
// itself and a case can cut or remove files first. An undamaged company must give 0 and a single
// count line, a damaged one 1 and the names of what is wrong.
class CompruebaCarpetaTest : public testadmin::EmpresaPrueba {
 protected:
  void SetUp() override {
    EmpresaPrueba::SetUp();
    GSERVIDORES->CERRAR();
  }
  int comprueba(std::string& salida) {
    std::ostringstream out;
    const int r = dbftool::checkEmpresa(carpeta(1), out);
    salida = out.str();
    return r;
  }
};

TEST_F(CompruebaCarpetaTest, EveryTableOfTheCompanyIsCounted) {
  std::size_t tablas = 0;
  // The expected count comes from the catalogue: a row counts when it is not of the common folder
  // and its table exists in the company's.
  for (const FilaCatalogo& f : catalogo())
    if (f.carpeta != CarpetaTabla::Comun && os::exists(carpeta(1) + std::string(f.fichero) + ".dbf")) ++tablas;
  // Without this floor a fixture that built few tables could still match its own small count.
  ASSERT_GT(tablas, 40u);
  std::string salida;
  EXPECT_EQ(comprueba(salida), 0) << salida;
  EXPECT_EQ(salida, "clean: " + std::to_string(tablas) + " tables\n");
}

TEST_F(CompruebaCarpetaTest, ADamagedTableOrMissingOrdersAreNamedAndTheRestIsChecked) {
  struct Caso {
    const char* nombre;
    std::function<void(const std::string& carpeta)> dana;
    std::vector<std::string> dice;
  };
  // "falt" is cut short so that it fits both "falta" and "faltan".
  const std::vector<Caso> casos = {
      {"the header of a report-format table cut short",
       [](const std::string& c) { fs::resize_file(os::resolve(c + "Informes.dbf"), 20); },
       {"Informes: "}},
      {"order files gone",
       [](const std::string& c) {
         for (const char* f : {"Cuentas.cdx", "Diario.cdx", "Infapun.cdx"}) fs::remove(os::resolve(c + f));
       },
       {"Cuentas: falt", "Diario: faltan los órdenes FECHA, NUMERO", "Infapun: falt", "(no hay fichero de órdenes)"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Rebuilds the company by hand, so that one case's damage is not found by the next.
    TearDown();
    SetUp();
    c.dana(carpeta(1));
    std::string salida;
    EXPECT_EQ(comprueba(salida), 1) << salida;
    for (const std::string& d : c.dice) EXPECT_THAT(salida, HasSubstr(d));
    EXPECT_THAT(salida, Not(HasSubstr("clean")));
  }
}

}  // namespace
