// JSERVER: opening with retries, the saved order slot, the read-only flag,
// record recycling and blanking, the index rebuilt from AORDENES, the
// structure check and the marker.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "core/DocHtm.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/Log.h"
#include "core/TextoError.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/TempDir.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// One field or more of each type: number, text, date and logical. Tests refer to them by position
// from 1, as in REGISTROACERO(3), and compare printed rows, so moving or resizing a field changes
// their expected values.
const std::vector<FieldDef> kCampos = {
    {"NUMERO", 'N', 6, 0}, {"CUENTA", 'C', 12, 0}, {"NOMBRE", 'C', 20, 0}, {"FECHA", 'D', 8, 0}, {"ACTIVO", 'L', 1, 0}};
// Order 1 is NUMERO and order 2 is CUENTA. A row holds the name, whether the order is ascending,
// the key expression and the condition; an empty condition lets every record in.
const std::vector<FilaOrden> kOrdenes = {{"NUMERO", true, "NUMERO", ""}, {"CUENTA", true, "CUENTA", ""}};

class JServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSettings();
    resetCoreGlobals();
    // Deleted records are hidden in every test, so a method that lifts this for a while must put
    // it back; several tests check that it did.
    setDeletedHidden(true);
    // Pauses between opening tries are recorded instead of slept, which keeps the tests quick and
    // lets them compare the exact waits.
    ponPausaApertura([this](int ms) { pausas.push_back(ms); });
  }
  void TearDown() override {
    // The recorder points into this fixture, so it has to be removed before the fixture goes.
    ponPausaApertura(nullptr);
    resetCoreGlobals();
    resetSettings();
  }

  // T.dbf with records NUMERO 3, 1, 2 (accounts "4300000003"...) and its
  // index holding the orders of kOrdenes.
  std::string creaTabla(const std::string& nombre = "T") {
    const std::string path = dir.file(nombre + ".dbf");
    DBSERVER::DBCREATE(path, kCampos);
    JSERVER t(path);
    // The records are added out of order on purpose: record 1 holds NUMERO 3, record 2 holds 1 and
    // record 3 holds 2. Natural order and index order thus start on different records, and a test
    // can tell from NUMERO or the record number which one is in force.
    for (int n : {3, 1, 2}) {
      t.APPEND();
      t.FIELDPUT("NUMERO", Value(n));
      t.FIELDPUT("CUENTA", Value("430000000" + std::to_string(n)));
      t.FIELDPUT("NOMBRE", Value("Cliente " + std::to_string(n)));
    }
    t.ponOrdenes(kOrdenes);
    // The index is built only now, after the rows are in. JSERVER objects opened on this path
    // later find it and start in order 1.
    t.REINDEXA();
    t.CLOSE();
    return path;
  }

  testsupport::TempDir dir;
  std::vector<int> pausas;
};

// ---- opening --------------------------------------------------------------------

TEST_F(JServerTest, OpensWithOrderOneInForceAndTheBareNameInTheDefaultFolder) {
  creaTabla();
  setSearchPath(dir.path());
  // The bare name has neither folder, extension nor matching letter case; the search path has to
  // lead it to T.dbf.
  JSERVER t("t");
  EXPECT_EQ(t.INDEXORD(), 1);
  EXPECT_EQ(t.FIELDGET("NUMERO").asNumber(), 1);
  EXPECT_EQ(t.NORDENGUARDADO(), 1);
  // The first key in order 1 is NUMERO 1, which lies in record 2. Opening already fills the saved
  // slot with that order and record.
  EXPECT_EQ(t.NRECNOGUARDADO(), 2);
  EXPECT_FALSE(t.SOLOLECTURA());
  EXPECT_TRUE(pausas.empty());
}

