// The journal check, alone and as `dbftool check FOLDER`: a journal posted
// by the engine is clean; entries broken by code are named.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "CheckEmpresa.h"
#include "Commands.h"
#include "DiarioPrueba.h"
#include "ledger/Asientos.h"
#include "ledger/ComprobacionDiario.h"
#include "ledger/RegeneraAsientos.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace pruebadiario {
namespace {

class ComprobacionDiarioTest : public EmpresaPrueba {
 protected:
  void posta(double numero, const std::string& multi = " ") {
    ASIENTOS w;
    std::vector<APUNTECONTABLE> a{{"4300001", 10}, {"7000001", -10}};
    Array txt{textoNuevo("", "Texto")};
    w.GRABA("X", numero, fecha(1, 2, 2024), "M", "M001", a, txt, Array{}, multi);
  }
  std::vector<std::string> comprueba() { return COMPRUEBADIARIO(*GSERVIDORES->N(17), *GSERVIDORES->N(18)); }
  // A raw record of Diario, written by code past the engine.
  void registro(double numero, const std::string& multi, const std::string& cuenta, double importe,
                Date f = fecha(1, 2, 2024)) {
    std::shared_ptr<FDIARIO> d = GSERVIDORES->N<FDIARIO>(17);
    d->APPEND();
    d->TIPO("X");
    d->NUMERO(numero);
    d->MULTI(multi);
    d->CUENTA(cuenta);
    d->IMPORTE(importe);
    d->FECHA(f);
    d->TPASIENTO("M");
    d->CLAVE_ORI("M001");
  }
  int dbftool(std::string& salida) {
    GSERVIDORES->CERRAR();
    dbftool::setFolderCheck(dbftool::checkEmpresa);
    std::ostringstream out, err;
    const int r = dbftool::runDbfTool({"check", producto->empresa()}, out, err);
    dbftool::setFolderCheck({});
    salida = out.str() + err.str();
    return r;
  }
};

TEST_F(ComprobacionDiarioTest, PostedCompanyIsClean) {
  posta(1);
  posta(1, "1");
  extra(2, fecha(3, 3, 2024), {{"4300001", "D", 5}, {"7000001", "H", 5}});
  REGENERAASIENTOS r;
  r.UNEXTRA();
  r.CIERRA();
  EXPECT_THAT(comprueba(), IsEmpty());
  std::string salida;
  EXPECT_EQ(dbftool(salida), 0) << salida;
  EXPECT_THAT(salida, HasSubstr("clean"));
}


TEST_F(ComprobacionDiarioTest, BrokenEntriesAreNamed) {
  posta(1);
  registro(1, " ", "", 0);  // a second header
  registro(1, " ", "5720001", 0);  // a line of amount 0
  posta(2);
  registro(2, " ", "5720001", 3);  // unbalanced
  registro(3, "A", "", 0);  // bad sub-entry code, header alone
  registro(3, "A", "4300001", 1);
  registro(3, "A", "4300002", -1, fecha(2, 2, 2024));  // another date
  {
    std::shared_ptr<FDIARIOTXT> x = GSERVIDORES->N<FDIARIOTXT>(18);
    x->APPEND();
    x->TIPO("X");
    x->NUMERO(9);
    x->MULTI(" ");
  }
  const std::vector<std::string> h = comprueba();
  EXPECT_THAT(h, ::testing::Contains("Asiento X 1 ' ': 2 cabeceras"));
  EXPECT_THAT(h, ::testing::Contains(HasSubstr("Asiento X 1 ' ': línea de importe 0")));
  EXPECT_THAT(h, ::testing::Contains("Asiento X 2 ' ': no cuadra (diferencia 3.00)"));
  EXPECT_THAT(h, ::testing::Contains("Asiento X 3 'A': código de subasiento no válido"));
  EXPECT_THAT(h, ::testing::Contains(HasSubstr("Asiento X 3 'A': fecha, clase u origen distintos")));
  EXPECT_THAT(h, ::testing::Contains(HasSubstr("Texto X 9 ' ' sin asiento")));
  EXPECT_EQ(h.size(), 6u);

  std::string salida;
  EXPECT_EQ(dbftool(salida), 1);
  EXPECT_THAT(salida, HasSubstr("Asiento X 1 ' ': 2 cabeceras"));
}

TEST_F(ComprobacionDiarioTest, HeaderWithoutLinesIsAFinding) {
  registro(4, " ", "", 0);
  EXPECT_THAT(comprueba(), ElementsAre("Asiento X 4 ' ': sin líneas"));
}

}  // namespace
}  // namespace pruebadiario
