// The tables of the additional information of documents.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "admin/TablasAdmin.h"
#include "core/Globals.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "platform/os/Path.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/producto/ProductoPrueba.h"

namespace {

// Exercises two tables reached by slot number through GSERVIDORES: slot 41, which opens with no
// index, and slot 42, whose records are walked and sought in key order. Each test starts from an
// emptied set of table classes, registers them and only then makes the product whose tables it
// opens. Teardown goes the other way, dropping the product before the classes are forgotten.
class TablasAdminTest : public ::testing::Test {
 protected:
  void SetUp() override {
    olvidaClasesTabla();
    registraTablasAdmin();
    producto = std::make_unique<testsupport::ProductoPrueba>();
  }
  void TearDown() override {
    producto.reset();
    olvidaClasesTabla();
  }
  ui::ScriptedUi ui;
  std::unique_ptr<testsupport::ProductoPrueba> producto;
};

TEST_F(TablasAdminTest, LabelsAreReadInRecordOrderWithoutAnIndex) {
  std::shared_ptr<FETICOD> t = GSERVIDORES->N<FETICOD>(41);
  EXPECT_EQ(t->NORDENES(), 0);
  EXPECT_EQ(t->orderCount(), 0);
  EXPECT_FALSE(os::exists(producto->enEmpresa("EtiCod.cdx")));
  t->APPEND();
  t->TIPO("E");
  t->CLAVE("B");
  t->FORMA("C");
  t->CODIGO("Matrícula del vehículo");
  EXPECT_EQ(RTrim(t->CODIGO()), "Matrícula del vehículo");
  EXPECT_EQ(t->CODIGO().size(), std::string("Matrícula del vehículo").size() + 8);  // two accents, 30 characters
}

TEST_F(TablasAdminTest, ValuesOfADocumentFollowEachOtherByLetter) {
  std::shared_ptr<FETIDAT> t = GSERVIDORES->N<FETIDAT>(42, Value(1));
  struct Valor {
    const char* tipo;
    double numero;
    const char* clave;
  };
  for (const Valor& v : {Valor{"E", 12, "C"}, Valor{"E", 9, "Z"}, Valor{"R", 9, "A"}, Valor{"E", 12, "A"},
                         Valor{"E", 100, "A"}}) {
    t->APPEND();
    t->TIPO(v.tipo);
    t->NUMERO(v.numero);
    t->CLAVE(v.clave);
    t->TEXTO(std::string("valor ") + v.clave);
  }
  std::vector<long> orden;
  for (t->GOTOP(); !t->EOF_(); t->SKIP(1)) orden.push_back(t->RECNO());
  // RECNO counts records as appended, so 2, 4, 1, 5, 3 reads E 9 Z, E 12 A, E 12 C, E 100 A, R 9
  // A. Numbers follow their size because Str pads them on the left; as bare digits 100 would come
  // before 12 and 9.
  EXPECT_EQ(orden, (std::vector<long>{2, 4, 1, 5, 3}));
  // The key a list cell seeks: kind, number in ten characters, letter.
  EXPECT_TRUE(t->SEEK(Value("E" + Str(12, 10) + "C")));
  EXPECT_EQ(t->RECNO(), 1);
  // E 12 exists with the letters A and C only, so this key falls between two records and must not
  // count as found.
  EXPECT_FALSE(t->SEEK(Value("E" + Str(12, 10) + "B")));
}

}  // namespace