// No diagnostic box ("2-[N]", a line of the program): the Error goes on to
// whoever reports it in words, and its codes go to the error log.
TEST_F(JServerTest, AMissingFileIsTriedThreeTimesThenLoggedAndThrown) {
  ui::ScriptedUi ui;
  std::vector<std::string> registro;
  ponRegistroErrores([&](const std::string& l) { registro.push_back(l); });
  int code = 0;
  try {
    JSERVER t(dir.file("Nada"));
  } catch (const Error& e) {
    code = e.OSCODE;
    EXPECT_EQ(TEXTOERROR(e), "No existe el fichero " + e.FILENAME);
  }
  ponRegistroErrores(nullptr);
  EXPECT_EQ(code, 2);
  // Three tries have two pauses between them; none follows the last.
  EXPECT_THAT(pausas, ElementsAre(1000, 1000));
  EXPECT_EQ(ui.count(ui::MessageKind::Diagnostic), 0u);
  EXPECT_EQ(ui.count(ui::MessageKind::Question), 0u);
  ASSERT_EQ(registro.size(), 1u);
  EXPECT_THAT(registro[0], AllOf(HasSubstr("OS 2"), HasSubstr("la apertura de " + dir.file("Nada"))));
}

// A process that holds the table until told to let it go.
class Tenedor {
 public:
  // Returns only when the child holds the table: the child writes a byte after its exclusive open,
  // and the parent blocks on reading it. Without this handshake a test could open the table before
  // the child does.
  explicit Tenedor(const std::string& path) {
    if (::pipe(listo_) != 0 || ::pipe(suelta_) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      int code = 0;
      try {
        DBSERVER t(path, DBSERVER::Share::Exclusive);
        char c = 1;
        if (::write(listo_[1], &c, 1) != 1) code = 2;
        // The child waits here, holding the table, until suelta writes a byte.
        if (::read(suelta_[0], &c, 1) != 1) code = 3;
        t.CLOSE();
      } catch (...) {
        code = 1;
      }
      // Leaves without unwinding, so the child never returns into the test run or runs the
      // parent's cleanup, such as removing the temporary folder.
      _exit(code);
    }
    char c = 0;
    if (::read(listo_[0], &c, 1) != 1) throw std::runtime_error("child");
  }
  ~Tenedor() { suelta(); }
  // Waits for the child to end, so on return the table is no longer held and the next try can
  // succeed. Calling it twice does no harm: pid_ is 0 after the first time, which lets a test
  // release early and the destructor still run.
  void suelta() {
    if (pid_ <= 0) return;
    char c = 1;
    if (::write(suelta_[1], &c, 1) != 1) ADD_FAILURE() << "pipe";
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    for (int fd : {listo_[0], listo_[1], suelta_[0], suelta_[1]}) ::close(fd);
  }

 private:
  pid_t pid_ = 0;
  int listo_[2] = {-1, -1};
  int suelta_[2] = {-1, -1};
};

// Answers the question as scripted and then lets the holder go.
class UiQueSuelta : public ui::ScriptedUi {
 public:
  Tenedor* tenedor = nullptr;
  bool question(ui::Window* owner, const std::string& caption, const std::string& text) override {
    // The answer is taken first and the holder let go afterwards, so the table is still held when
    // the question appears and free when the yes leads to another try.
    const bool r = ui::ScriptedUi::question(owner, caption, text);
    if (tenedor) tenedor->suelta();
    return r;
  }
};

TEST_F(JServerTest, ATableHeldElsewhereAsksAndANoFailsAtOnce) {
  const std::string path = creaTabla();
  Tenedor tenedor(path);
  ui::ScriptedUi ui;
  ui.answerNo("¿ REINTENTAMOS ?");
  int code = 0;
  try {
    JSERVER t(path);
  } catch (const Error& e) {
    code = e.OSCODE;
  }
  // The No ends the opening with the sharing error, code 32. Unlike a missing file, a held table
  // causes no timed pause while there is someone to ask.
  EXPECT_EQ(code, 32);
  EXPECT_TRUE(pausas.empty());
  EXPECT_THAT(ui.texts(ui::MessageKind::Question), ElementsAre(textoReintentamos(path)));
  EXPECT_EQ(textoReintentamos("X"),
            "Se ha producido un error al intentar usar el fichero X\r\n"
            "Windows indica que este fichero se está usando por un proceso ajeno al programa.\r\n"
            "Salga de otros programas, o si está en red compruebe que no está usando este fichero otro usuario."
            "\r\n\r\n          ¿ REINTENTAMOS ?");
}

