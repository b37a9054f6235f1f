// The ledger's table classes: each opens its model through the registry as
// its own class, and the company list opens in the shared folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/DocHtm.h"
#include "core/Globals.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "core/tablas/TablasCore.h"
#include "ledger/TablasLedger.h"
#include "platform/runtime/Text.h"
#include "support/producto/ProductoPrueba.h"

namespace {

class TablasLedgerTest : public ::testing::Test {
 protected:
  // The classes must be registered before the product is created; clearing the list first keeps
  // registrations of earlier tests out. TearDown goes the other way and drops the product before
  // the classes.
  void SetUp() override {
    olvidaClasesTabla();
    registraTablasCore();
    registraTablasLedger();
    producto = std::make_unique<testsupport::ProductoPrueba>();
  }
  void TearDown() override {
    producto.reset();
    olvidaClasesTabla();
  }
  std::unique_ptr<testsupport::ProductoPrueba> producto;
};

// Slots count from 1, so 0 means that no slot opens this class.
int slotDe(std::string_view clase) {
  for (const TABLASERVIDOR& t : tablasServidores())
    if (t.clase == clase) return t.slot;
  return 0;
}

// Opens the class's slot and checks the instance, its file and its structure.
template <class T>
void abreSuSlot(const testsupport::ProductoPrueba& producto) {
  SCOPED_TRACE(std::string(T::CLASE));
  const int slot = slotDe(T::CLASE);
  ASSERT_GT(slot, 0);
  // Asks the registry for the table as T; the pointer is empty if the slot does not give that
  // class.
  std::shared_ptr<T> t = GSERVIDORES->N<T>(slot);
  ASSERT_TRUE(t);
  // The slot list is indexed by slot - 1, which holds only while its rows stand in slot order
  // without gaps.
  EXPECT_EQ(filaTablaObligada(T::CLASE).fichero, tablasServidores()[static_cast<std::size_t>(slot - 1)].fichero);
  EXPECT_EQ(t->NORDENES(), static_cast<int>(filaTablaObligada(T::CLASE).ordenes.size()));
  {
    DOCHTM doc(producto.enEmpresa("errores.htm"), "Errores");
    // False means that the file's structure matches the model.
    EXPECT_FALSE(t->COMPRUEBAFD(doc, producto.empresa()));
  }
  // Order 1 can be set exactly when the class declares orders, so tables without them must refuse
  // it.
  EXPECT_EQ(t->SETORDER(1), t->NORDENES() > 0);
}

// Runs the check for each class in the order listed. A failed ASSERT leaves only that class's
// check, and the rest still run.
template <class... T>
void abreSusSlots(const testsupport::ProductoPrueba& producto) {
  (abreSuSlot<T>(producto), ...);
}

TEST_F(TablasLedgerTest, EachClassOpensItsModelThroughItsSlot) {
  abreSusSlots<FBANCOS, FCLIENTES, FEMITIDAS, FEXAPUNTES, FEXTRAS, FIVA, FMOVBANCOS, FOPERACIONES, FPAGOS,
               FPROVEEDORES, FRECIBIDAS, FREFERENCIAS, FREFAPUNTES, FDIARIO, FDIARIOTXT, FVENCIMIENTOS, FERIVA,
               FTIPOVTOS, FLBI, FAJUSTES, FDIRECTOS, FRECIBOS, FACTIVIDAD, FANALITICA>(*producto);
}

TEST_F(TablasLedgerTest, TheCompanyListOpensInTheSharedFolderWithoutOrders) {
  // Built directly and not through a slot of the registry, unlike the tables above.
  FEMPRESAS empresas;
  EXPECT_EQ(empresas.NORDENES(), 0);
  ASSERT_TRUE(empresas.APPEND());
  empresas.NUMERO(5);
  empresas.NOMBRE("Ferretería Núñez");
  empresas.MONEDA("E");
  EXPECT_EQ(empresas.NUMERO(), 5);
  // The name comes back padded to 64 characters, accented letters counting as one each.
  EXPECT_EQ(empresas.NOMBRE(), PadR("Ferretería Núñez", 64));
  EXPECT_TRUE(empresas.CLOSE());
  EXPECT_EQ(ficheroTabla(filaTablaObligada("FEMPRESAS")), GDIRCOMUN + "Empresas");
}

}  // namespace
