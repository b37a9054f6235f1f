// The record readers: stored values, one seek for repeated calls, the
// blank end-of-file record for what is missing, and the VAT lines of an
// invoice by kind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DiarioPrueba.h"
#include "ledger/Exportar.h"
#include "platform/runtime/Text.h"

using ::testing::IsEmpty;

namespace pruebadiario {
namespace {

class ExportarTest : public EmpresaPrueba {
 protected:
  void cliente(double numero, const std::string& nombre) {
    std::shared_ptr<FCLIENTES> c = GSERVIDORES->N<FCLIENTES>(2);
    c->APPEND();
    c->NUMERO(numero);
    c->NOMBRE(nombre);
    c->CUENTA("4300001");
  }
  void lineaIva(const std::string& tipo, double factura, double numero) {
    std::shared_ptr<FERIVA> t = GSERVIDORES->N<FERIVA>(22);
    t->APPEND();
    t->TIPO(tipo);
    t->FACTURA(factura);
    t->NUMERO(numero);
  }
};

TEST_F(ExportarTest, LeeClienteGivesTheStoredRecordArray) {
  cliente(3, "Tres");
  cliente(7, "Siete");
  const Array r = LEECLIENTE(7).asArray();
  EXPECT_EQ(r.size(), 26u);
  EXPECT_EQ(r.at(2).toNumber(), 7);
  EXPECT_EQ(LEECLIENTE(7, 3).toText(), PadR("Siete", 64));
  EXPECT_EQ(r.at(11).toText(), "4300001     ");  // the account keeps its 12 characters

  const Array nada = LEECLIENTE(99).asArray();
  EXPECT_EQ(nada.size(), 26u);
  EXPECT_EQ(nada.at(1).toNumber(), 3);  // the end-of-file record
  EXPECT_EQ(nada.at(2).toNumber(), 0);
  EXPECT_EQ(AllTrim(nada.at(3).toText()), "");
  EXPECT_TRUE(GSERVIDORES->N(2)->EOF_());
}

TEST_F(ExportarTest, LeeClienteSeeksOnceForTwoCallsAndKeepsTheOrder) {
  cliente(3, "Tres");
  cliente(7, "Siete");
  std::shared_ptr<JSERVER> c = GSERVIDORES->N(2);
  c->SETORDER("NOMBRE");
  LEECLIENTE(7);
  const long donde = c->RECNO();
  EXPECT_EQ(c->INDEXORD(), 2);
  // The table stands on 7: a second call does not move, so moving the
  // record behind its back shows whether it sought again.
  c->GOTO(1);
  c->FIELDPUT("NUMERO", Value(7));
  LEECLIENTE(7);
  EXPECT_EQ(c->RECNO(), 1);
  EXPECT_NE(donde, 1);
  EXPECT_EQ(c->INDEXORD(), 2);
}

TEST_F(ExportarTest, LeeCuentaSeeksAPrefixAndRestoresTheOrder) {
  std::shared_ptr<FCUENTAS> t = GSERVIDORES->N<FCUENTAS>(3);
  t->APPEND();
  t->CUENTA("4300001");
  t->TEXTO("Clientes");
  t->SETORDER("TEXTO");
  EXPECT_EQ(LEECUENTA("430", 2).toText(), "4300001     ");
  EXPECT_EQ(LEECUENTA("430").asArray().size(), 9u);
  EXPECT_EQ(t->INDEXORD(), 2);
}

TEST_F(ExportarTest, LeeIvaFacturaReadsTheLinesOfTheKindsLetter) {
  lineaIva("R", 15, 1);
  lineaIva("S", 15, 2);
  lineaIva("R", 15, 3);
  lineaIva("R", 16, 4);
  auto numeros = [](const Array& a) {
    std::vector<double> r;
    for (const Value& v : a.items()) r.push_back(v.asArray().at(4).toNumber());
    return r;
  };
  EXPECT_EQ(numeros(LEEIVAFACTURA("E", 15)), (std::vector<double>{1, 3}));
  EXPECT_EQ(numeros(LEEIVAFACTURA("R", 15)), (std::vector<double>{2}));
  EXPECT_EQ(numeros(LEEIVAFACTURA("X", 15)), (std::vector<double>{2}));
  EXPECT_EQ(GSERVIDORES->N(22)->INDEXORD(), 1);

  std::shared_ptr<JSERVER> t = GSERVIDORES->N(22);
  t->SETORDER(0);
  t->GOTO(2);
  for (int n : {0, -3}) {
    EXPECT_THAT(LEEIVAFACTURA("E", n).items(), IsEmpty());
    EXPECT_EQ(t->RECNO(), 2);
    EXPECT_EQ(t->INDEXORD(), 0);
  }
}

}  // namespace
}  // namespace pruebadiario
