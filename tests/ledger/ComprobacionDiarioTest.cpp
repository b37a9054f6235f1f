// The journal check, alone and as `dbftool check FOLDER`: a journal posted
// by the engine is clean; entries broken by code are named.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <sstream>

#include "CheckEmpresa.h"
#include "Commands.h"
#include "DiarioPrueba.h"
#include "ledger/Asientos.h"
#include "ledger/ComprobacionDiario.h"
#include "ledger/RegeneraAsientos.h"
#include "platform/dbf/DbServer.h"
#include "platform/os/Path.h"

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


// A table another program holds is named and passed over; the check goes
// on with the others and ends unfinished (2), neither clean nor faulty.
TEST_F(ComprobacionDiarioTest, TableInUseByAnotherProgramIsNamedAndTheOthersChecked) {
  posta(1);
  registro(2, " ", "", 0);  // an unbalanced entry: a finding the check must still reach
  registro(2, " ", "5720001", 3);
  for (const char* tabla : {"Cuentas", "Diario"}) {
    SCOPED_TRACE(tabla);
    GSERVIDORES->CERRAR();
    int listo[2], fin[2];
    ASSERT_EQ(::pipe(listo), 0);
    ASSERT_EQ(::pipe(fin), 0);
    const pid_t hijo = ::fork();
    if (hijo == 0) {
      // Only the parent's end of each pipe stays open here, so that closing
      // it ends the read below.
      ::close(listo[0]);
      ::close(fin[1]);
      char c = 0;
      std::unique_ptr<DBSERVER> t;
      try {
        t = std::make_unique<DBSERVER>(os::join(producto->empresa(), std::string(tabla) + ".dbf"),
                                       DBSERVER::Share::Exclusive);
        c = 1;
      } catch (...) {
      }
      if (::write(listo[1], &c, 1) != 1 || ::read(fin[0], &c, 1) < 0) _exit(1);
      _exit(0);
    }
    ::close(listo[1]);
    ::close(fin[0]);
    char c = 0;
    ASSERT_EQ(::read(listo[0], &c, 1), 1);
    ASSERT_EQ(c, 1) << "the child could not hold the table";
    std::string salida;
    const int r = dbftool(salida);
    ::close(fin[1]);
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    ::close(listo[0]);

    EXPECT_EQ(r, 2) << salida;
    EXPECT_THAT(salida, HasSubstr(std::string(tabla) +
                                  ": la tabla la está usando otro programa; ciérrelo y vuelva a comprobarla\n"));
    EXPECT_THAT(salida, HasSubstr("1 tables in use by another program, not checked"));
    EXPECT_THAT(salida, ::testing::Not(HasSubstr("otro proceso")));
    // The journal is checked unless it is the table held.
    if (std::string(tabla) == "Cuentas")
      EXPECT_THAT(salida, HasSubstr("Asiento X 2 ' ': no cuadra"));
    else
      EXPECT_THAT(salida, ::testing::Not(HasSubstr("Asiento X 2")));
  }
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

// One line per posted account, whatever blanks follow the code.
TEST_F(ComprobacionDiarioTest, AccountOnTwoLinesOfAnEntryIsAFinding) {
  posta(5);
  registro(5, " ", "4300001     ", 1);
  registro(5, " ", "7000001", -1);
  const std::vector<std::string> h = comprueba();
  ASSERT_EQ(h.size(), 2u);
  EXPECT_THAT(h[0], HasSubstr("Asiento X 5 ' ': la cuenta 4300001 aparece en más de una línea (registro "));
  EXPECT_THAT(h[1], HasSubstr("Asiento X 5 ' ': la cuenta 7000001 aparece en más de una línea (registro "));
}

TEST_F(ComprobacionDiarioTest, HeaderWithoutLinesIsAFinding) {
  registro(4, " ", "", 0);
  EXPECT_THAT(comprueba(), ElementsAre("Asiento X 4 ' ': sin líneas"));
}

}  // namespace
}  // namespace pruebadiario
