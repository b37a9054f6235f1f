// Lists on scratch tables, in the scratch folder of a product made by code.
#include <gtest/gtest.h>

#include <memory>

#include "core/Globals.h"
#include "core/JServer.h"
#include "core/Listas.h"
#include "platform/os/Path.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/producto/ProductoPrueba.h"

namespace {

// NUMERO comes first and is therefore the key that BUSCA looks up; REGISTRO is also reached as
// field 2.
const std::vector<FieldDef> kMapa{{"NUMERO", 'N', 8, 0}, {"REGISTRO", 'N', 8, 0}, {"NUEVO", 'N', 8, 0}};

// The product is built before the screen and destroyed after it, following member order.
class ListasTest : public ::testing::Test {
 protected:
  testsupport::ProductoPrueba producto;
  ui::ScriptedUi pantalla;
};

TEST_F(ListasTest, NumbersAreKeptByPosition) {
  LISTANUMEROS lista(8, 0);
  // NUEVO returns the list, so additions can be chained.
  lista.NUEVO(5).NUEVO(9);
  EXPECT_EQ(lista.ELEMENTOS(), 2);
  EXPECT_EQ(lista.NUMERO(2), 9);
  EXPECT_EQ(lista.NUMERO(1), 5);
  lista.ZAP();
  EXPECT_EQ(lista.ELEMENTOS(), 0);
}

TEST_F(ListasTest, NumbersKeepTheirDecimals) {
  LISTANUMEROS lista(10, 2);
  lista.NUEVO(12.34).NUEVO(-0.5);
  EXPECT_DOUBLE_EQ(lista.NUMERO(1), 12.34);
  EXPECT_DOUBLE_EQ(lista.NUMERO(2), -0.5);
}

TEST_F(ListasTest, ScratchTableLivesInTheScratchFolderUntilClosed) {
  LISTANUMEROS lista(8, 0);
  const std::string fichero = lista.fichero();
  // parentDir keeps the closing slash, so the folder's name needs one before the two are compared.
  EXPECT_EQ(os::parentDir(fichero), os::withSlash(GDIRTEMPORAL));
  EXPECT_TRUE(os::exists(fichero));
  lista.CERRAR();
  EXPECT_FALSE(lista.abierta());
  EXPECT_FALSE(os::exists(fichero));
}

TEST_F(ListasTest, DestructorClosesAListStillOpen) {
  // Declared outside the block so the paths can still be checked once the list is gone. The index
  // has the table's name with .cdx.
  std::string dbf, cdx;
  {
    LISTAORDENADA lista(kMapa);
    dbf = lista.fichero();
    cdx = os::changeExtension(dbf, ".cdx");
    EXPECT_TRUE(os::exists(cdx));
  }
  EXPECT_FALSE(os::exists(dbf));
  EXPECT_FALSE(os::exists(cdx));
  // A closed list destroyed later is no second close.
  LISTANUMEROS cerrada(4, 0);
  cerrada.CERRAR();
}

TEST_F(ListasTest, OrderedListFindsByItsFirstField) {
  LISTAORDENADA lista(kMapa);
  // Added against key order, so finding 4 cannot depend on the order of entry.
  lista.NUEVO({7, 3, 1}).NUEVO({4, 5, 2});
  EXPECT_EQ(lista.ELEMENTOS(), 2);
  ASSERT_TRUE(lista.BUSCA(4));
  EXPECT_EQ(lista.VALOR("NUEVO").toNumber(), 2);
  EXPECT_EQ(lista.VALOR(2).toNumber(), 5);
  EXPECT_TRUE(lista.BUSCA(7));
  EXPECT_EQ(lista.VALOR("NUEVO").toNumber(), 1);
  EXPECT_FALSE(lista.BUSCA(6));
}

TEST_F(ListasTest, OrderIsTheTagBaseOnTheFirstFieldFromCreation) {
  LISTAORDENADA lista({{"CLAVE", 'C', 6, 0}, {"IMPORTE", 'N', 12, 2}});
  EXPECT_EQ(lista.DBF().INDEXORD(), 1);
  EXPECT_EQ(lista.DBF().ORDERINFO(OrderQuery::Name).toText(), "BASE");
  // "B" is added first, so "A" at the top shows that the index rules the order. Text comes back
  // filled to the field's 6 characters.
  lista.NUEVO({"B", 1.0}).NUEVO({"A", 2.0});
  lista.DBF().GOTOP();
  EXPECT_EQ(lista.VALOR("CLAVE").toText(), "A     ");
  // A partial key finds the text, as any seek does.
  EXPECT_TRUE(lista.BUSCA("B"));
  EXPECT_DOUBLE_EQ(lista.VALOR("IMPORTE").toNumber(), 1.0);
}

TEST_F(ListasTest, SumAddsToTheRecordFoundEachTime) {
  LISTAORDENADA lista(kMapa);
  lista.NUEVO({3, 5, 0}).NUEVO({8, 5, 0});
  ASSERT_TRUE(lista.BUSCA(3));
  // Name and position 2 mean the same field, so record 3 goes 5 + 10 + 10 = 25, while record 8
  // keeps its 5.
  lista.SUMA("REGISTRO", 10).SUMA(2, 10);
  EXPECT_EQ(lista.VALOR("REGISTRO").toNumber(), 25);
  ASSERT_TRUE(lista.BUSCA(8));
  EXPECT_EQ(lista.VALOR("REGISTRO").toNumber(), 5);
}

TEST_F(ListasTest, SumWorksOnTheRecordJustAdded) {
  LISTAORDENADA lista(kMapa);
  // NUEVO leaves the new record current, so SUMA needs no BUSCA first.
  lista.NUEVO({1, 1, 1}).NUEVO({2, 0, 0}).SUMA("NUEVO", 4);
  ASSERT_TRUE(lista.BUSCA(2));
  EXPECT_EQ(lista.VALOR("NUEVO").toNumber(), 4);
}

TEST_F(ListasTest, ZapEmptiesRecordsAndOrderAlike) {
  LISTAORDENADA lista(kMapa);
  lista.NUEVO({7, 3, 1}).NUEVO({4, 5, 2});
  lista.ZAP();
  EXPECT_EQ(lista.ELEMENTOS(), 0);
  // Old keys must leave the index along with the records, and the index must still take new ones,
  // such as 9.
  EXPECT_FALSE(lista.BUSCA(4));
  lista.NUEVO({9, 1, 1});
  EXPECT_TRUE(lista.BUSCA(9));
  EXPECT_FALSE(lista.BUSCA(7));
}

}  // namespace
