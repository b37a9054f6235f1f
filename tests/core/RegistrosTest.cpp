// The record routines on plain tables made by code.
#include <gtest/gtest.h>

#include <memory>

#include "core/Globals.h"
#include "core/Registros.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
#include "support/TempDir.h"

namespace {

// Runs the numbering, position and record-copying routines on small tables that each test builds
// for itself. tabla() lays the records out in physical order and leaves the table on its first
// visible record with no order selected, so a test picks its own order, scope and filter before it
// calls the routine. Settings and core globals are process-wide, so they are put back after each
// test. Deleted records are hidden unless a test says otherwise.
class RegistrosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSettings();
    setDeletedHidden(true);
  }
  void TearDown() override {
    resetSettings();
    resetCoreGlobals();
  }

  // A table NUMERO N 6, TEXTO C 10 with one record per number (negative:
  // the record is deleted) and the order "NUMERO".
  std::unique_ptr<DBSERVER> tabla(const std::vector<int>& numeros, bool conOrden = true) {
    // The counter gives each call its own file, because the numbering test builds a table for each
    // case twice, once with deleted records hidden and once with them shown.
    const std::string path = dir.file("t" + std::to_string(++tablas) + ".dbf");
    DBSERVER::DBCREATE(path, std::vector<FieldDef>{{"NUMERO", 'N', 6, 0}, {"TEXTO", 'C', 10, 0}});
    auto t = std::make_unique<DBSERVER>(path);
    for (int n : numeros) {
      t->APPEND();
      t->FIELDPUT(1, Value(n < 0 ? -n : n));
      t->FIELDPUT(2, Value("r" + std::to_string(t->RECNO())));
      if (n < 0) t->DELETE();
    }
    if (conOrden) t->CREATEORDER("NUMERO", {}, "NUMERO");
    // Back to natural order, so that GOTOP goes by record number and not by the smallest NUMERO.
    t->SETORDER(0);
    t->GOTOP();
    return t;
  }

  testsupport::TempDir dir;
  int tablas = 0;
};

struct CasoNumero {
  const char* nombre;
  std::vector<int> numeros;  // physical order; negative: deleted
  long esperado;
};

TEST_F(RegistrosTest, NuevoNumeroIsTheLargestOfItsThreeCandidates) {
  // The candidates are the record count, the number in the last record and the highest number in
  // the order, each plus one. For 1, 9, 3 they are 4, 4 and 10. For 1, 2, 3, a deleted 40 and 0,
  // the count wins with 5 + 1 = 6, since the order only reaches 3.
  const CasoNumero casos[] = {
      {"vacía", {}, 1},
      {"diez registros, el mayor 7", {1, 2, 3, 4, 5, 6, 7, 0, 0, 0}, 11},
      {"tres registros, el mayor 7", {7, 2, 3}, 8},
      {"el último físico manda", {1, 9, 3}, 10},
      {"los últimos borrados o a cero no cuentan", {1, 2, 3, -40, 0}, 6},
      {"el mayor del orden aunque no sea el último", {1, 30, 2, -50, 0}, 31},
      {"todos borrados", {-5, -6}, 3},
  };
  for (const CasoNumero& c : casos) {
    for (bool ocultos : {true, false}) {
      setDeletedHidden(ocultos);
      auto t = tabla(c.numeros);
      EXPECT_EQ(NUEVONUMERO(*t), c.esperado) << c.nombre << (ocultos ? " (borrados ocultos)" : "");
    }
  }
}

TEST_F(RegistrosTest, NuevoNumeroLeavesThePositionAsItFoundIt) {
  auto t = tabla({4, 9, 2, 7});
  t->SETORDER(std::string_view("NUMERO"));
  t->ORDERSCOPE(DBSERVER::TOPSCOPE, Value(2));
  t->ORDERSCOPE(DBSERVER::BOTTOMSCOPE, Value(4));  // hides 7 and 9 in that order
  t->SETFILTER("NUMERO <> 2");
  // The scope leaves 2 and 4 and the filter drops the 2, so the top is NUMERO 4, which is record
  // 1.
  t->GOTOP();
  ASSERT_EQ(t->RECNO(), 1);
  const POSICIONTABLA antes = MARCAPOSICION(*t);

  // This is 9 + 1, although the caller's scope ends at 4: the search for the highest number must
  // not be bound by that scope.
  EXPECT_EQ(NUEVONUMERO(*t), 10);
  // False means that there was nothing to put back, so NUEVONUMERO had already restored the
  // position itself.
  EXPECT_FALSE(RECUPERAPOSICION(*t, antes));
  EXPECT_EQ(t->INDEXORD(), 1);
  EXPECT_EQ(t->FILTER(), "NUMERO <> 2");
  EXPECT_EQ(t->ORDERSCOPE(DBSERVER::TOPSCOPE), Value(2));
}

