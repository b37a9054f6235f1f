// The test company made from a seeded company: what each pass overwrites
// and how, what stays, the source left byte for byte as it was, an earlier
// test company replaced, and a run killed on the way that lists nothing
// half made.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "CheckEmpresa.h"
#include "EmpresaPrueba.h"
#include "admin/CarpetaEnObra.h"
#include "admin/EmpresaPruebas.h"
#include "core/Parametros.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

namespace {

namespace fs = std::filesystem;
using testadmin::listada;
using ::testing::ElementsAre;

constexpr int kPruebasDiario = 17, kPruebasBancos = 1, kPruebasClientes = 2, kPruebasCuentas = 3, kPruebasProveed = 13,
              kPruebasDiatxt = 18, kPruebasFam = 37, kPruebasEtiDat = 42;

// Reads in binary so that a comparison sees the exact bytes. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string lee(const fs::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Every file of the folder but the open markers, by name.
std::map<std::string, std::string> contenido(const std::string& carpeta) {
  // Comparing two of these maps checks names and bytes at once, so an added, removed or altered
  // file shows up. Subfolders are not entered.
  std::map<std::string, std::string> r;
  for (const auto& e : fs::directory_iterator(carpeta))
    if (e.is_regular_file() && e.path().extension() != ".g") r[e.path().filename().string()] = lee(e.path());
  return r;
}

struct Campos {
  std::vector<std::pair<const char*, Value>> valores;
};

// Appends to the table of whichever company is open, which is company 1 while siembra runs. The
// table stays open in the registry until CERRAR.
void anade(int slot, const Campos& c) {
  std::shared_ptr<JSERVER> t = GSERVIDORES->N(slot);
  ASSERT_TRUE(t->APPEND());
  for (const auto& [campo, valor] : c.valores) t->FIELDPUT(campo, valor);
  t->COMMIT();
}

// The count includes the line break: 14 + 2 + 14. The test expects 30 X's, so the break is
// overwritten too.
const std::string kMemo = "abcdefghijklmn\r\nopqrstuvwxyz12";  // 30 characters in two lines

// Fixture whose company 1 holds records with known lengths and keys, since the expected masks
// depend on both. The helpers run the creation and then read the result back from the tables, not
// from anything the creation returns.
class EmpresaPruebasTest : public testadmin::EmpresaPrueba {
 protected:
  void SetUp() override {
    // The base fixture must come first: it builds the product and company 1, which siembra then
    // fills.
    EmpresaPrueba::SetUp();
    siembra();
  }
  void siembra() {
    // This is record 1 of the table, and the GOTO(1) calls in the first test rely on that. Add
    // further customers after it.
    anade(kPruebasClientes, {{{"NUMERO", Value(12.0)},
                              {"NOMBRE", Value("Abcdefghijklmnopq")},
                              {"NIF", Value("12345678Z")},
                              {"CUENTA", Value("4300012")},
                              {"BRUTO", Value(123.45)},
                              {"BANCO_TIT", Value("Titular")},
                              {"CONTACTOS", Value("Juan 600 000 000")},
                              {"NOTAS", Value(kMemo)}}});
    anade(kPruebasClientes, {{{"NUMERO", Value(7.0)}, {"NOMBRE", Value("Ana")}, {"CUENTA", Value("4300007")}}});
    // With an empty name there is nothing to mask, so the name must stay empty while the address
    // of the same record is still overwritten.
    anade(kPruebasClientes, {{{"NUMERO", Value(9.0)}, {"NOMBRE", Value("")}, {"DOMICILIO", Value("Calle Mayor 1")}}});
    // Shares account 4300012 with customer 12 on purpose, to show whose name the account's title
    // takes.
    anade(kPruebasProveed, {{{"NUMERO", Value(4.0)},
                             {"NOMBRE", Value("Suministros Beta")},
                             {"CUENTA", Value("4300012")},
                             {"CONTACTOS", Value("Luis")}}});
    anade(kPruebasProveed, {{{"NUMERO", Value(5.0)}, {"NOMBRE", Value("Gamma")}, {"CUENTA", Value("4000005")}}});
    // Bank -1 is expected to keep its name and branch, whereas bank 2 below is masked.
    anade(kPruebasBancos, {{{"NUMERO", Value(-1.0)}, {"NOMBRE", Value("Caja")}, {"SUCURSAL", Value("Central")}}});
    anade(kPruebasBancos, {{{"NUMERO", Value(2.0)}, {"NOMBRE", Value("Banco Uno")}, {"NUMCTA", Value("0049")}}});
    anade(kPruebasFam, {{{"NUMERO", Value(3.0)}, {"TEXTO", Value("Herramientas")}}});
    for (const char* cuenta : {"4300012", "4000005", "5720001"})
      anade(kPruebasCuentas, {{{"CUENTA", Value(cuenta)}, {"TEXTO", Value(std::string("Titulo ") + cuenta)}}});
    // The entry the journal text belongs to: a header and two lines.
    const Date fecha = Date::fromYmd(2024, 3, 1);
    // The amounts add up to zero (0 + 10 - 10), and the header line has no account. TIPO, NUMERO
    // and MULTI match those of the journal text that follows.
    for (const auto& [cuenta, importe] :
         std::vector<std::pair<const char*, double>>{{"", 0}, {"5720001", 10}, {"4300012", -10}})
      anade(kPruebasDiario, {{{"ASIENTO", Value(1.0)},
                              {"FECHA", Value(fecha)},
                              {"TPASIENTO", Value("A")},
                              {"TIPO", Value("A")},
                              {"NUMERO", Value(1.0)},
                              {"CUENTA", Value(cuenta)},
                              {"IMPORTE", Value(importe)},
                              {"MULTI", Value(" ")}}});
    anade(kPruebasDiatxt, {{{"TIPO", Value("A")},
                            {"NUMERO", Value(1.0)},
                            {"MULTI", Value(" ")},
                            {"TEXTO", Value("Pago a Juan")},
                            {"NOTAS", Value("nota privada")}}});
    anade(kPruebasEtiDat,
          {{{"TIPO", Value("E")}, {"NUMERO", Value(1.0)}, {"CLAVE", Value("A")}, {"TEXTO", Value("Matrícula 1234")}}});
    // Reads the stored parameters before changing three of them, so that the save starts from what
    // the company already has.
    GPARAMETROS->LEER();
    GPARAMETROS->IDNOMBRE("Alfa SL");
    GPARAMETROS->IDNIF("B12345678");
    GPARAMETROS->IDADMINISTRADOR("Ana Pérez");
    GPARAMETROS->GRABAR(false);
    // Closes the tables so that the tests compare and copy files that this process no longer holds
    // open.
    GSERVIDORES->CERRAR();
    std::ofstream(carpeta(1) + "copia.zip") << "zip";
  }
  // The source company is the list's current record, hence the GOTOP. The list is closed again so
  // that the caller can reopen it and see what was written.
  bool crea() {
    FEMPRESAS lista;
    lista.GOTOP();  // company 1
    const bool hecha = CREAEMPRESAPRUEBAS(nullptr, lista);
    lista.CLOSE();
    return hecha;
  }
  // The value of a field of the record whose NUMERO (or CUENTA) is given,
  // in the test company.
  std::string campo(int slot, const char* clave, const Value& valor, const char* nombre) {
    // Works inside the test company until t goes out of scope. The scan follows record order,
    // without an index, and returns the first match; when there is none, the test fails but goes
    // on with an empty string. Only the returned value is trimmed, not the key compared.
    TrabajoEnEmpresa t(static_cast<std::uint16_t>(kEmpresaPruebas));
    std::shared_ptr<JSERVER> s = GSERVIDORES->N(slot);
    s->SETORDER(0);
    for (s->GOTOP(); !s->EOF_(); s->SKIP(1))
      if (s->FIELDGET(clave) == valor) return RTrim(s->FIELDGET(nombre).asText());
    ADD_FAILURE() << "no record " << clave << " in slot " << slot;
    return {};
  }
  // Keeps the order of the list, which the tests check as well as the numbers.
  std::vector<unsigned> numerosListados() {
    FEMPRESAS lista;
    std::vector<unsigned> r;
    for (lista.GOTOP(); !lista.EOF_(); lista.SKIP(1)) r.push_back(lista.NUMERO());
    lista.CLOSE();
    return r;
  }
};

TEST_F(EmpresaPruebasTest, OverwritesWhatIdentifiesAndKeepsTheRest) {
  // The host is read-only here, yet the creation has to write its copy and leave this flag set
  // when it ends.
  GSERVIDORES->SOLOLECTURA(true);
  const auto antes = contenido(carpeta(1));
  // An earlier folder that is not in the list, with a file that would survive if the new company
  // were built on top of it.
  fs::create_directories(carpeta(kEmpresaPruebas));
  std::ofstream(carpeta(kEmpresaPruebas) + "viejo.txt") << "de antes";

  ASSERT_TRUE(crea());
  EXPECT_EQ(contenido(carpeta(1)), antes);
  EXPECT_TRUE(GSERVIDORES->SOLOLECTURA());
  EXPECT_EQ(GPARAMETROS->PATH(), producto->empresa());
  EXPECT_THAT(ui.progressLog(), ::testing::IsSupersetOf({"texto Creando la empresa de pruebas, copia de la actual....",
                                                         "texto Privatizando..."}));
  EXPECT_FALSE(ui.progress().open);
  // The earlier folder went whole, under the name of a folder set aside
  // (never that of a new company's scratch folder).
  EXPECT_THAT(ui.texts(ui::MessageKind::Trash),
              ElementsAre(::testing::AllOf(::testing::StartsWith(GDIRPROGRAMA + "VRK950."),
                                           ::testing::EndsWith("/VRK950.vieja"))));
  EXPECT_TRUE(os::listDir(GDIRPROGRAMA, "VRK950.*.*").empty()) << "its work folder went too";
  EXPECT_FALSE(fs::exists(carpeta(kEmpresaPruebas) + "viejo.txt"));
  EXPECT_FALSE(fs::exists(carpeta(kEmpresaPruebas) + "copia.zip"));

  // Names keep their length: the label goes at the end and X's fill the front. "Abcdefghijklmnopq"
  // has 17 characters and " CLIENTE 12" has 11, so 6 X's come first. A name shorter than its label
  // gets the label's start, so "Ana" becomes " CL". CONTACTOS is emptied instead. Account 4300012
  // takes customer 12's mask, not supplier 4's, and 5720001, which no customer or supplier uses,
  // keeps its title. Account keys are padded to 12 characters because campo compares them
  // untrimmed.
  struct Caso {
    int slot;
    const char* clave;
    Value valor;
    const char* campo;
    std::string esperado;
  } casos[] = {
      {kPruebasClientes, "NUMERO", Value(12.0), "NOMBRE", "XXXXXX CLIENTE 12"},
      {kPruebasClientes, "NUMERO", Value(7.0), "NOMBRE", " CL"},
      {kPruebasClientes, "NUMERO", Value(9.0), "NOMBRE", ""},
      {kPruebasClientes, "NUMERO", Value(9.0), "DOMICILIO", std::string(13, 'X')},
      {kPruebasClientes, "NUMERO", Value(12.0), "NIF", "XXXXXXXXX"},
      {kPruebasClientes, "NUMERO", Value(12.0), "NOTAS", std::string(30, 'X')},
      {kPruebasClientes, "NUMERO", Value(12.0), "CONTACTOS", ""},
      {kPruebasClientes, "NUMERO", Value(12.0), "BANCO_TIT", "XXXXXXX"},
      {kPruebasClientes, "NUMERO", Value(12.0), "CUENTA", "4300012"},
      {kPruebasProveed, "NUMERO", Value(4.0), "NOMBRE", "XXXX PROVEEDOR 4"},
      {kPruebasProveed, "NUMERO", Value(4.0), "CONTACTOS", ""},
      {kPruebasBancos, "NUMERO", Value(-1.0), "NOMBRE", "Caja"},
      {kPruebasBancos, "NUMERO", Value(-1.0), "SUCURSAL", "Central"},
      {kPruebasBancos, "NUMERO", Value(2.0), "NOMBRE", "X BANCO 2"},
      {kPruebasBancos, "NUMERO", Value(2.0), "NUMCTA", "XXXX"},
      {kPruebasFam, "NUMERO", Value(3.0), "TEXTO", "XXXXXX FAM 3"},
      {kPruebasCuentas, "CUENTA", Value("4300012     "), "TEXTO", "XXXXXX CLIENTE 12"},
      {kPruebasCuentas, "CUENTA", Value("4000005     "), "TEXTO", " PROV"},
      {kPruebasCuentas, "CUENTA", Value("5720001     "), "TEXTO", "Titulo 5720001"},
      {kPruebasDiatxt, "NUMERO", Value(1.0), "TEXTO", std::string(11, 'X')},
      {kPruebasDiatxt, "NUMERO", Value(1.0), "NOTAS", std::string(12, 'X')},
      {kPruebasEtiDat, "NUMERO", Value(1.0), "TEXTO", std::string(14, 'X')},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(campo(c.slot, c.clave, c.valor, c.campo), c.esperado) << c.slot << " " << c.campo;
  {
    // The block ends the work in the test company before the source is read below; otherwise both
    // reads would hit the same company.
    TrabajoEnEmpresa t(static_cast<std::uint16_t>(kEmpresaPruebas));
    GPARAMETROS->LEER();
    EXPECT_EQ(GPARAMETROS->IDNOMBRE(), "XXXXXXX");
    EXPECT_EQ(GPARAMETROS->IDNIF(), "XXXXXXXXX");
    EXPECT_EQ(GPARAMETROS->IDADMINISTRADOR(), "XXXXXXXXX");
    std::shared_ptr<JSERVER> clientes = GSERVIDORES->N(kPruebasClientes);
    clientes->SETORDER(0);
    clientes->GOTO(1);
    // Amounts are not masked: only what identifies someone changes.
    EXPECT_DOUBLE_EQ(clientes->FIELDGET("BRUTO").asNumber(), 123.45);
  }
  // The source keeps its contacts.
  {
    // Outside the TrabajoEnEmpresa block the registry is company 1's again, so this reads the
    // source.
    std::shared_ptr<JSERVER> clientes = GSERVIDORES->N(kPruebasClientes);
    clientes->SETORDER(0);
    clientes->GOTO(1);
    EXPECT_EQ(clientes->FIELDGET("CONTACTOS").asText(), "Juan 600 000 000");
    GSERVIDORES->CERRAR();
  }
  ASSERT_TRUE(listada(kEmpresaPruebas));
  EXPECT_EQ(listada(kEmpresaPruebas)->nombre, "Empresa de pruebas");
  EXPECT_EQ(listada(kEmpresaPruebas)->moneda, "E");
  std::ostringstream out;
  EXPECT_EQ(dbftool::checkEmpresa(carpeta(kEmpresaPruebas), out), 0) << out.str();
}

TEST_F(EmpresaPruebasTest, MadeAgainItReplacesTheOldOneListedOnceAndLast) {
  ASSERT_TRUE(crea());
  {
    // Another company listed after the test company.
    FEMPRESAS lista;
    // The list is now 1, 950, 3. The second run must drop the old 950 and add the new one at the
    // end, giving 1, 3, 950.
    lista.APPEND();
    lista.NUMERO(3);
    lista.NOMBRE("Tercera");
    lista.MONEDA("P");
    lista.COMMIT();
    lista.CLOSE();
  }
  std::ofstream(carpeta(kEmpresaPruebas) + "sobrante.txt") << "x";
  const auto antes = contenido(carpeta(1));
  ASSERT_TRUE(crea());
  EXPECT_THAT(numerosListados(), ElementsAre(1, 3, 950));
  EXPECT_FALSE(fs::exists(carpeta(kEmpresaPruebas) + "sobrante.txt"));
  EXPECT_EQ(contenido(carpeta(1)), antes);
  EXPECT_EQ(campo(kPruebasClientes, "NUMERO", Value(12.0), "NOMBRE"), "XXXXXX CLIENTE 12");
  std::ostringstream out;
  EXPECT_EQ(dbftool::checkEmpresa(carpeta(kEmpresaPruebas), out), 0) << out.str();
}

TEST_F(EmpresaPruebasTest, NothingFromTheTestCompanyItselfOrWithoutARecord) {
  ASSERT_TRUE(crea());
  ui.clear();
  FEMPRESAS lista;
  // The creation puts its company last in the list, so the bottom record is 950, and one SKIP
  // further there is no record at all.
  lista.GOBOTTOM();  // the test company
  EXPECT_FALSE(CREAEMPRESAPRUEBAS(nullptr, lista));
  lista.SKIP(1);  // no record
  EXPECT_FALSE(CREAEMPRESAPRUEBAS(nullptr, lista));
  lista.CLOSE();
  // Both refusals are silent: no progress window and no message.
  EXPECT_TRUE(ui.progressLog().empty());
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(EmpresaPruebasTest, AnOldTestCompanyInUseIsLeftAloneAndNothingIsMade) {
  ASSERT_TRUE(crea());
  ui.clear();
  {
    TrabajoEnEmpresa enUso(static_cast<std::uint16_t>(kEmpresaPruebas));
    // The open table is what makes the company busy, so the call below must run while enUso is
    // alive.
    GSERVIDORES->N(kPruebasClientes);  // held while the manager runs
    FEMPRESAS lista;
    lista.GOTOP();
    EXPECT_FALSE(CREAEMPRESAPRUEBAS(nullptr, lista));
    lista.CLOSE();
  }
  EXPECT_EQ(ui.count(ui::MessageKind::Error), 1u);
  EXPECT_TRUE(ui.texts(ui::MessageKind::Trash).empty());
  EXPECT_THAT(numerosListados(), ElementsAre(1, 950));
}

TEST_F(EmpresaPruebasTest, KilledOnTheWayItListsNothingHalfMade) {
  // The fixed seed repeats the same delays on each run, but the step each kill lands on still
  // depends on the machine's speed. The rounds are not cleaned up, so each one also starts from
  // what the last one left.
  std::mt19937 azar(37);
  std::uniform_int_distribution<int> espera(0, 1500);
  for (int vez = 0; vez < 5; ++vez) {
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    // The child leaves through _exit, so it runs neither TearDown nor the remaining tests on the
    // folder it shares with the parent.
    if (hijo == 0) {
      bool hecha = false;
      try {
        hecha = crea();
      } catch (...) {
      }
      ::_exit(hecha ? 0 : 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(espera(azar)));
    ::kill(hijo, SIGKILL);
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    // Not being listed is a valid outcome. If the child finished before the kill, the company is
    // listed and must be complete.
    if (listada(kEmpresaPruebas)) {
      EXPECT_EQ(campo(kPruebasClientes, "NUMERO", Value(12.0), "NOMBRE"), "XXXXXX CLIENTE 12");
      std::ostringstream out;
      EXPECT_EQ(dbftool::checkEmpresa(carpeta(kEmpresaPruebas), out), 0) << out.str();
    }
  }
}

// Killed as each step ends, first with no test company and then over an
// earlier one: the list holds at most one test company (the earlier one
// stays listed until the new one is), a folder under its name is whole and
// anonymised, and recovery never offers it; the next run leaves no scratch
// folder behind.
TEST_F(EmpresaPruebasTest, KilledAtEveryStepNothingRealIsSeenAndTheListKeepsOneTestCompany) {
  std::vector<std::string> pasos;
  // An uninterrupted run records the step names, so that the loop below follows the steps the
  // creation really reports.
  ponPasoCreacion([&](const std::string& p) { pasos.push_back(p); });
  ASSERT_TRUE(crea());
  ponPasoCreacion({});
  // Guards the loop: if one of these steps were renamed, the cases that name it would be skipped
  // without notice.
  ASSERT_THAT(pasos, ::testing::IsSupersetOf({"carpeta", "copia", "privatizada", "reordenada", "asegurada",
                                              "en su carpeta", "listada"}));
  for (const bool anterior : {false, true}) {
    if (anterior) {
      ASSERT_TRUE(crea());
    } else {
      // Removes both traces of the test company, the list record and the folder, so that the first
      // round starts with neither.
      FEMPRESAS lista;
      for (lista.GOTOP(); !lista.EOF_(); lista.SKIP(1))
        if (lista.NUMERO() == kEmpresaPruebas) lista.BORRAREGISTRO();
      lista.PACK();
      lista.CLOSE();
      fs::remove_all(carpeta(kEmpresaPruebas));
    }
    for (const std::string& paso : pasos) {
      // Alone, what matters is the copy before it is anonymised and the
      // folder in place before it is listed.
      if (!anterior && paso != "copia" && paso != "en su carpeta" && paso != "listada") continue;
      SCOPED_TRACE(std::string(anterior ? "over an earlier one, " : "") + paso);
      const pid_t hijo = ::fork();
      ASSERT_GE(hijo, 0);
      if (hijo == 0) {
        // Set after the fork, so it exists only in the child. SIGKILL cannot be caught, so no
        // destructor or handler tidies up, much as in a power cut of the process.
        ponPasoCreacion([&](const std::string& p) {
          if (p == paso) ::raise(SIGKILL);
        });
        try {
          crea();
        } catch (...) {
        }
        ::_exit(0);
      }
      int estado = 0;
      ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
      // A normal exit would mean that the step was never reached and the kill never happened.
      ASSERT_TRUE(WIFSIGNALED(estado));
      const std::vector<unsigned> listados = numerosListados();
      // Over an earlier company, 950 is listed whichever step is cut. Without one, it appears only
      // once "listada" has been reached.
      if (anterior || paso == "listada")
        EXPECT_THAT(listados, ElementsAre(1, 950));
      else
        EXPECT_THAT(listados, ElementsAre(1));
      // The folder may be missing, but if it is there it must already be masked: customer 12's
      // real name must not show under the final name.
      if (fs::exists(carpeta(kEmpresaPruebas))) {
        EXPECT_EQ(campo(kPruebasClientes, "NUMERO", Value(12.0), "NOMBRE"), "XXXXXX CLIENTE 12");
        std::ostringstream out;
        EXPECT_EQ(dbftool::checkEmpresa(carpeta(kEmpresaPruebas), out), 0) << out.str();
      }
      EXPECT_THAT(testadmin::ofrecidasParaRecuperar(), ::testing::Not(::testing::Contains("Empresa nº 950")));
    }
  }
  ui.clear();
  // One full run after all those kills must replace the company and clear the scratch folders they
  // left.
  ASSERT_TRUE(crea());
  EXPECT_THAT(numerosListados(), ElementsAre(1, 950));
  EXPECT_TRUE(os::listDir(GDIRPROGRAMA, "VRK*.*.*").empty());
  EXPECT_FALSE(creacionSinTerminar(carpeta(kEmpresaPruebas)));
}

// A source table that cannot be read is named in the source, where the
// user can look at it, not in the scratch copy that goes to the trash.
TEST_F(EmpresaPruebasTest, ADamagedSourceTableIsNamedInTheSourceNotInTheScratchCopy) {
  // The resolved path is kept because the error message is expected to contain exactly this text.
  const std::string clientes = os::resolve(carpeta(1) + "Clientes.dbf");
  ASSERT_TRUE(fs::exists(clientes));
  {
    std::fstream f(clientes, std::ios::in | std::ios::out | std::ios::binary);
    // Bytes 8 and 9 of a DBF file hold the header length, low byte first, so two 0xFF bytes
    // declare 65535. Opening with both in and out keeps the rest of the file.
    f.seekp(8);
    f.put('\xff').put('\xff');  // a header longer than the file
  }
  ui.clear();
  EXPECT_FALSE(crea());
  const std::vector<std::string> errores = ui.texts(ui::MessageKind::Error);
  ASSERT_EQ(errores.size(), 1u);
  EXPECT_THAT(errores[0], ::testing::HasSubstr(clientes));
  EXPECT_THAT(errores[0], ::testing::Not(::testing::HasSubstr(".nueva")));
  EXPECT_FALSE(listada(kEmpresaPruebas));
  EXPECT_TRUE(os::listDir(GDIRPROGRAMA, "VRK*.*.*").empty());
}

// A failure at any step, reported, leaves the earlier test company where
// it was, listed as it was, and no scratch folder.
TEST_F(EmpresaPruebasTest, AReportedFailureAtAnyStepChangesNothing) {
  std::vector<std::string> pasos;
  ponPasoCreacion([&](const std::string& p) { pasos.push_back(p); });
  ASSERT_TRUE(crea());
  ponPasoCreacion({});
  // This file tells the earlier folder from a newly made one: if it is still there after a
  // failure, the folder was kept or put back.
  std::ofstream(carpeta(kEmpresaPruebas) + "anterior.txt") << "x";
  for (const std::string& paso : pasos) {
    if (paso == "listada") continue;  // the list has committed: nothing fails after it
    SCOPED_TRACE(paso);
    ponPasoCreacion([&](const std::string& p) {
      // Throws from within the step's callback, so the error takes the creation's own failure path
      // and, unlike a kill, lets it clean up.
      if (p == paso) throw Error(EG_WRITE, "PRUEBA", "No hay permiso para usar el fichero", "VRK950", 5);
    });
    ui.clear();
    EXPECT_FALSE(crea());
    // Removed before the checks, since the callback refers to this round's paso and must not
    // outlive it.
    ponPasoCreacion({});
    EXPECT_EQ(ui.count(ui::MessageKind::Error), 1u);
    EXPECT_THAT(numerosListados(), ElementsAre(1, 950));
    EXPECT_TRUE(fs::exists(carpeta(kEmpresaPruebas) + "anterior.txt"));
    EXPECT_FALSE(creacionSinTerminar(carpeta(kEmpresaPruebas)));
    EXPECT_TRUE(os::listDir(GDIRPROGRAMA, "VRK*.*.*").empty());
  }
}

}  // namespace
