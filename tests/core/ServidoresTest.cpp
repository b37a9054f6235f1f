// The company table registry on a product folder made by code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>

#include "core/DocHtm.h"
#include "core/Globals.h"
#include "core/Parametros.h"
#include "core/MensEspera.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "core/tablas/TablasCore.h"
#include "platform/os/Path.h"
#include "platform/runtime/AsciiCase.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/producto/ProductoPrueba.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Reads in binary so that marker and report bytes are compared exactly as stored. A file that
// cannot be opened reads as an empty string, so a check that some text is absent would also pass
// on a missing file.
std::string lee(const std::string& path) {
  std::ifstream f(os::native(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Creates the file or replaces its whole content. The tests use it to plant markers, damaged
// indexes and files that are not tables.
void escribe(const std::string& path, const std::string& bytes) {
  std::ofstream f(os::native(path), std::ios::binary | std::ios::trunc);
  f << bytes;
}

// Returns the names in the order listDir gives them. Callers compare them in sequence as text,
// where "12.g" comes before "3.g".
std::vector<std::string> marcadores(const std::string& carpeta) {
  std::vector<std::string> nombres;
  for (const os::DirEntry& e : os::listDir(carpeta, "*.g")) nombres.push_back(e.name);
  return nombres;
}

// The registry holds the slots whose classes the catalogue has rows for:
// the whole-company operations open every registered slot.
const std::vector<int> kSlotsConFila{3, 12};

// Each test builds a product folder and then a registry over it, both through abreProducto().
// registro() dereferences the global registry, so that call has to come first. Table classes are
// registered process-wide, so they are forgotten before and after each test; otherwise a typed
// class registered by one test would change what N() creates in the next.
class ServidoresTest : public ::testing::Test {
 protected:
  void SetUp() override { olvidaClasesTabla(); }
  void TearDown() override {
    producto.reset();
    olvidaClasesTabla();
  }

  void abreProducto(testsupport::OpcionesProducto opciones = {}) {
    // The product comes first because the registry works on the company folder that it sets up.
    producto = std::make_unique<testsupport::ProductoPrueba>(opciones);
    GSERVIDORES = std::make_unique<SERVIDORES>(kSlotsConFila);
  }
  BASESERVIDORES& registro() { return *GSERVIDORES; }

  // Declared before the product, so it is built earlier and destroyed later, and is there for
  // whatever message or progress window the product's tables cause.
  ui::ScriptedUi ui;
  std::unique_ptr<testsupport::ProductoPrueba> producto;
};

TEST(Servidores, RegistersTheFortySixSlotsOfACompany) {
  SERVIDORES s;
  ASSERT_EQ(s.NUMDBFS(), 46);
  // Needs no product folder: registering a slot only records its class, title and file, and opens
  // nothing.
  for (const TABLASERVIDOR& t : tablasServidores()) {
    EXPECT_EQ(s.fichero(t.slot).clase, t.clase);
    EXPECT_EQ(s.TITFICHERO(t.slot), t.titulo);
    EXPECT_FALSE(s.SIABIERTO(t.slot));
    // The registry copies and marks the file the class itself opens.
    if (const FilaCatalogo* fila = filaTabla(t.clase)) {
      // Compared without regard to ASCII case, because the catalogue writes "Cuentas" where the
      // registry answers "CUENTAS".
      EXPECT_EQ(upperAscii(std::string(fila->fichero)), upperAscii(std::string(t.fichero))) << t.clase;
    }
  }
  EXPECT_EQ(s.QUEFICHERO(17), "DIARIO");
  EXPECT_EQ(s.TITFICHERO(17), "Diario");
  EXPECT_EQ(s.QUEFICHERO(3), "CUENTAS");
  EXPECT_EQ(s.TITFICHERO(46), "Control de actividades");
}

TEST(Servidores, RegisteringGrowsTheSlotsAndReplacesARecord) {
  BASESERVIDORES s;
  EXPECT_EQ(s.NUMDBFS(), 0);
  // Registering slot 4 in an empty registry makes room for slots 1 to 4, so NUMDBFS becomes 4
  // while slots 1 to 3 stay unregistered.
  s.REGISTRAR(4, "FEMITIDAS", "Emitidas", "Emi");
  EXPECT_EQ(s.NUMDBFS(), 4);
  EXPECT_FALSE(s.registrado(2));
  s.REGISTRAR(4, "FOTRA", "Otra", "Otra");
  EXPECT_EQ(s.TITFICHERO(4), "Otra");
  EXPECT_EQ(s.NUMDBFS(), 4);
  // Slots nobody registered are a clear error, never a wild read.
  EXPECT_THROW(s.TITFICHERO(2), Error);
  // Slots count from 1, so both 0 and 5 are out of range here, while slot 2 above is in range but
  // has no registration. All of them must end in Error.
  EXPECT_THROW(s.N(5), Error);
  EXPECT_THROW(s.N(0), Error);
  EXPECT_THROW(s.SIABIERTO(7), Error);
  EXPECT_THROW(s.REGISTRAR(0, "F", "", ""), Error);
}

TEST_F(ServidoresTest, MissingTableIsRecoveredFromTheModelsWithAMessage) {
  // The company is built without this table, so the first N(3) has to take the recovery path.
  abreProducto({.sinTablas = {"Cuentas"}});
  ASSERT_FALSE(os::exists(producto->enEmpresa("Cuentas.dbf")));

  std::shared_ptr<JSERVER> t = registro().N(3);
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("No existe el fichero Cuentas\r\n"
                          "Se procede a recuperar de los modelos de ficheros uno sin registros"));
  EXPECT_TRUE(os::exists(producto->enEmpresa("Cuentas.dbf")));
  EXPECT_TRUE(os::exists(producto->enEmpresa("Cuentas.cdx")));
  // The memo file is copied only if the model has one, so its presence is compared with the model
  // and not assumed.
  EXPECT_EQ(os::exists(producto->enEmpresa("Cuentas.fpt")), os::exists(producto->modelos() + "Cuentas.fpt"));
  EXPECT_TRUE(t->isOpen());
  EXPECT_EQ(t->RECCOUNT(), 0);
  // The marker is named after the slot number and holds the slot's title. It exists while the
  // table is open.
  EXPECT_EQ(lee(producto->enEmpresa("3.g")), "Cuentas");
  EXPECT_TRUE(registro().SIABIERTO(3));
}

TEST_F(ServidoresTest, MarkerHoldsTheTitleInWindows1252) {
  abreProducto();
  registro().N(12);
  // The accented letter is the single byte E1 in Windows-1252, where UTF-8 would use two bytes.
  EXPECT_EQ(lee(producto->enEmpresa("12.g")), "Par\xE1metros");
  EXPECT_THAT(ui.texts(), IsEmpty());  // the table was there: no message
}

TEST_F(ServidoresTest, EveryUserSharesOneInstanceAndItsOrder) {
  abreProducto();
  std::shared_ptr<JSERVER> uno = registro().N(3);
  std::shared_ptr<JSERVER> otro = registro().N(3);
  EXPECT_EQ(uno.get(), otro.get());

  // The name is matched without regard to case, and the order changes on the shared instance, so
  // the earlier holder sees it too.
  registro().N(3, Value("texto"));
  EXPECT_EQ(uno->ORDERINFO(OrderQuery::Name), Value("TEXTO"));
  EXPECT_EQ(registro().N(3)->ORDERINFO(OrderQuery::Name), Value("TEXTO"));  // an empty order changes nothing
  // Order 0 counts as no request, just like an empty one. A positive number picks the order by
  // position, so 1 gives CUENTA.
  registro().N(3, Value(0));
  EXPECT_EQ(uno->ORDERINFO(OrderQuery::Name), Value("TEXTO"));
  registro().N(3, Value(1));
  EXPECT_EQ(otro->ORDERINFO(OrderQuery::Name), Value("CUENTA"));
}

TEST_F(ServidoresTest, TypedAccessNeedsTheRegisteredClass) {
  abreProducto();
  // Nothing registered: the generic table of the row, which is no FCUENTAS.
  EXPECT_NE(dynamic_cast<TablaCatalogo*>(registro().N(3).get()), nullptr);
  EXPECT_THROW(registro().N<FCUENTAS>(3), Error);

  registraTablasCore();
  // The open instance keeps the class it was created with. Only after the slot is closed can the
  // next N() build the newly registered typed class.
  registro().DBFCIERRA(3);
  std::shared_ptr<FCUENTAS> cuentas = registro().N<FCUENTAS>(3);
  EXPECT_EQ(cuentas.get(), registro().N(3).get());
  // Slot 3 now holds an FCUENTAS, so asking for another typed class fails instead of giving a
  // wrongly typed pointer.
  EXPECT_THROW(registro().N<FPARAMETROS>(3), Error);
}

TEST_F(ServidoresTest, ClassWithoutARowIsAClearError) {
  abreProducto();
  // The file exists in the company, so only the class without a catalogue row can stop the
  // opening.
  registro().REGISTRAR(47, "FNINGUNA", "Ninguna", "Cuentas");
  try {
    registro().N(47);
    FAIL() << "opened a class without a row";
  } catch (const Error& e) {
    EXPECT_NE(e.DESCRIPTION.find("FNINGUNA"), std::string::npos) << e.DESCRIPTION;
  }
  // A failed opening must leave neither an open slot nor a marker; a marker left there would later
  // count as a table that was not closed properly.
  EXPECT_FALSE(registro().SIABIERTO(47));
  EXPECT_FALSE(os::exists(producto->enEmpresa("47.g")));
}

TEST_F(ServidoresTest, CloseLeavesNoMarkerAndHoldersAClosedTable) {
  abreProducto();
  std::shared_ptr<JSERVER> cuentas = registro().N(3);
  // Two records, so that the GOTO(2) made after closing names a record that did exist and fails
  // only because the table is closed.
  for (const char* c : {"4300001", "4300002"}) {
    cuentas->APPEND();
    cuentas->FIELDPUT("CUENTA", Value(c));
  }
  registro().N(12);
  EXPECT_THAT(marcadores(producto->empresa()), ElementsAre("12.g", "3.g"));

  registro().CERRAR();
  EXPECT_THAT(marcadores(producto->empresa()), IsEmpty());
  EXPECT_FALSE(registro().SIABIERTO(3));
  EXPECT_FALSE(registro().HAYMALCERRADOS());

  // Still held: closed, no dangling pointer, and what would change or move
  // through the table fails with Error.
  EXPECT_FALSE(cuentas->isOpen());
  EXPECT_THROW(cuentas->GOTOP(), Error);
  EXPECT_THROW(cuentas->GOTO(2), Error);
  EXPECT_THROW(cuentas->APPEND(), Error);
  EXPECT_THROW(cuentas->FIELDPUT(1, Value("x")), Error);
  EXPECT_THROW(cuentas->ORDERKEYCOUNT(), Error);
  EXPECT_THROW(cuentas->PACK(), Error);
  // The next user gets a new, open instance.
  std::shared_ptr<JSERVER> nueva = registro().N(3);
  // The old instance is still held here, so its address cannot have been reused and the comparison
  // is meaningful.
  EXPECT_NE(nueva.get(), cuentas.get());
  EXPECT_TRUE(nueva->isOpen());
}

TEST_F(ServidoresTest, TableClosedByItsOwnCloseIsOpenedAgain) {
  abreProducto();
  std::shared_ptr<JSERVER> t = registro().N(3);
  // Closes the table directly and not through the registry, which must still see the slot as
  // closed, drop its marker and open it again on request.
  t->CLOSE();
  EXPECT_FALSE(registro().SIABIERTO(3));
  EXPECT_FALSE(os::exists(producto->enEmpresa("3.g")));
  EXPECT_TRUE(registro().N(3)->isOpen());
  EXPECT_TRUE(os::exists(producto->enEmpresa("3.g")));
}

TEST_F(ServidoresTest, OpeningAnOpenSlotAgainKeepsItsInstance) {
  abreProducto();
  JSERVER* antes = registro().N(3).get();
  registro().ABRIR(3);
  EXPECT_EQ(registro().N(3).get(), antes);
}

TEST_F(ServidoresTest, MarkersLeftBehindAreListedAndDeleted) {
  abreProducto();
  // Two markers fit registered slots. "notas.g" has no slot number and "99.g" lies beyond the 46
  // slots, so neither appears in the list.
  for (const char* m : {"3.g", "46.g", "notas.g", "99.g"}) escribe(producto->enEmpresa(m), "XXX");
  // The title of slot 46 comes from a registry of every slot.
  GSERVIDORES = std::make_unique<SERVIDORES>();
  EXPECT_TRUE(registro().HAYMALCERRADOS());
  // The titles come from the registry in slot order, one per line, and not from the files, which
  // all contain "XXX".
  EXPECT_EQ(registro().LISTAMALCERRADOS(), "Cuentas\r\nControl de actividades\r\n");
  registro().BORRAMALCERRADOS();
  EXPECT_FALSE(registro().HAYMALCERRADOS());
  EXPECT_EQ(registro().LISTAMALCERRADOS(), "");
}

TEST_F(ServidoresTest, ReadOnlyHoldsForTablesOpenedAfterwards) {
  abreProducto();
  registro().N(12);
  // The setting is applied when a table is opened, so slot 12, opened before it, stays writable
  // while slot 3 does not.
  registro().SOLOLECTURA(true);
  std::shared_ptr<JSERVER> cuentas = registro().N(3);
  EXPECT_TRUE(cuentas->SOLOLECTURA());
  // On a read-only table, APPEND answers false and does not throw.
  EXPECT_FALSE(cuentas->APPEND());
  EXPECT_FALSE(registro().N(12)->SOLOLECTURA());
}

TEST_F(ServidoresTest, ZapEmptiesTheTableEvenReadOnly) {
  abreProducto();
  std::shared_ptr<JSERVER> t = registro().N(3);
  t->APPEND();
  t->FIELDPUT("CUENTA", Value("4300001"));
  // Marks the shared instance read-only, so ZAP has to work despite it. The holder in t sees the
  // emptied table.
  registro().N(3)->SOLOLECTURA(true);
  registro().ZAP(3);
  EXPECT_EQ(t->RECCOUNT(), 0);
}

TEST_F(ServidoresTest, PositionsOfEveryOpenTableComeBack) {
  abreProducto();
  std::shared_ptr<JSERVER> t = registro().N(3);
  for (const char* c : {"4300003", "4300001", "4300002"}) {
    t->APPEND();
    t->FIELDPUT("CUENTA", Value(c));
  }
  registro().RECUPERAPOSICIONES();  // nothing saved yet: nothing happens
  t->SETORDER(std::string_view("CUENTA"));
  t->GOTO(2);
  // Saves order CUENTA and record 2. Both are then changed, so a restore that covered only one of
  // them would be noticed.
  registro().MARCAPOSICIONES();
  t->SETORDER(0);
  t->GOTO(3);
  registro().RECUPERAPOSICIONES();
  EXPECT_EQ(t->INDEXORD(), 1);
  EXPECT_EQ(t->RECNO(), 2);
}

TEST_F(ServidoresTest, NotificationsAreSuspendedFromTheStart) {
  abreProducto();
  std::shared_ptr<JSERVER> t = registro().N(3);
  EXPECT_TRUE(t->notificationSuspended());
  t->SUSPENDNOTIFICATION(false);
  // The table has already been resumed by hand, and RESETNOTIFICATION must leave it so. The
  // registry-wide SUSPENDNOTIFICATION below then reaches the open table again.
  registro().RESETNOTIFICATION();
  EXPECT_FALSE(t->notificationSuspended());
  registro().SUSPENDNOTIFICATION();
  EXPECT_TRUE(t->notificationSuspended());
}

TEST_F(ServidoresTest, StructureCheckOfEveryTableFindsNothingOnModels) {
  abreProducto();
  // The trailing blanks must be gone in both the progress text and the report.
  GPARAMETROS->EMPRESA("Prueba SL   ");
  registro().N(3);
  // The structure check reports its progress in a window that the caller opens before it and
  // closes with FINMENSESPERA afterwards.
  MENSESPERA(nullptr, "", false, 0);
  std::vector<FalloEstructura> fallos;
  {
    DOCHTM doc(producto->producto() + "tmp/errores.htm", "Errores");
    fallos = registro().COMPRUEBAFDTODOS(doc);
    // The report is closed before it is read back below, so that its whole text is in the file.
    doc.CIERRA();
  }
  FINMENSESPERA();
  EXPECT_THAT(fallos, IsEmpty());
  EXPECT_FALSE(registro().SIABIERTO(3));
  EXPECT_FALSE(registro().HAYMALCERRADOS());
  EXPECT_THAT(ui.progressLog(), Contains("principal Prueba SL"));
  EXPECT_THAT(ui.progressLog(), Contains("texto Comprobando : Cuentas"));
  const std::string html = lee(producto->producto() + "tmp/errores.htm");
  EXPECT_NE(html.find("Empresa : Prueba SL"), std::string::npos);
  EXPECT_NE(html.find("No se han producido errores"), std::string::npos);
}

TEST_F(ServidoresTest, StructureCheckReportsATableOfAnotherLayout) {
  abreProducto();
  // Replaces the table with one that has just the first declared field. The old index goes too,
  // since it was built for the previous layout.
  DBSERVER::DBCREATE(producto->enEmpresa("Cuentas.dbf"), std::vector<FieldDef>{{"CUENTA", 'C', 12, 0}});
  os::removeFile(producto->enEmpresa("Cuentas.cdx"));
  MENSESPERA(nullptr, "", false, 0);
  DOCHTM doc(producto->producto() + "tmp/errores.htm", "Errores");
  const std::vector<FalloEstructura> fallos = registro().COMPRUEBAFDTODOS(doc);
  doc.CIERRA();
  FINMENSESPERA();
  ASSERT_EQ(fallos.size(), 1u);
  EXPECT_EQ(fallos[0].fichero, producto->empresa() + "CUENTAS");
  // The failure carries the fields the class declares, all of them and in their order, and not the
  // single field found in the file.
  const std::vector<FieldDef> declarados = camposTabla(*filaTabla("FCUENTAS"));
  ASSERT_EQ(fallos[0].campos.size(), declarados.size());
  for (std::size_t i = 0; i < declarados.size(); ++i) EXPECT_EQ(fallos[0].campos[i].name, declarados[i].name);
  EXPECT_EQ(lee(producto->producto() + "tmp/errores.htm").find("No se han producido errores"), std::string::npos);
}

TEST_F(ServidoresTest, ReorganisingRebuildsDamagedIndexesAndClosesEverything) {
  abreProducto();
  std::shared_ptr<JSERVER> t = registro().N(3);
  for (const char* c : {"4300002", "4300001"}) {
    t->APPEND();
    t->FIELDPUT("CUENTA", Value(c));
  }
  // Deletes the record just appended, 4300001. The compaction must then leave only 4300002.
  t->DELETE();
  // Closes the tables first, so that the index files overwritten below are not in use.
  registro().CERRAR();
  escribe(producto->enEmpresa("Cuentas.cdx"), std::string(1024, '\x5A'));  // no index at all
  escribe(producto->enEmpresa("Param.cdx"), "");  // one it should not even have
  escribe(producto->enEmpresa("reindex.dat"), "");

  // With no second argument, the reorganisation opens its own progress window and closes it again,
  // as checked below.
  registro().REORDENATODOS(nullptr);
  EXPECT_FALSE(registro().SIABIERTO(3));
  EXPECT_FALSE(registro().SIABIERTO(12));
  EXPECT_FALSE(os::exists(producto->enEmpresa("reindex.dat")));
  EXPECT_THAT(marcadores(producto->empresa()), IsEmpty());
  EXPECT_FALSE(ui.progress().open);
  EXPECT_THAT(ui.progressLog(), Contains("texto Compactando : Cuentas"));
  EXPECT_THAT(ui.progressLog(), Contains("texto Ordenando : Parámetros"));

  // Fresh indexes whose tags follow the declared orders; the deleted record is gone.
  std::shared_ptr<JSERVER> cuentas = registro().N(3);
  EXPECT_EQ(cuentas->RECCOUNT(), 1);
  ASSERT_EQ(cuentas->orderCount(), 3);
  EXPECT_EQ(cuentas->ORDERINFO(OrderQuery::Name, Value(2)), Value("TEXTO"));
  EXPECT_TRUE(cuentas->SETORDER(std::string_view("CUENTA")));
  // Finding the surviving account through the order shows that the index was rebuilt from the
  // data, and not merely created with the right tags.
  EXPECT_TRUE(cuentas->SEEK(Value("4300002")));
  // A table without orders is left without an index, as its model is.
  EXPECT_FALSE(os::exists(producto->enEmpresa("Param.cdx")));
  EXPECT_EQ(registro().N(12)->orderCount(), 0);
}

// Without its order file a table would read as empty: a seek finds
// nothing and the first order is none. Opened, it gets its orders back from
// its class, under a progress window (its own, or the caller's when one is
// open); read-only, it is refused with a message naming it.
TEST_F(ServidoresTest, ATableWhoseOrderFileIsGoneIsRebuiltOrRefusedNeverReadAsEmpty) {
  abreProducto();
  std::shared_ptr<JSERVER> t = registro().N(3);
  for (const char* c : {"4300002", "4300001"}) {
    t->APPEND();
    t->FIELDPUT("CUENTA", Value(c));
  }
  registro().CERRAR();
  const std::string cdx = producto->enEmpresa("Cuentas.cdx");
  struct Caso {
    const char* nombre;
    bool soloLectura;
    bool ventanaAbierta;  // the caller's progress window
  } casos[] = {{"own window", false, false}, {"caller's window", false, true}, {"read-only", true, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Each pass deletes the index again, so each pass has to end with the table rebuilt and
    // closed, the read-only one included.
    ASSERT_TRUE(os::removeFile(os::resolve(cdx)));
    // Drops the log of the previous pass; otherwise its "Ordenando" line would satisfy the check
    // in this one.
    ui.clear();
    // Has to be set before N(3), because the registry applies it to the tables it opens from then
    // on.
    registro().SOLOLECTURA(c.soloLectura);
    if (c.ventanaAbierta) MENSESPERA(nullptr, "", false, 0);
    if (c.soloLectura) {
      try {
        registro().N(3);
        ADD_FAILURE() << "opened without its orders";
      } catch (const Error& e) {
        EXPECT_EQ(e.DESCRIPTION, "Faltan los índices de la tabla Cuentas (fichero " + os::resolve(cdx) +
                                     ") y no se pueden reconstruir: la empresa está abierta sólo para consulta");
      }
      // The refusal leaves the slot closed and without a marker, so the company does not look
      // badly closed afterwards.
      EXPECT_FALSE(registro().SIABIERTO(3));
      EXPECT_FALSE(os::exists(producto->enEmpresa("3.g")));
      registro().SOLOLECTURA(false);
      std::shared_ptr<JSERVER> otra = registro().N(3);  // rebuilt for the next case to remove again
      registro().CERRAR();
      continue;
    }
    std::shared_ptr<JSERVER> cuentas = registro().N(3);
    EXPECT_EQ(cuentas->INDEXORD(), 1);
    ASSERT_EQ(cuentas->orderCount(), 3);
    EXPECT_TRUE(cuentas->SEEK(Value("4300001")));
    cuentas->GOTOP();
    // 4300001 was appended second, so finding it at the top proves that the CUENTA order is in
    // use; natural order would give 4300002.
    EXPECT_EQ(RTrim(cuentas->FIELDGET(cuentas->FIELDPOS("CUENTA")).toText()), "4300001");
    EXPECT_THAT(ui.progressLog(), Contains("texto Ordenando : Cuentas"));
    // A window opened by the rebuild itself must be closed by now, while the caller's must still
    // be open for the caller to close.
    EXPECT_EQ(ui.progress().open, c.ventanaAbierta);
    if (c.ventanaAbierta) FINMENSESPERA();
    registro().CERRAR();
    EXPECT_TRUE(os::exists(cdx));
  }
}

TEST_F(ServidoresTest, ReorganisingUsesTheCallersWindowWhenAsked) {
  abreProducto();
  MENSESPERA(nullptr, "", false, 0);
  // False asks for the caller's window, which must stay open when the work is done.
  registro().REORDENATODOS(nullptr, false);
  EXPECT_TRUE(ui.progress().open);
  EXPECT_THAT(ui.progressLog(), Contains("total 12"));
  FINMENSESPERA();
}

}  // namespace

namespace {

// A class of a test's own, registered like a subsystem registers its typed
// classes: a JSERVER on "Prueba" with the order "NUMERO".
class FPRUEBA : public JSERVER {
 public:
  // The order bears the name NUMERO, the one through which the new-number search finds the highest
  // value.
  FPRUEBA() : JSERVER("Prueba") { ponOrdenes({FilaOrden{"NUMERO", true, "NUMERO", ""}}); }
};

TEST_F(ServidoresTest, NewNumberOfASlotComesFromItsRegisteredClass) {
  abreProducto();
  DBSERVER::DBCREATE(producto->enEmpresa("Prueba.dbf"), std::vector<FieldDef>{{"NUMERO", 'N', 6, 0}});
  // Slot 47 names its class as text, so the factory has to be registered under that name before
  // N() opens the slot. The fixture forgets it afterwards.
  registraClaseTabla("FPRUEBA", [] { return std::unique_ptr<JSERVER>(std::make_unique<FPRUEBA>()); });
  registro().REGISTRAR(47, "FPRUEBA", "Prueba", "Prueba");

  std::shared_ptr<FPRUEBA> t = registro().N<FPRUEBA>(47);
  // An empty table starts numbering at 1.
  EXPECT_EQ(NUEVONUMERO(47), 1);
  t->REINDEXA();
  for (int n : {3, 12, 5}) {
    t->APPEND();
    t->FIELDPUT("NUMERO", Value(n));
  }
  t->GOTO(2);
  // This is 12 + 1, found through the order: the last record holds 5, and three records would only
  // give 4.
  EXPECT_EQ(NUEVONUMERO(47), 13);
  EXPECT_EQ(t->RECNO(), 2);
  EXPECT_EQ(lee(producto->enEmpresa("47.g")), "Prueba");
}

TEST_F(ServidoresTest, DoubtfulFileThatIsNoTableGivesNothing) {
  abreProducto();
  std::vector<int> pausas;
  // Replaces the wait between attempts with a recorder, so the test does not really sleep and can
  // count the pauses.
  ponPausaApertura([&pausas](int ms) { pausas.push_back(ms); });
  escribe(producto->enEmpresa("raro.dbf"), "esto no es una tabla");
  EXPECT_EQ(ABREDBFDUDOSO(producto->enEmpresa("raro.dbf")), nullptr);
  // Pauses fall only between attempts, so three attempts make two pauses.
  EXPECT_THAT(pausas, ElementsAre(1000, 1000));  // three attempts in all
  // The recorder refers to the local vector, so it must be removed before the test returns and the
  // vector is destroyed.
  ponPausaApertura(nullptr);

  std::unique_ptr<JSERVER> buena = ABREDBFDUDOSO(producto->enEmpresa("Cuentas.dbf"));
  ASSERT_NE(buena, nullptr);
  // Opened by path and not by class, the table declares no orders, although the catalogue gives
  // this file three.
  EXPECT_EQ(buena->NORDENES(), 0);
}

}  // namespace
