/*
 * Checks how account codes are brought to the configured number of digits and how the company
 * folder is read from the parameters. Both read process-wide globals, GDIGITOSCUENTA and
 * GPARAMETROS, so the fixture resets them after each test and a test may change them freely.
 */
#include <gtest/gtest.h>

#include "core/Empresa.h"
#include "core/Globals.h"
#include "core/Parametros.h"
#include "platform/runtime/Error.h"

namespace {

class EmpresaTest : public ::testing::Test {
 protected:
  void TearDown() override { resetCoreGlobals(); }
};

TEST_F(EmpresaTest, XCuentaBringsTheCodeToTheAccountLength) {
  struct Caso {
    const char* codigo;
    int digitos;
    const char* esperado;
  };
  const Caso casos[] = {
      {"43", 7, "4300000"},
      {"4300000123", 7, "4300000"},   // cut to the length
      {"43   ", 7, "4300000"},        // trailing blanks go before padding
      {" 43", 7, " 430000"},          // leading blanks count
      {"", 7, ""},
      {"      ", 7, ""},
      {"4300000123", 12, "430000012300"},
      {"ñ1", 4, "ñ100"},              // characters, not bytes
  };
  for (const Caso& c : casos) {
    GDIGITOSCUENTA = static_cast<std::int16_t>(c.digitos);
    EXPECT_EQ(XCUENTA(c.codigo), c.esperado) << c.codigo << " a " << c.digitos;
  }
}

TEST_F(EmpresaTest, BeforeAnyCompanyTheLengthIsSeven) {
  EXPECT_EQ(GDIGITOSCUENTA, 7);
  EXPECT_EQ(XCUENTA("1"), "1000000");
}

TEST_F(EmpresaTest, CompanyFolderNeedsTheParameters) {
  // With no parameters loaded, pathEmpresa() throws an Error instead of returning an empty path,
  // so this check has to come before GPARAMETROS is filled.
  EXPECT_THROW(pathEmpresa(), Error);
  GPARAMETROS = std::make_unique<RPARAMETROS>();
  GPARAMETROS->NUMEMPRESA(5);
  GPARAMETROS->PATH("/p/VRK005/");
  EXPECT_EQ(pathEmpresa(), "/p/VRK005/");
  EXPECT_EQ(GPARAMETROS->NUMEMPRESA(), 5u);
  EXPECT_EQ(GPARAMETROS->EMPRESA(), "");
  // The reset also drops the parameters object.
  resetCoreGlobals();
  EXPECT_EQ(GPARAMETROS, nullptr);
}

}  // namespace
