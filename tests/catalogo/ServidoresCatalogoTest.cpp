// The 46 slots of a company over the catalogue, after every subsystem's
// registration call: the class each slot hands out, the file it opens, and
// the whole-company check and reorganisation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "catalogo/ClasesTabla.h"
#include "core/DocHtm.h"
#include "core/Globals.h"
#include "core/MensEspera.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "platform/os/Path.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/producto/ProductoPrueba.h"

using ::testing::IsEmpty;

namespace {

// Reads the whole file in binary mode, so line ends arrive unchanged. A file that cannot be opened
// gives an empty string, which makes the search for the report's text fail.
std::string lee(const std::string& path) {
  std::ifstream f(os::native(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Replaces the whole content, creating the file if there is none.
void escribe(const std::string& path, const std::string& bytes) {
  std::ofstream f(os::native(path), std::ios::binary | std::ios::trunc);
  f << bytes;
}


class ServidoresCatalogoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    olvidaClasesTabla();
    clases::registraTodas();
    producto = std::make_unique<testsupport::ProductoPrueba>();
    // Slots count from 1 up to and including NUMDBFS(). The list is built after the product, and
    // the tests walk it instead of asking again.
    for (int slot = 1; slot <= GSERVIDORES->NUMDBFS(); ++slot) slots.push_back(slot);
  }
  void TearDown() override {
    producto.reset();
    olvidaClasesTabla();
  }
  ui::ScriptedUi ui;
  std::unique_ptr<testsupport::ProductoPrueba> producto;
  std::vector<int> slots;
};

TEST_F(ServidoresCatalogoTest, EachSlotHandsOutItsClassOnItsFile) {
  ASSERT_EQ(slots.size(), 46u);
  for (int slot : slots) {
    // The slot table starts at 0, so slot 1 is entry 0.
    const TABLASERVIDOR& s = tablasServidores()[static_cast<std::size_t>(slot - 1)];
    SCOPED_TRACE(std::string(s.clase));
    const FilaCatalogo* fila = filaTabla(s.clase);
    // Stops the test here because the row is dereferenced on the next line.
    ASSERT_NE(fila, nullptr) << "a slot whose class has no row";
    EXPECT_EQ(fila->fichero, s.fichero);
    std::shared_ptr<JSERVER> t = GSERVIDORES->N(slot);
    const auto tipada = clases::clasesTipadas().find(s.clase);
    ASSERT_NE(tipada, clases::clasesTipadas().end());
    EXPECT_TRUE(tipada->second(*t));
    EXPECT_EQ(t->FILESPEC(), os::resolve(producto->enEmpresa(std::string(s.fichero) + ".dbf")));
    GSERVIDORES->DBFCIERRA(slot);
  }
}

TEST_F(ServidoresCatalogoTest, StructureCheckOfACompanyCopiedFromTheModelsFindsNothing) {
  // The wait message is opened before the check of all tables and closed by FINMENSESPERA after
  // it.
  MENSESPERA(nullptr, "", false, 0);
  std::vector<FalloEstructura> fallos;
  {
    DOCHTM doc(producto->producto() + "tmp/errores.htm", "Errores");
    fallos = GSERVIDORES->COMPRUEBAFDTODOS(doc);
    // The report is closed before lee opens it below, so that its full text is on disk.
    doc.CIERRA();
  }
  FINMENSESPERA();
  EXPECT_THAT(fallos, IsEmpty());
  EXPECT_NE(lee(producto->producto() + "tmp/errores.htm").find("No se han producido errores"), std::string::npos);
  // The check has to close again every table it opened.
  for (int slot : slots) EXPECT_FALSE(GSERVIDORES->SIABIERTO(slot)) << slot;
  EXPECT_FALSE(GSERVIDORES->HAYMALCERRADOS());
}

TEST_F(ServidoresCatalogoTest, ReorganisingLeavesFreshIndexesOfTheDeclaredOrders) {
  // Two records in each table, the second deleted: the pack leaves one.
  for (int slot : slots) {
    std::shared_ptr<JSERVER> t = GSERVIDORES->N(slot);
    t->APPEND();
    t->APPEND();
    // Acts on the current record, the second of the two just appended.
    t->DELETE();
  }
  // The tables are closed before their index files are overwritten from outside.
  GSERVIDORES->CERRAR();
  // Each index is replaced by 1536 equal bytes, so the names, keys and conditions read at the end
  // cannot come from the old indexes.
  for (const os::DirEntry& e : os::listDir(producto->empresa(), "*.cdx"))
    escribe(producto->enEmpresa(e.name), std::string(1536, '\x5A'));
  escribe(producto->enEmpresa("Formdoc.cdx"), "");  // a table without orders has no index at all
  // Put there beforehand so that its absence afterwards shows that the reorganisation removes it.
  escribe(producto->enEmpresa("reindex.dat"), "");

  GSERVIDORES->REORDENATODOS(nullptr);
  for (int slot : slots) EXPECT_FALSE(GSERVIDORES->SIABIERTO(slot)) << slot;
  EXPECT_FALSE(os::exists(producto->enEmpresa("reindex.dat")));
  EXPECT_FALSE(GSERVIDORES->HAYMALCERRADOS());
  EXPECT_FALSE(ui.progress().open);

  for (int slot : slots) {
    const TABLASERVIDOR& s = tablasServidores()[static_cast<std::size_t>(slot - 1)];
    SCOPED_TRACE(std::string(s.clase));
    const FilaCatalogo& fila = filaTablaObligada(s.clase);
    // Holds in both directions: a table with orders must have its index file, and one without must
    // have none, even where an empty one was planted, as for Formdoc.
    EXPECT_EQ(os::exists(producto->enEmpresa(std::string(s.fichero) + ".cdx")), !fila.ordenes.empty());
    std::shared_ptr<JSERVER> t = GSERVIDORES->N(slot);
    // Two records were appended and one deleted, so a count of 1 shows the pack took place.
    EXPECT_EQ(t->RECCOUNT(), 1);
    ASSERT_EQ(t->orderCount(), static_cast<int>(fila.ordenes.size()));
    for (std::size_t i = 0; i < fila.ordenes.size(); ++i) {
      const Value n(static_cast<double>(i + 1));
      EXPECT_EQ(t->ORDERINFO(OrderQuery::Name, n).asText(), fila.ordenes[i].etiqueta);
      EXPECT_EQ(t->ORDERINFO(OrderQuery::Key, n).asText(), fila.ordenes[i].clave);
      EXPECT_EQ(t->ORDERINFO(OrderQuery::For, n).asText(), fila.ordenes[i].condicion);
      EXPECT_EQ(t->ORDERINFO(OrderQuery::Descending, n).asLogic(), !fila.ordenes[i].ascendente);
      // An order with a condition may leave the remaining record out, so its key count is not
      // fixed. Without a condition that record must give exactly one key.
      if (fila.ordenes[i].condicion.empty()) {
        EXPECT_EQ(t->ORDERINFO(OrderQuery::KeyCount, n).asNumber(), 1);
      }
    }
    GSERVIDORES->DBFCIERRA(slot);
  }
}

}  // namespace
