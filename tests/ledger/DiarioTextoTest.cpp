// The description of a document's entry: invoice concepts from the
// company's templates, the text of an Extra or a treasury movement.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DiarioPrueba.h"
#include "core/MensEspera.h"
#include "core/Parametros.h"
#include "core/Plantillas.h"
#include "ledger/RegeneraAsientos.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"

namespace pruebadiario {
namespace {

// Sets short templates so that the expected concepts can be written out in full. The bar is plain
// text between the placeholders, so an empty name shows as nothing beside it.
class DiarioTextoTest : public EmpresaPrueba {
 protected:
  void SetUp() override {
    EmpresaPrueba::SetUp();
    INIGSPLANTILLAS();
    GPARAMETROS->PLEMICON("{NOMBRE}|{COMERCIAL}");
    GPARAMETROS->PLRECCON("{NOMBRE}|{COMERCIAL}|{FPROV}");
  }
  void proveedor(double numero, const std::string& nombre, const std::string& comercial) {
    std::shared_ptr<FPROVEEDORES> p = GSERVIDORES->N<FPROVEEDORES>(13);
    p->APPEND();
    p->NUMERO(numero);
    p->NOMBRE(nombre);
    p->COMERCIAL(comercial);
  }
  void emitida(double numero, double cliente) {
    std::shared_ptr<FEMITIDAS> e = GSERVIDORES->N<FEMITIDAS>(4);
    e->APPEND();
    e->NUMERO(numero);
    e->CNUMERO(numero);
    e->FECHA(fecha(1, 1, 2024));
    e->CLIENTE(cliente);
  }
};

TEST_F(DiarioTextoTest, SelfInvoiceNamesTheSupplier) {
  proveedor(3, "Prov", "");
  proveedor(4, "Otro", "Comercial");
  // A negative client number stands for the supplier with that number, here -3 for supplier 3. The
  // prefix goes with each name that has a value: supplier 4 shows it twice, supplier 3 once,
  // because its trade name is empty.
  emitida(1, -3);
  emitida(2, -4);
  EXPECT_EQ(DIARIOTEXTO("E", 1), "Autofactura : Prov|");
  EXPECT_EQ(DIARIOTEXTO("E", 2), "Autofactura : Otro|Autofactura : Comercial");
}

TEST_F(DiarioTextoTest, ReceivedInvoiceCarriesTheSuppliersNumber) {
  proveedor(3, "Prov", "PC");
  std::shared_ptr<FRECIBIDAS> r = GSERVIDORES->N<FRECIBIDAS>(14);
  r->APPEND();
  r->NUMERO(5);
  r->PROVEEDOR(3);
  r->FECHA(fecha(1, 1, 2024));
  r->PRFACTURA("F-77");
  EXPECT_EQ(DIARIOTEXTO("R", 5), "Prov|PC|F-77");
}

TEST_F(DiarioTextoTest, ExtraAndMovementGiveTheirTextOthersNothing) {
  extra(6, fecha(1, 1, 2024), {});
  std::shared_ptr<FMOVBANCOS> m = GSERVIDORES->N<FMOVBANCOS>(9);
  m->APPEND();
  m->NUMERO(2);
  m->TEXTO("Transferencia");
  EXPECT_EQ(RTrim(DIARIOTEXTO("X", 6)), "Extra 6");
  EXPECT_EQ(RTrim(DIARIOTEXTO("B", 2)), "Transferencia");
  EXPECT_EQ(DIARIOTEXTO("Z", 2), "");
}

// The blank end-of-file record is no document: no concept is built from it.
TEST_F(DiarioTextoTest, MissingDocumentGivesAnEmptyText) {
  // The template has fixed words, so a concept built from the blank record would still contain
  // "Factura" and could not pass for an empty text.
  GPARAMETROS->PLEMICON("Factura {NOMBRE}");
  for (const char* t : {"E", "R", "X", "B"}) EXPECT_EQ(DIARIOTEXTO(t, 404), "") << t;
}

TEST_F(DiarioTextoTest, TodosEmitidasWalksTheParametersOrder) {
  ui::ScriptedUi ui;
  GPARAMETROS->NORDENEMITIDAS(1);
  emitida(1, 1);
  emitida(2, 1);
  MENSESPERA(nullptr, "", false, 0);
  REGENERAASIENTOS r;
  r.TODOSEMITIDAS();
  EXPECT_EQ(ui.progress().text, "Procesando Facturas Emitidas ...");
  EXPECT_EQ(ui.progress().total, 2);
  FINMENSESPERA();
  // No received invoices exist and the window is already closed: the test only asks that this call
  // returns.
  r.TODOSRECIBIDAS();
}

}  // namespace
}  // namespace pruebadiario