TEST_F(RegistrosTest, NuevoNumeroWithoutTheOrderStillCountsTheFile) {
  auto t = tabla({5, 1}, false);
  EXPECT_EQ(NUEVONUMERO(*t), 3);  // the 5 is seen only through the order
}

TEST_F(RegistrosTest, PositionRoundTripChangesNothing) {
  auto t = tabla({5, 3, 8});
  t->SETORDER(1);
  t->GOTO(2);
  const POSICIONTABLA p = MARCAPOSICION(*t);
  EXPECT_EQ(p.orden, 1);
  EXPECT_EQ(p.registro, 2);
  EXPECT_TRUE(p.filtro.empty());
  EXPECT_TRUE(p.ambitoSuperior.isNil());
  EXPECT_FALSE(RECUPERAPOSICION(*t, p));
  EXPECT_EQ(t->RECNO(), 2);
}

TEST_F(RegistrosTest, PositionIsRestoredWhole) {
  auto t = tabla({5, 3, 8, 1});
  t->SETORDER(1);
  t->ORDERSCOPE(DBSERVER::TOPSCOPE, Value(3));
  t->SETFILTER("NUMERO > 2");
  t->GOTO(3);
  const POSICIONTABLA p = MARCAPOSICION(*t);

  t->CLEARFILTER();
  t->CLEARORDERSCOPE();
  t->SETORDER(0);
  t->GOTO(4);
  EXPECT_TRUE(RECUPERAPOSICION(*t, p));
  EXPECT_EQ(t->INDEXORD(), 1);
  EXPECT_EQ(t->ORDERSCOPE(DBSERVER::TOPSCOPE), Value(3));
  EXPECT_EQ(t->FILTER(), "NUMERO > 2");
  EXPECT_EQ(t->RECNO(), 3);
  // Without the scope and the filter, this order would start at NUMERO 1, in record 4.
  t->GOTOP();
  EXPECT_EQ(t->RECNO(), 2);  // NUMERO 3: the scope and the filter are live again
}

TEST_F(RegistrosTest, PositionAtEndOfFileComesBackThere) {
  auto t = tabla({1, 2});
  t->GOBOTTOM();
  // One step past the last record gives the end-of-file state, which must survive the round trip
  // like a real record.
  t->SKIP(1);
  const POSICIONTABLA p = MARCAPOSICION(*t);
  t->GOTOP();
  EXPECT_TRUE(RECUPERAPOSICION(*t, p));
  EXPECT_TRUE(t->EOF_());
}

TEST_F(RegistrosTest, RecordArrayCopiesEveryFieldButTheRecordNumber) {
  auto t = tabla({4, 0});
  t->GOTO(1);
  const Array a = ADBF2ARRAY(*t);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a.at(1), Value(1L));
  EXPECT_EQ(a.at(2), Value(4));
  EXPECT_EQ(a.at(3), Value("r1        "));  // stored width, blanks kept

  // The array's first element still says record 1, but the values must land in the current record,
  // 2.
  t->GOTO(2);
  ARRAY2DBF(*t, a);
  EXPECT_EQ(t->RECNO(), 2);
  EXPECT_EQ(t->FIELDGET(1), Value(4));
  EXPECT_EQ(t->FIELDGET(2), Value("r1        "));

  ARRAY2DBF(*t, Array{Value(9L)});  // only a record number: nothing to write
  EXPECT_EQ(t->FIELDGET(1), Value(4));
}

TEST_F(RegistrosTest, ScratchTableNamesAreNewInTheScratchFolder) {
  GDIRTEMPORAL = dir.path() + "/";
  const std::string a = DBFTEMPORAL();
  EXPECT_EQ(os::parentDir(a), GDIRTEMPORAL);
  EXPECT_EQ(os::extension(a), ".DBF");
  EXPECT_EQ(os::fileName(a).substr(0, 2), "T_");
  // Creating the file takes the name, so the next call has to give another one.
  dir.write(os::fileName(a), "x");
  EXPECT_NE(DBFTEMPORAL(), a);
}

}  // namespace