TEST_F(JServerTest, ATableHeldElsewhereOpensAfterAYesOnceReleased) {
  const std::string path = creaTabla();
  Tenedor tenedor(path);
  UiQueSuelta ui;
  ui.tenedor = &tenedor;
  ui.answerYes("¿ REINTENTAMOS ?");
  JSERVER t(path);
  EXPECT_TRUE(t.isOpen());
  EXPECT_EQ(t.RECCOUNT(), 3);
  EXPECT_TRUE(pausas.empty());
}

// A run with nobody to ask (a command-line order) never asks: it pauses
// between tries and gives up once the pauses reach the limit, naming the
// file; told once that it waits.
TEST_F(JServerTest, ATableHeldElsewhereWithNobodyToAskIsWaitedForThenNamed) {
  const std::string path = creaTabla();
  Tenedor tenedor(path);
  ui::ScriptedUi ui;
  // The first number is the pause, the second the limit, both in milliseconds. The last pause is
  // cut to what remains: 1000 + 1000 + 500 = 2500. The messages round up to whole seconds, so 2500
  // reads as 3.
  ponEsperaSinPregunta(EsperaSinPregunta{1000, 2500});
  std::string texto;
  int code = 0;
  try {
    JSERVER t(path);
  } catch (const Error& e) {
    code = e.OSCODE;
    texto = TEXTOERROR(e);
  }
  // The setting outlives the table object, so it is withdrawn at once to keep later openings from
  // waiting silently.
  ponEsperaSinPregunta(std::nullopt);
  EXPECT_EQ(code, 32);
  EXPECT_THAT(pausas, ElementsAre(1000, 1000, 500));
  EXPECT_EQ(texto, "El fichero " + path + " lo sigue usando otro programa después de esperar 3 segundos");
  EXPECT_EQ(ui.count(ui::MessageKind::Question), 0u);
  EXPECT_THAT(ui.texts(ui::MessageKind::Information),
              ElementsAre("El fichero " + path + " lo está usando otro programa: se espera hasta 3 segundos a que lo deje"));

  // No wait at all: the first refusal fails, silently.
  ui.clear();
  pausas.clear();
  ponEsperaSinPregunta(EsperaSinPregunta{1000, 0});
  EXPECT_THROW(JSERVER t(path), Error);
  ponEsperaSinPregunta(std::nullopt);
  EXPECT_TRUE(pausas.empty());
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(JServerTest, ATableHeldElsewhereWithNobodyToAskOpensOnceLetGo) {
  const std::string path = creaTabla();
  Tenedor tenedor(path);
  ui::ScriptedUi ui;
  // Replaces the recorder of the fixture with one that also frees the table during the second
  // pause. The third try then succeeds, long before the limit of 30000.
  ponPausaApertura([&](int ms) {
    pausas.push_back(ms);
    if (pausas.size() == 2) tenedor.suelta();
  });
  ponEsperaSinPregunta(EsperaSinPregunta{1000, 30000});
  JSERVER t(path);
  ponEsperaSinPregunta(std::nullopt);
  EXPECT_TRUE(t.isOpen());
  EXPECT_THAT(pausas, ElementsAre(1000, 1000));
  EXPECT_EQ(ui.count(ui::MessageKind::Question), 0u);
  EXPECT_EQ(ui.count(ui::MessageKind::Information), 1u);
}

// ---- the saved order slot -------------------------------------------------------

struct CasoOrden {
  const char* nombre;
  int ordenInicial;
  std::function<void(JSERVER&)> pasos;
  int orden;      // in force at the end
  double numero;  // NUMERO of the record at the end
  bool cambiado;  // LORDENCAMBIADO at the end
};

TEST_F(JServerTest, OrderPushAndPop) {
  const std::string path = creaTabla();
  // Each row gives the starting order, the steps, and the order, NUMERO and changed flag expected
  // at the end. Changing the order alone does not move the record: in the first row natural order
  // starts on record 1, so NUMERO stays 3.
  const CasoOrden casos[] = {
      {"nombre en minúsculas", 0, [](JSERVER& t) { EXPECT_TRUE(t.SETORDER("numero")); }, 1, 3, true},
      {"mismo número: sin cambio, POPORDER no hace nada", 2,
       [](JSERVER& t) {
         // Asking for the number already in force changes nothing, so there is nothing for
         // POPORDER to undo.
         EXPECT_TRUE(t.SETORDER(2));
         EXPECT_FALSE(t.LORDENCAMBIADO());
         EXPECT_TRUE(t.POPORDER());
       },
       2, 1, false},
      {"PONORDEN cambiando y POPORDERRECNO", 1,
       [](JSERVER& t) {
         // The position left here is what POPORDERRECNO must restore: GOTOP moves to NUMERO 1, and
         // the record with NUMERO 3 has to come back together with order 1.
         t.GOBOTTOM();  // NUMERO 3
         EXPECT_TRUE(t.PONORDEN("cuenta"));
         t.GOTOP();  // NUMERO 1
         EXPECT_TRUE(t.POPORDERRECNO());
       },
       1, 3, false},
      {"PONORDEN sin cambiar y POPORDERRECNO", 2,
       [](JSERVER& t) {
         t.GOTO(3);  // NUMERO 2
         EXPECT_TRUE(t.PONORDEN("cuenta"));
         EXPECT_TRUE(t.LORDENCAMBIADO());  // a name always counts as a change
         t.GOTOP();
         EXPECT_TRUE(t.POPORDERRECNO());
       },
       2, 2, false},
      {"un solo nivel: el segundo POPORDER no hace nada", 0,
       [](JSERVER& t) {
         t.SETORDER("NUMERO");
         // The second change overwrites the slot: it held 0 and now holds 1. The first POPORDER
         // returns to order 1, and the second finds nothing to undo, so natural order is not
         // reached.
         t.SETORDER("CUENTA");
         t.POPORDER();
         t.POPORDER();
       },
       1, 3, false},
      {"POPORDER vuelve al orden natural", 0,
       [](JSERVER& t) {
         t.SETORDER(Value("cuenta"));
         t.POPORDER();
       },
       0, 3, false},
  };
  // Every row opens the table anew, so neither a saved slot nor a position carries over.
  for (const CasoOrden& c : casos) {
    SCOPED_TRACE(c.nombre);
    JSERVER t(path);
    t.ponOrdenes(kOrdenes);
    t.SETORDER(c.ordenInicial);
    t.GOTOP();
    c.pasos(t);
    EXPECT_EQ(t.INDEXORD(), c.orden);
    EXPECT_EQ(t.FIELDGET("NUMERO").asNumber(), c.numero);
    EXPECT_EQ(t.LORDENCAMBIADO(), c.cambiado);
  }
}

TEST_F(JServerTest, AMissingOrderNameIsShownAndLeavesNaturalOrder) {
  const std::string path = creaTabla();
  JSERVER t(path);
  t.ponOrdenes(kOrdenes);
  ui::ScriptedUi ui;
  ui.answerDiagnostic(true);
  // NOMBRE is a field of the table but not one of its orders.
  EXPECT_FALSE(t.SETORDER("nombre"));
  EXPECT_EQ(t.INDEXORD(), 0);
  ASSERT_EQ(ui.count(ui::MessageKind::Diagnostic), 1u);
  EXPECT_THAT(ui.texts(ui::MessageKind::Diagnostic)[0], HasSubstr("No existe el orden NOMBRE en el fichero T-[C]"));
  // The saved slot still holds order 1, so POPORDER goes back to it.
  EXPECT_TRUE(t.POPORDER());
  EXPECT_EQ(t.INDEXORD(), 1);
}

TEST_F(JServerTest, AnOrderOfAnotherTypeIsReportedAndTakenAsNatural) {
  const std::string path = creaTabla();
  JSERVER t(path);
  ui::ScriptedUi ui;
  // An order is given by name or number; a logical value is neither, and the message names its
  // type by the letter L.
  EXPECT_FALSE(t.SETORDER(Value(true)));
  EXPECT_EQ(t.INDEXORD(), 0);
  EXPECT_THAT(ui.texts(ui::MessageKind::Information),
              ElementsAre("SetOrder : Algo no esta bien procesando T\rSe trata de pasar un tipo : L"));
}

// ---- read-only flag -----------------------------------------------------------------

TEST_F(JServerTest, ReadOnlyRefusesWritesButNotDeletesOrOrders) {
  const std::string path = creaTabla();
  JSERVER t(path);
  t.ponOrdenes(kOrdenes);
  t.SOLOLECTURA(true);
  struct Caso {
    const char* nombre;
    std::function<bool()> operacion;
    bool resultado;
  };
  // The rows share one table and run in sequence. RECALL follows DELETE so that the record is
  // undeleted again for the checks after the loop.
  const Caso casos[] = {
      {"APPEND", [&] { return t.APPEND(); }, false},
      {"FIELDPUT", [&] { return t.FIELDPUT("NOMBRE", Value("Otro")); }, false},
      {"REGNUEVO", [&] { return t.REGNUEVO(Value(9)); }, false},
      {"BORRAREGISTRO", [&] { return t.BORRAREGISTRO(); }, false},
      {"REGENERA", [&] { return t.REGENERA(); }, false},
      {"SETORDER", [&] { return t.SETORDER("CUENTA"); }, true},
      {"DELETE", [&] { return t.DELETE(); }, true},
      {"RECALL", [&] { return t.RECALL(); }, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    t.GOTO(1);
    EXPECT_EQ(c.operacion(), c.resultado);
    // Refused operations must leave the global setting as it was, REGNUEVO included.
    EXPECT_TRUE(settings().deletedHidden);
  }
  t.GOTO(1);
  EXPECT_EQ(t.RECCOUNT(), 3);
  // Text comes back padded to the field width of 20, so the refused write shows as the old name
  // with its blanks.
  EXPECT_EQ(t.FIELDGET("NOMBRE").asText(), "Cliente 3           ");
  EXPECT_FALSE(t.DELETED());
}

// ---- records -------------------------------------------------------------------------

TEST_F(JServerTest, RegNuevoRecyclesABlankedRecord) {
  const std::string path = creaTabla();
  JSERVER t(path);
  t.ponOrdenes(kOrdenes);
  t.SETORDER("NUMERO");
  t.SEEK(Value(2));
  ASSERT_TRUE(t.BORRAREGISTRO());
  // Moving by number reaches the record even though it is deleted and deleted records are hidden.
  t.GOTO(3);
  EXPECT_TRUE(t.DELETED());
  EXPECT_EQ(t.FIELDGET("NUMERO").asNumber(), 0);
  EXPECT_EQ(t.FIELDGET("CUENTA").asText(), std::string(12, ' '));
  // A blanked record has key 0, so looking for 0 in the order NUMERO finds record 3. It is
  // undeleted and reused, and the count stays at 3. This needs the order of that key to be in
  // force.
  EXPECT_TRUE(t.REGNUEVO(Value(0)));
  EXPECT_EQ(t.RECNO(), 3);
  EXPECT_FALSE(t.DELETED());
  EXPECT_EQ(t.RECCOUNT(), 3);
  EXPECT_TRUE(settings().deletedHidden);
  // A key nobody holds: a new record.
  EXPECT_TRUE(t.REGNUEVO(Value(7)));
  EXPECT_EQ(t.RECCOUNT(), 4);
  EXPECT_EQ(t.RECNO(), 4);
}

// A table whose appends fail.
class JServerLleno : public JSERVER {
 public:
  using JSERVER::JSERVER;
  bool APPEND() override { return false; }
};

TEST_F(JServerTest, RegNuevoReportsAFailedAppend) {
  const std::string path = creaTabla();
  JServerLleno t(path);
  t.ponOrdenes(kOrdenes);
  t.SETORDER("NUMERO");
  // Nobody holds key 8, so REGNUEVO has to append and meets the override. The failure must come
  // back as false, with hiding of deleted records still switched on.
  EXPECT_FALSE(t.REGNUEVO(Value(8)));
  EXPECT_EQ(t.RECCOUNT(), 3);
  EXPECT_TRUE(settings().deletedHidden);
}

TEST_F(JServerTest, RegistroACeroFromFieldThreeKeepsTheFirstTwo) {
  const std::string path = creaTabla();
  JSERVER t(path);
  t.GOTO(1);
  // Fills the date and logical fields first, since creaTabla leaves them empty and blanking would
  // show nothing.
  t.FIELDPUT("FECHA", Value(Date::fromYmd(2024, 3, 1)));
  t.FIELDPUT("ACTIVO", Value(true));
  t.REGISTROACERO(3);
  EXPECT_EQ(t.FIELDGET(1).asNumber(), 3);
  EXPECT_EQ(t.FIELDGET(2).asText(), "4300000003  ");
  EXPECT_EQ(t.FIELDGET(3).asText(), std::string(20, ' '));
  EXPECT_TRUE(t.FIELDGET(4).asDate().isEmpty());
  EXPECT_FALSE(t.FIELDGET(5).asLogic());
  EXPECT_FALSE(t.DELETED());
}

TEST_F(JServerTest, BorraRegistroOnThePhantomDoesNothing) {
  const std::string path = creaTabla();
  JSERVER t(path);
  // One step past the last record leaves the table at its end, where there is no real record to
  // blank.
  t.GOBOTTOM();
  t.SKIP(1);
  ASSERT_TRUE(t.EOF_());
  EXPECT_FALSE(t.BORRAREGISTRO());
}

// ---- index ------------------------------------------------------------------------------

TEST_F(JServerTest, ReindexaPutsTheTagsInTheOrderOfTheRows) {
  const std::string path = dir.file("R.dbf");
  DBSERVER::DBCREATE(path, kCampos);
  {
    JSERVER t(path);
    for (int n : {2, 1}) {
      t.APPEND();
      t.FIELDPUT("NUMERO", Value(n));
      t.FIELDPUT("CUENTA", Value("57" + std::to_string(n)));
    }
    // The tags are made in the opposite order to the rows given next, so only a real rebuild can
    // bring NUMERO to the first place.
    t.CREAINDICECDX("CUENTA", "CUENTA");
    t.CREAINDICECDX("NUMERO", "NUMERO");
    EXPECT_EQ(t.ORDERINFO(OrderQuery::Name, Value(1)).asText(), "CUENTA");
    // The false makes NUMERO descending, and the last text limits CUENTA to records with NUMERO
    // above 1.
    t.ponOrdenes({{"NUMERO", false, "NUMERO", ""}, {"CUENTA", true, "CUENTA", "NUMERO>1"}});
    t.REINDEXA();
    EXPECT_EQ(t.ORDERINFO(OrderQuery::Name, Value(1)).asText(), "NUMERO");
    EXPECT_TRUE(t.ORDERINFO(OrderQuery::Descending, Value(1)).asLogic());
    EXPECT_EQ(t.ORDERINFO(OrderQuery::For, Value(2)).asText(), "NUMERO>1");
    // Still writable and kept in step after the swap.
    t.APPEND();
    t.FIELDPUT("NUMERO", Value(5));
    t.SETORDER(1);
    t.GOTOP();
    // In descending order the new 5 comes before 2 and 1, which shows that the append reached the
    // rebuilt index.
    EXPECT_EQ(t.FIELDGET("NUMERO").asNumber(), 5);
    t.CLOSE();
  }
  JSERVER t(path);
  EXPECT_EQ(t.INDEXORD(), 1);
  EXPECT_EQ(t.FIELDGET("NUMERO").asNumber(), 5);
  // Of the numbers 2, 1 and 5 only two pass the condition NUMERO>1.
  EXPECT_EQ(t.ORDERINFO(OrderQuery::KeyCount, Value(2)).asNumber(), 2);
  EXPECT_FALSE(os::exists(dir.file("R.cdx.tmp")));
  EXPECT_TRUE(os::listDir(dir.path(), ".trasvase-obra.*").empty()) << "a work folder was left";
}

TEST_F(JServerTest, ReindexaWithoutOrdersLeavesTheIndexAlone) {
  const std::string path = creaTabla();
  JSERVER t(path);
  // No rows were declared on this object, and an empty list must not be taken as a wish for an
  // index without tags.
  t.REINDEXA();
  EXPECT_EQ(t.orderCount(), 2);
}

TEST_F(JServerTest, RegeneraDropsDeletedRecordsAndKeepsTheRest) {
  const std::string path = creaTabla();
  JSERVER t(path);
  t.ponOrdenes(kOrdenes);
  // The filter would let only NUMERO 1 through. Both records that are not deleted must survive all
  // the same, and the filter must be gone afterwards.
  t.SETFILTER("NUMERO=1");
  t.GOTO(1);
  t.DELETE();
  EXPECT_TRUE(t.REGENERA());
  EXPECT_EQ(t.FILTER(), "");
  EXPECT_EQ(t.RECCOUNT(), 2);
  EXPECT_EQ(t.INDEXORD(), 1);
  // Record 1, with NUMERO 3, was dropped. The table is left on the first key of order 1.
  EXPECT_EQ(t.FIELDGET("NUMERO").asNumber(), 1);
  t.SKIP(1);
  EXPECT_EQ(t.FIELDGET("NUMERO").asNumber(), 2);
  EXPECT_EQ(t.ORDERINFO(OrderQuery::KeyCount, Value(2)).asNumber(), 2);
}

// ---- structure -------------------------------------------------------------------------

class JServerDeclarado : public JSERVER {
 public:
  using JSERVER::JSERVER;
  std::vector<FieldDef> LISTACAMPOS() const override { return declarados; }
  std::vector<FieldDef> declarados;
};

// What the document holds between its head and its footer.
std::string cuerpo(const std::string& html) {
  const std::string inicio = "<br><br>\r\n";
  const std::size_t a = html.find(inicio) + inicio.size();
  return html.substr(a, html.find("<hr>\r\n<p align") - a);
}

TEST_F(JServerTest, CompruebaFdWritesEachDifferingRow) {
  const std::string path = creaTabla();
  // Kept outside the block because the result is checked after the document and the table have
  // been closed at its end.
  std::optional<FalloEstructura> r;
  {
    DOCHTM doc(dir.file("errores.htm"), "Errores");
    JServerDeclarado t(path);
    // Leaves out ACTIVO, the last field. Row 5 then exists only on disk, and its declared side is
    // printed blank.
    t.declarados = {kCampos.begin(), kCampos.end() - 1};
    r = t.COMPRUEBAFD(doc, "/ruta/");
  }
  ASSERT_TRUE(r);
  EXPECT_EQ(r->fichero, "/ruta/T");
  // The result lists the declared fields, four here, not the five on disk.
  EXPECT_EQ(r->campos.size(), 4u);
  EXPECT_EQ(cuerpo(dir.read("errores.htm")),
            "<h4>Error en : T</h4>\r\n<ul>\r\n"
            "<li>\r\n 5. ACTIVO     L  1 0 - FD :                   </li>\r\n"
            "</ul>\r\n");
}

TEST_F(JServerTest, CompruebaFdOnAMatchingAnsiTableWritesNothing) {
  const std::string path = creaTabla();
  DOCHTM doc(dir.file("errores.htm"), "Errores");
  JServerDeclarado t(path);
  t.declarados = kCampos;
  EXPECT_FALSE(t.COMPRUEBAFD(doc, "/ruta/"));
  // Closes the document by hand, since it is still in scope when the file is read.
  doc.CIERRA();
  EXPECT_EQ(cuerpo(dir.read("errores.htm")), "");
}

TEST_F(JServerTest, CompruebaFdReportsAnOemTableAndADifferentField) {
  const std::string path = dir.file("O.dbf");
  // The code page makes this an OEM table. It also differs in the width of NUMERO, so one report
  // must carry both lines.
  DbfTable::create(path, {{"NUMERO", 'N', 5, 0}, {"NOMBRE", 'C', 20, 0}}, CodePage::Dos850);
  {
    DOCHTM doc(dir.file("errores.htm"), "Errores");
    JServerDeclarado t(path);
    t.declarados = {{"NUMERO", 'N', 6, 0}, {"NOMBRE", 'C', 20, 0}};
    EXPECT_TRUE(t.COMPRUEBAFD(doc, ""));
  }
  EXPECT_EQ(cuerpo(dir.read("errores.htm")),
            "<h4>Error en : O</h4>\r\n<ul>\r\n"
            "<li>\r\n 1. NUMERO     N  5 0 - FD : NUMERO     N  6 0</li>\r\n"
            "<li>Es OEM y debiera ser de tipo ANSI</li>\r\n"
            "</ul>\r\n");
}

TEST_F(JServerTest, LogDefinesWritesThePositionsOfTheRecordArray) {
  const std::string path = creaTabla();
  gFicheroLog = dir.file("Datos.log");
  JSERVER t(path);
  t.LOGDEFINES("CLI");
  // Releases the log before its file is read. The first field sits at position 2, so five fields
  // end at 6, which is also the total on the first line.
  GLOG.reset();
  EXPECT_EQ(dir.read("Datos.log"),
            "DEFINE BE_CLI                        :=  6\r\n"
            "DEFINE BE_CLI_NUMERO                 :=  2   // N   6 0\r\n"
            "DEFINE BE_CLI_CUENTA                 :=  3   // C  12 0\r\n"
            "DEFINE BE_CLI_NOMBRE                 :=  4   // C  20 0\r\n"
            "DEFINE BE_CLI_FECHA                  :=  5   // D   8 0\r\n"
            "DEFINE BE_CLI_ACTIVO                 :=  6   // L   1 0\r\n"
            "\r\n");
}

TEST_F(JServerTest, MuestraEstadoShowsThePosition) {
  const std::string path = creaTabla();
  JSERVER t(path);
  ui::ScriptedUi ui;
  t.MUESTRAESTADO();
  EXPECT_THAT(ui.texts(ui::MessageKind::Information),
              ElementsAre("Estado de T\rRecno : 2\rDeleted : NO\rEOF : NO\rBOF : NO\rOrden : 1"));
}

TEST_F(JServerTest, TheMarkerLivesWhileTheTableIsOpen) {
  const std::string path = creaTabla();
  const std::string marcador = dir.file("3.g");
  JSERVER t(path);
  t.FICHCONTROL(marcador);
  EXPECT_EQ(dir.read("3.g"), "XXX");
  // Closing the table removes the marker; the object itself is still alive at this point.
  t.CLOSE();
  EXPECT_FALSE(os::exists(marcador));
}

}  // namespace
