// Internal renumbering over two tables of a registry made by code: a table
// whose NUMERO changes and a table that refers to it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/Globals.h"
#include "core/JServer.h"
#include "core/MensEspera.h"
#include "core/RecrearInternos.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "platform/os/Path.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/producto/ProductoPrueba.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Numbers under which the two tables are registered below. RECREARINTERNOS receives these and not
// file names.
constexpr int kPrincipal = 1;
constexpr int kReferencias = 2;

// Builds a registry with just two tables. Tests fill the files directly, run the operations
// through the registry, and then read the files back to see which numbers changed.
class RecrearInternosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registraClaseTabla("FPRUEBA", [] { return std::make_unique<JSERVER>("Prueba"); });
    registraClaseTabla("FREFS", [] { return std::make_unique<JSERVER>("Refs"); });
    DBSERVER::DBCREATE(producto.enEmpresa("Prueba.dbf"),
                       std::vector<FieldDef>{{"NUMERO", 'N', 8, 0}, {"GRUPO", 'C', 1, 0}});
    DBSERVER::DBCREATE(producto.enEmpresa("Refs.dbf"), std::vector<FieldDef>{{"REF", 'N', 8, 0}});
    // Replaces the current registry, so the only entries are the two registered here. The class
    // names given to REGISTRAR must match those passed to registraClaseTabla above.
    GSERVIDORES = std::make_unique<BASESERVIDORES>();
    GSERVIDORES->REGISTRAR(kPrincipal, "FPRUEBA", "Pruebas", "Prueba");
    GSERVIDORES->REGISTRAR(kReferencias, "FREFS", "Referencias", "Refs");
  }
  void TearDown() override {
    // The registry goes before the table classes it refers to are forgotten, and both go before
    // producto is destroyed with the fixture.
    GSERVIDORES.reset();
    olvidaClasesTabla();
  }

  // Records of the main table: {NUMERO, GRUPO, deleted}.
  struct Fila {
    long numero;
    const char* grupo;
    bool borrado = false;
  };
  // Opens the file outside the registry and closes it again, so that PROCESA finds it free.
  void llenaPrincipal(const std::vector<Fila>& filas) {
    JSERVER t(producto.enEmpresa("Prueba.dbf"));
    for (const Fila& f : filas) {
      t.APPEND();
      t.FIELDPUT("NUMERO", Value(f.numero));
      t.FIELDPUT("GRUPO", Value(f.grupo));
      // DELETE only marks the record. It stays in the file and keeps its place in the record
      // count.
      if (f.borrado) t.DELETE();
    }
    t.CLOSE();
  }
  void llenaReferencias(const std::vector<long>& refs) {
    JSERVER t(producto.enEmpresa("Refs.dbf"));
    for (long r : refs) {
      t.APPEND();
      t.FIELDPUT("REF", Value(r));
    }
    t.CLOSE();
  }
  // Every record's field in record order, deleted ones included.
  std::vector<long> columna(const std::string& fichero, const char* campo) {
    // Opens the file anew, so the values are those stored by the operation and not ones held by
    // its own table object.
    JSERVER t(producto.enEmpresa(fichero));
    std::vector<long> v;
    for (long r = 1; r <= t.RECCOUNT(); ++r) {
      t.GOTO(r);
      v.push_back(static_cast<long>(t.FIELDGET(campo).toNumber()));
    }
    t.CLOSE();
    return v;
  }

  testsupport::ProductoPrueba producto;
  ui::ScriptedUi pantalla;
};

TEST_F(RecrearInternosTest, ConsecutiveNumbersChangeNothing) {
  llenaPrincipal({{1, "A"}, {2, "A"}, {3, "A"}});
  RECREARINTERNOS r;
  // The result tells whether some number changed, not whether records were visited: here it is
  // false although three were processed.
  EXPECT_FALSE(r.PROCESA(kPrincipal));
  EXPECT_EQ(r.procesados(), 3);
  EXPECT_THAT(columna("Prueba.dbf", "NUMERO"), ElementsAre(1, 2, 3));
  r.FINAL();
}

TEST_F(RecrearInternosTest, RenumbersAndRewritesReferences) {
  // The numbers map as 5 to 1, 9 to 2 and 12 to 3. The references also include a zero, a number
  // that is not in the map and negative values, to show what each of the two passes leaves alone.
  llenaPrincipal({{5, "A"}, {9, "A"}, {12, "A"}});
  llenaReferencias({9, 0, 7, -12, 5, -9, -4});
  RECREARINTERNOS r;
  EXPECT_TRUE(r.PROCESA(kPrincipal));
  EXPECT_THAT(columna("Prueba.dbf", "NUMERO"), ElementsAre(1, 2, 3));

  r.DEPENDIENTE(kReferencias, Value("REF"));
  EXPECT_THAT(columna("Refs.dbf", "REF"), ElementsAre(2, 0, 7, -12, 1, -9, -4));
  // Handles only negative references, through the same map: -12 becomes -3 and -9 becomes -2,
  // while -4 has no entry and stays. The field is given by position here instead of by name.
  r.DEPENDIENTEMENOS(kReferencias, Value(1));
  EXPECT_THAT(columna("Refs.dbf", "REF"), ElementsAre(2, 0, 7, -3, 1, -2, -4));
  r.FINAL();
}

TEST_F(RecrearInternosTest, DeletedRecordsAreNeitherNumberedNorMapped) {
  // The deleted 6 is skipped, so 8 becomes 2 and not 3. The reference to 6 has no new number and
  // keeps its value.
  llenaPrincipal({{4, "A"}, {6, "A", true}, {8, "A"}});
  llenaReferencias({6, 8});
  RECREARINTERNOS r;
  EXPECT_TRUE(r.PROCESA(kPrincipal));
  EXPECT_EQ(r.procesados(), 2);
  EXPECT_THAT(columna("Prueba.dbf", "NUMERO"), ElementsAre(1, 6, 2));
  r.DEPENDIENTE(kReferencias, Value("REF"));
  EXPECT_THAT(columna("Refs.dbf", "REF"), ElementsAre(6, 2));
}

// Numbering the filtered records from 1 would give B the 1 and 2 that the
// A records keep: NUMERO would be held twice.
TEST_F(RecrearInternosTest, FilteredRecordsSkipNumbersHeldOutsideTheFilter) {
  // The A records hold 1, 2 and 4, so the B records take the free numbers 3, 5 and 6 in record
  // order. The reference to 2 is to an A record and must not move.
  llenaPrincipal({{1, "A"}, {10, "B"}, {2, "A"}, {20, "B"}, {30, "B"}, {4, "A"}});
  llenaReferencias({10, 20, 30, 2});
  RECREARINTERNOS r;
  EXPECT_TRUE(r.PROCESA(kPrincipal, "GRUPO = 'B'"));
  EXPECT_EQ(r.procesados(), 3);
  EXPECT_THAT(columna("Prueba.dbf", "NUMERO"), ElementsAre(1, 3, 2, 5, 6, 4));
  r.DEPENDIENTE(kReferencias, Value("REF"));
  EXPECT_THAT(columna("Refs.dbf", "REF"), ElementsAre(3, 5, 6, 2));
}

TEST_F(RecrearInternosTest, DependentFilterLimitsTheRecordsRewritten) {
  llenaPrincipal({{5, "A"}, {9, "A"}});
  llenaReferencias({5, 9, 5});
  RECREARINTERNOS r;
  r.PROCESA(kPrincipal);
  // 9 has a new number, 2, but the filter leaves its record out. The filter tests the very field
  // being rewritten, and the third record must still be reached after the first has changed.
  r.DEPENDIENTE(kReferencias, Value("REF"), "REF = 5");
  EXPECT_THAT(columna("Refs.dbf", "REF"), ElementsAre(1, 9, 1));
}

TEST_F(RecrearInternosTest, EachOperationLeavesItsTableClosedAndShowsItsProgress) {
  llenaPrincipal({{5, "A"}});
  llenaReferencias({5});
  // Opens the waiting message first, so that the progress texts of the operations can be checked
  // on the scripted screen.
  MENSESPERA(nullptr, "Renumerando", false, 0);
  RECREARINTERNOS r;
  r.PROCESA(kPrincipal);
  EXPECT_FALSE(GSERVIDORES->SIABIERTO(kPrincipal));
  // The operation must not leave the file 1.g behind in the company folder.
  EXPECT_FALSE(os::exists(producto.enEmpresa("1.g")));
  // The texts shown use the titles given to REGISTRAR, "Pruebas" and "Referencias", not the file
  // names.
  EXPECT_EQ(pantalla.progress().main, "Procesando : Pruebas");
  EXPECT_THAT(pantalla.progressLog(), Contains("texto "));
  r.DEPENDIENTE(kReferencias, Value("REF"));
  EXPECT_FALSE(GSERVIDORES->SIABIERTO(kReferencias));
  EXPECT_EQ(pantalla.progress().text, "Corrigiendo : Referencias");
  r.DEPENDIENTEMENOS(kReferencias, Value("REF"));
  EXPECT_FALSE(GSERVIDORES->SIABIERTO(kReferencias));
  FINMENSESPERA();
  r.FINAL();
}

}  // namespace
