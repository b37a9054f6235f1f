// The company manager's logic over a company list made by code: search,
// rename, delete, the reorders, the "Otros" entries handed to their owners
// and the computed columns read from each company's own parameters.
#include "admin/GestorEmpresas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AbreEmpresa.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/MenuEmergente.h"
#include "core/ParGen.h"
#include "core/Parametros.h"
#include "platform/dbf/DbfTable.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/producto/ProductoPrueba.h"

namespace {

namespace fs = std::filesystem;

// Answers from a script and remembers what it was asked.
class PreguntasGuion : public PREGUNTASEMPRESAS {
 public:
  std::string LEETEXTO(const std::string& titulo, const std::string& rotulo, const std::string& inicial,
                       int longitud) override {
    // Joins the four arguments with bars, so a test can compare the whole request as one string.
    pedidos.push_back(titulo + "|" + rotulo + "|" + inicial + "|" + std::to_string(longitud));
    return texto;
  }
  std::vector<int> ORDENAMANO(const std::vector<FilaEmpresa>& filas) override {
    ofrecidas = filas;
    return orden;
  }
  std::string texto;
  // One-based positions in the offered rows, in their new order: {3, 1, 2} over 10, 20, 30 gives
  // 30, 10, 20. Empty means cancelled.
  std::vector<int> orden;
  std::vector<std::string> pedidos;
  std::vector<FilaEmpresa> ofrecidas;
};

// Records each job handed over, with its arguments, and reports success without doing anything.
// The list therefore stays as the test made it.
class TrabajosGuion : public TRABAJOSEMPRESAS {
 public:
  bool NUEVA() override { return apunta("NUEVA"); }
  bool COPIA(int origen, const std::string& nombre, bool vaciar) override {
    return apunta("COPIA " + std::to_string(origen) + " " + nombre + (vaciar ? " vaciar" : ""));
  }
  bool CREAEMPRESAPRUEBAS() override { return apunta("PRUEBAS"); }
  bool RECUPERAR() override { return apunta("RECUPERAR"); }
  bool BORRADODEFINITIVO() override { return apunta("BORRADODEFINITIVO"); }
  bool CAMBIONUMERO() override { return apunta("CAMBIONUMERO"); }
  bool apunta(const std::string& s) {
    llamadas.push_back(s);
    return true;
  }
  std::vector<std::string> llamadas;
};

struct Empresa {
  int numero;
  std::string nombre;
  std::string moneda;
};

// A parameter table with these keys; a value longer than 64 characters
// goes on in continuation records.
void escribeParametros(const std::string& carpeta, const std::vector<std::pair<std::string, std::string>>& claves) {
  // The file name is appended directly to carpeta, which must therefore end in a separator.
  fs::create_directories(carpeta);
  const std::string ruta = carpeta + "param.dbf";
  DbfTable::create(ruta, {{"ETIQUETA", 'C', 20, 0}, {"TEXTO", 'C', 64, 0}, {"MAS", 'L', 1, 0}});
  DbfTable t(ruta, TableOptions{ShareMode::Exclusive, false});
  for (const auto& [clave, valor] : claves) {
    const long n = static_cast<long>(Len(valor));
    // Each piece repeats the key, and MAS is true while more follows. A value of 70 characters
    // gives one record of 64 with MAS true and one of 6 with MAS false. An empty value writes no
    // record at all. SubStr counts from 1, hence desde + 1.
    for (long desde = 0; desde < n; desde += 64) {
      t.APPEND();
      t.FIELDPUT("ETIQUETA", Value(clave));
      t.FIELDPUT("TEXTO", Value(SubStr(valor, desde + 1, 64)));
      t.FIELDPUT("MAS", Value(desde + 64 < n));
    }
  }
  t.COMMIT();
  t.CLOSE();
}

class GestorEmpresasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The currency column takes its names from these general parameters, so they must be set
    // before a test asks for it.
    GPARGEN = std::make_unique<RPARGEN>();
    GPARGEN->MONEDA0("Pesetas");
    GPARGEN->MONEDA2("Euros");
  }
  void TearDown() override {
    // The manager works on *lista, so it goes before the list is closed and destroyed. abre keeps
    // the same order.
    gestor.reset();
    if (lista) lista->CLOSE();
    lista.reset();
    GPARGEN.reset();
  }
  // Replaces the company list and builds a new manager over it, so no cache from an earlier list
  // survives. Tests call it repeatedly within one case table. Afterwards the first record is
  // current, if there is one.
  void abre(const std::vector<Empresa>& empresas) {
    gestor.reset();
    if (lista) lista->CLOSE();
    lista.reset();
    const std::string ruta = GDIRCOMUN + "Empresas.dbf";
    {
      JSERVER t(ruta);
      // Drops the rows left by an earlier abre in the same test. This writer is closed before the
      // list is opened again for the manager.
      t.ZAP();
      for (const Empresa& e : empresas) {
        t.APPEND();
        t.FIELDPUT("NUMERO", Value(static_cast<double>(e.numero)));
        t.FIELDPUT("NOMBRE", Value(e.nombre));
        t.FIELDPUT("MONEDA", Value(e.moneda));
      }
      t.CLOSE();
    }
    lista = std::make_unique<JSERVER>(ruta);
    lista->GOTOP();
    gestor = std::make_unique<GESTOREMPRESAS>(*lista, preguntas, &trabajos);
  }
  std::vector<int> numeros() {
    std::vector<int> r;
    for (const FilaEmpresa& f : gestor->LISTAEMPRESAS()) r.push_back(f.numero);
    return r;
  }
  std::vector<std::string> nombres() {
    std::vector<std::string> r;
    // Names come back padded to the field's width, so the blanks are cut before comparing.
    for (const FilaEmpresa& f : gestor->LISTAEMPRESAS()) r.push_back(RTrim(f.nombre));
    return r;
  }

  // Declared first, so the product's environment exists before the other members and is destroyed
  // after them.
  testsupport::ProductoPrueba producto;
  ui::ScriptedUi pantalla;
  PreguntasGuion preguntas;
  TrabajosGuion trabajos;
  std::unique_ptr<JSERVER> lista;
  std::unique_ptr<GESTOREMPRESAS> gestor;
};

TEST_F(GestorEmpresasTest, SearchSkipsItsStartWrapsAndIgnoresCase) {
  abre({{1, "Alfa", "E"}, {2, "Beta", "E"}, {3, "alfabeto", "P"}, {4, "Gamma", "E"}});
  // desde is the record where the search starts and queda the one that must be current afterwards.
  // With four companies, 5 is the position past the end.
  struct Caso {
    long desde;
    const char* texto;
    bool encontrada;
    long queda;
  };
  const Caso casos[] = {
      {1, "ALFA", true, 3},    // the start is skipped; any case
      {3, "alfa", true, 1},    // wraps past the end
      {2, "eta", false, 2},    // only the current record has it
      {4, "FAB", true, 3},     // anywhere in the name
      {1, "zzz", false, 1},    // none: back where it began
      {4, "mm", false, 4},     // only the current record, the last
      {5, "gam", true, 4},     // from the end of the list every record is tested
      {5, "zzz", false, 5},
  };
  // Starting on record 3, "alfa" passes over "alfabeto", tries record 4 and wraps to "Alfa" in
  // record 1. From position 5 there is no current record to skip, so all four are tested.
  for (const Caso& c : casos) {
    lista->GOTO(c.desde);
    EXPECT_EQ(gestor->BUSCA(c.texto), c.encontrada) << c.desde << " " << c.texto;
    EXPECT_EQ(lista->RECNO(), c.queda) << c.desde << " " << c.texto;
  }
}

// The starting record is the one record there is, and it is skipped, so even a matching text fails
// and the position stays.
TEST_F(GestorEmpresasTest, SearchInAOneCompanyListNeverSucceeds) {
  abre({{1, "Alfa", "E"}});
  EXPECT_FALSE(gestor->BUSCA("alfa"));
  EXPECT_EQ(lista->RECNO(), 1);
}

TEST_F(GestorEmpresasTest, Orders) {
  // reescrita is what ORDENAR must return: true when it rewrote the list, false when there was
  // nothing to order or the mode is unknown.
  struct Caso {
    const char* nombre;
    std::vector<Empresa> empresas;
    int modo;
    bool reescrita;
    std::vector<std::string> esperado;  // names after
  };
  // Modes 1 and 2 sort by number, up and down, and 3 by name. Ties keep their order in both
  // directions: B5, A3, C5 descending gives B, C, A, where reversing an ascending sort would give
  // C, B, A. Among the names a blank sorts before an exclamation mark, so "Alfa B" precedes
  // "Alfa!".
  const std::vector<Caso> casos = {
      {"number descending", {{3, "C", "E"}, {12, "L", "E"}, {7, "G", "E"}}, 2, true, {"L", "G", "C"}},
      {"number ascending", {{3, "C", "E"}, {12, "L", "E"}, {7, "G", "E"}}, 1, true, {"C", "G", "L"}},
      {"equal numbers keep their order", {{5, "B", "E"}, {3, "A", "E"}, {5, "C", "E"}, {5, "D", "E"}}, 1, true,
       {"A", "B", "C", "D"}},
      {"equal numbers descending too", {{5, "B", "E"}, {3, "A", "E"}, {5, "C", "E"}}, 2, true, {"B", "C", "A"}},
      {"names with their blanks", {{1, "Beta", "E"}, {2, "Alfa B", "E"}, {3, "Alfa", "E"}, {4, "Alfa!", "E"}}, 3,
       true, {"Alfa", "Alfa B", "Alfa!", "Beta"}},
      {"equal names keep their order", {{9, "Igual", "E"}, {1, "Igual", "P"}, {5, "Antes", "E"}}, 3, true,
       {"Antes", "Igual", "Igual"}},
      {"one company", {{4, "Sola", "E"}}, 2, false, {"Sola"}},
      {"unknown mode", {{2, "B", "E"}, {1, "A", "E"}}, 9, false, {"B", "A"}},
  };
  for (const Caso& c : casos) {
    abre(c.empresas);
    // Starts on the last record, so that ending on record 1 is the work of ORDENAR, also when it
    // rewrites nothing.
    lista->GOTO(static_cast<long>(c.empresas.size()));
    // Fills the parameter cache, so the CACHELLENA check below can tell whether ORDENAR dropped
    // it. It must be dropped exactly when the records were rewritten.
    gestor->LEEPARAMETROS("IDNOMBRE");
    EXPECT_EQ(gestor->ORDENAR(c.modo), c.reescrita) << c.nombre;
    EXPECT_EQ(nombres(), c.esperado) << c.nombre;
    EXPECT_EQ(lista->RECNO(), 1) << c.nombre << ": ends on the first record";
    EXPECT_EQ(gestor->CACHELLENA(), !c.reescrita) << c.nombre;
    EXPECT_EQ(static_cast<std::size_t>(lista->RECCOUNT()), c.empresas.size()) << c.nombre;
  }
  // Numbers and currencies travel with their names.
  abre({{9, "Igual", "E"}, {1, "Igual", "P"}, {5, "Antes", "E"}});
  // The two companies called "Igual" differ in number and currency, which shows that whole records
  // move and not just the sorted field.
  gestor->ORDENAR(1);
  const auto filas = gestor->LISTAEMPRESAS();
  EXPECT_EQ(filas[0].numero, 1);
  EXPECT_EQ(filas[0].moneda, "P");
  EXPECT_EQ(filas[2].numero, 9);
}

TEST_F(GestorEmpresasTest, OrderByHand) {
  struct Caso {
    const char* nombre;
    std::vector<int> respuesta;
    bool reescrita;
    std::vector<int> esperado;
  };
  // An empty answer, the identity and a repeated position all leave the list as it was. {1, 1, 2}
  // would duplicate the first company and lose the third.
  const Caso casos[] = {
      {"moved", {3, 1, 2}, true, {30, 10, 20}},
      {"cancelled", {}, false, {10, 20, 30}},
      {"accepted unchanged", {1, 2, 3}, false, {10, 20, 30}},
      {"not a permutation", {1, 1, 2}, false, {10, 20, 30}},
  };
  for (const Caso& c : casos) {
    abre({{10, "Diez", "E"}, {20, "Veinte", "E"}, {30, "Treinta", "P"}});
    preguntas.orden = c.respuesta;
    EXPECT_EQ(gestor->ORDENAR(4), c.reescrita) << c.nombre;
    EXPECT_EQ(numeros(), c.esperado) << c.nombre;
    // The rows are offered in list order in every case, including those where the answer is then
    // rejected.
    ASSERT_EQ(preguntas.ofrecidas.size(), 3u);
    EXPECT_EQ(preguntas.ofrecidas[2].numero, 30);
  }
}

TEST_F(GestorEmpresasTest, RenameAndDelete) {
  abre({{1, "Alfa", "E"}, {2, "Beta", "E"}});
  lista->GOTO(2);
  // An empty answer counts as cancelling, so a company cannot be renamed to an empty name.
  preguntas.texto = "";
  EXPECT_FALSE(gestor->EDITA(2));
  EXPECT_EQ(nombres(), (std::vector<std::string>{"Alfa", "Beta"})) << "cancelled";
  ASSERT_EQ(preguntas.pedidos.size(), 1u);
  // The current name is offered without its padding, together with the length limit of 64.
  EXPECT_EQ(preguntas.pedidos[0], "Indica el nombre del apartado de la empresa|Empresa :|Beta|64");
  preguntas.texto = "Beta Nueva";
  EXPECT_TRUE(gestor->EDITA(2));
  EXPECT_EQ(nombres(), (std::vector<std::string>{"Alfa", "Beta Nueva"}));

  pantalla.answerNo("¿ Borramos esta empresa ?");
  EXPECT_FALSE(gestor->BORRA());
  EXPECT_EQ(lista->RECCOUNT(), 2);
  pantalla.answerYes("¿ Borramos esta empresa ?");
  // BORRA acts on the current record, so record 1 is selected before it is called.
  lista->GOTO(1);
  EXPECT_FALSE(gestor->BORRA()) << "the list window keeps its row";
  // The record count itself falls, so the deleted record has left the table and is not just
  // marked.
  EXPECT_EQ(lista->RECCOUNT(), 1) << "packed";
  EXPECT_EQ(numeros(), (std::vector<int>{2}));
}

TEST_F(GestorEmpresasTest, OthersDispatchInMenuOrder) {
  // The leaves of the pop-up, numbered as the list window numbers them.
  std::vector<std::pair<std::uint16_t, std::string>> hojas;
  // Walks submenus depth first and collects the options in display order. It is a std::function
  // because the lambda has to call itself.
  std::function<void(const std::vector<ElementoMenu>&)> recorre = [&](const std::vector<ElementoMenu>& es) {
    for (const ElementoMenu& e : es) {
      if (e.tipo == ElementoMenu::Tipo::Opcion) hojas.emplace_back(e.comando, e.texto);
      if (e.tipo == ElementoMenu::Tipo::Submenu) recorre(e.elementos);
    }
  };
  // Commands run on from 5001, so the option at index i has command 5001 + i and corresponds to
  // OTROS(i + 1). "Recuperar" at index 7 is 5008, and so OTROS(8).
  recorre(definicionMenu(MENUOTROSEMPRESAS(), 5001));
  ASSERT_EQ(hojas.size(), 10u);
  EXPECT_EQ(hojas[0], (std::pair<std::uint16_t, std::string>{5001, "Copiar la empresa"}));
  EXPECT_EQ(hojas[7], (std::pair<std::uint16_t, std::string>{5008, "Recuperar"}));
  EXPECT_EQ(hojas[9].first, 5010);

  abre({{7, "Alfa      ", "E"}, {3, "Beta", "P"}});
  // Options 1 and 2 are both copies, the second one emptied. The suggested name is the current one
  // with its trailing blanks cut and " - 1" added.
  gestor->OTROS(1);
  gestor->OTROS(2);
  // 11 and 0 lie outside the ten options and must do nothing, which is why eight calls leave six
  // records.
  for (int n : {3, 8, 9, 10, 11, 0}) gestor->OTROS(n);
  EXPECT_EQ(trabajos.llamadas, (std::vector<std::string>{"COPIA 7 Alfa - 1", "COPIA 7 Alfa - 1 vaciar", "PRUEBAS",
                                                           "RECUPERAR", "BORRADODEFINITIVO", "CAMBIONUMERO"}));
  // Options 4 and 5 order by number, up and down. The list 7, 3 is already descending, so 5 leaves
  // it alone and 4 turns it round.
  gestor->OTROS(5);
  EXPECT_EQ(numeros(), (std::vector<int>{7, 3}));
  gestor->OTROS(4);
  EXPECT_EQ(numeros(), (std::vector<int>{3, 7}));

  // No current record: no copy is offered.
  trabajos.llamadas.clear();
  // Both ways of having no current record are tried: past the end of a filled list, and in an
  // empty one.
  lista->GOTO(lista->RECCOUNT() + 1);
  gestor->OTROS(1);
  abre({});
  gestor->OTROS(2);
  EXPECT_TRUE(trabajos.llamadas.empty());
  // Without owners of the work nothing happens.
  gestor->ponTrabajos(nullptr);
  gestor->OTROS(3);
  // The list is still the empty one, so there is no record to rename.
  EXPECT_FALSE(gestor->EDITA(0));
}

TEST_F(GestorEmpresasTest, PrintRowsFollowThePhysicalOrder) {
  abre({{2, "B", "E"}, {1, "A", "E"}});
  std::vector<int> vistos;
  // The first call passes true to start from the top, and later calls move on one record. A result
  // other than 1 ends the run, and after each 1 the list stands on the row to print.
  for (bool primero = true; gestor->IMPNUEVOREGISTRO(primero) == 1; primero = false)
    vistos.push_back(static_cast<int>(lista->FIELDGET("NUMERO").asNumber()));
  EXPECT_EQ(vistos, (std::vector<int>{2, 1}));
}

TEST_F(GestorEmpresasTest, CurrencyColumn) {
  abre({{1, "A", "E"}, {2, "B", "P"}, {3, "C", ""}, {4, "D", "X"}});
  // Just "E" gives the euro name. "P", an empty code and the unknown "X" all fall back to the
  // peseta name.
  const char* esperado[] = {"Euros", "Pesetas", "Pesetas", "Pesetas"};
  for (long r = 1; r <= 4; ++r) {
    lista->GOTO(r);
    EXPECT_EQ(gestor->COLUMNA("MONEDA").asText(), esperado[r - 1]) << r;
  }
  // A column that the manager does not compute gives nil, even when the list has a field of that
  // name, as with NOMBRE.
  EXPECT_TRUE(gestor->COLUMNA("NOMBRE").isNil());
  EXPECT_TRUE(gestor->COLUMNA("OTRA").isNil());
}

// Each company's own parameters; companies 4 (a folder without
// "param.dbf"), 6 (no folder) and 8 (a damaged table) give empty columns,
// with no message, nothing written and the open company left alone.
TEST_F(GestorEmpresasTest, ComputedColumnsFollowTheListAndNeverDisturbTheHost) {
  const std::string administrador(70, 'z');  // two records
  escribeParametros(carpetaEmpresa(GDIRPROGRAMA, 1), {{"ID_NOMBRE", "Uno S.A."}, {"ID_ADMINISTRADOR", "Ana"}});
  escribeParametros(carpetaEmpresa(GDIRPROGRAMA, 2), {{"ID_NOMBRE", "Dos S.L."}, {"ID_ADMINISTRADOR", administrador}});
  // The lower-case key must be found as well. This company has no administrator, so that column
  // stays empty while the name is shown.
  escribeParametros(carpetaEmpresa(GDIRPROGRAMA, 3), {{"DIGITOS_CUENTA", "10"}, {"id_nombre", "Tres C.B."}});
  fs::create_directories(carpetaEmpresa(GDIRPROGRAMA, 4));
  fs::create_directories(carpetaEmpresa(GDIRPROGRAMA, 8));
  {
    // Plain text in place of a table header, so opening it as a table fails.
    std::FILE* f = std::fopen((carpetaEmpresa(GDIRPROGRAMA, 8) + "param.dbf").c_str(), "wb");
    std::fputs("no es una tabla", f);
    std::fclose(f);
  }
  // The open company's state, compared again at the end. Reading company 3 must not carry its
  // DIGITOS_CUENTA over into GDIGITOSCUENTA.
  const std::string ruta = GPARAMETROS->PATH();
  const std::string busqueda = settings().searchPath;
  const auto digitos = GDIGITOSCUENTA;
  const auto numero = GPARAMETROS->NUMEMPRESA();

  abre({{1, "A", "E"}, {2, "B", "E"}, {3, "C", "E"}, {4, "D", "E"}, {6, "F", "E"}, {8, "H", "E"}});
  // COLUMNA answers for the current record, so each row is made current through its recno first.
  // The administrator is cut to three letters to keep the expected lists short.
  auto columnas = [&] {
    std::vector<std::string> r;
    for (const FilaEmpresa& f : gestor->LISTAEMPRESAS()) {
      lista->GOTO(f.recno);
      r.push_back(gestor->COLUMNA("EMPRESA").asText() + "/" + Left(gestor->COLUMNA("ADMINISTRADOR").asText(), 3));
    }
    return r;
  };
  EXPECT_EQ(columnas(), (std::vector<std::string>{"Uno S.A./Ana", "Dos S.L./zzz", "Tres C.B./", "/", "/", "/"}));
  lista->GOTO(2);
  // The 70 characters stored in two records come back as one value.
  EXPECT_EQ(gestor->COLUMNA("ADMINISTRADOR").asText(), administrador);
  EXPECT_TRUE(gestor->LEEPARAMETROS("IDNIF").isNil());

  gestor->ORDENAR(2);
  // In descending order the companies are 8, 6, 4, 3, 2, 1. The values have to follow their
  // companies to the new records, which a cache kept by record number would get wrong.
  EXPECT_EQ(columnas(), (std::vector<std::string>{"/", "/", "/", "Tres C.B./", "Dos S.L./zzz", "Uno S.A./Ana"}));
  pantalla.answerYes("¿ Borramos esta empresa ?");
  // Record 5 is now company 2. Once it is deleted, company 1 moves up into that record and must
  // bring its own values.
  lista->GOTO(5);
  gestor->BORRA();
  EXPECT_EQ(columnas(), (std::vector<std::string>{"/", "/", "/", "Tres C.B./", "Uno S.A./Ana"}));
  preguntas.texto = "Otro nombre";
  lista->GOTO(5);
  gestor->EDITA(5);
  EXPECT_EQ(columnas().back(), "Uno S.A./Ana") << "renaming leaves the registered name";
  // The others' work changes the list behind the manager's back.
  trabajos.llamadas.clear();
  for (int n : {1, 3, 8}) {
    // Refills the cache before each option, so that finding it empty afterwards is due to that
    // option alone. The copy also needs a current record, hence the GOTO.
    gestor->COLUMNA("EMPRESA");
    ASSERT_TRUE(gestor->CACHELLENA());
    lista->GOTO(1);
    gestor->OTROS(n);
    EXPECT_FALSE(gestor->CACHELLENA()) << n;
  }
  gestor->COLUMNA("EMPRESA");
  gestor->OTROS(10);
  EXPECT_TRUE(gestor->CACHELLENA()) << "renumbering moves the parameters with the folder";

  // Looking up missing parameters must create neither the table nor the company's folder.
  EXPECT_FALSE(fs::exists(carpetaEmpresa(GDIRPROGRAMA, 4) + "param.dbf"));
  EXPECT_FALSE(fs::exists(carpetaEmpresa(GDIRPROGRAMA, 6)));
  EXPECT_EQ(pantalla.texts(), (std::vector<std::string>{"¿ Borramos esta empresa ?"})) << "no other message";
  EXPECT_EQ(GPARAMETROS->PATH(), ruta);
  EXPECT_EQ(GPARAMETROS->NUMEMPRESA(), numero);
  EXPECT_EQ(settings().searchPath, busqueda);
  EXPECT_EQ(GDIGITOSCUENTA, digitos);
}

// A table the company's program holds exclusively is not read, and is
// left to it.
TEST_F(GestorEmpresasTest, ParametersHeldExclusivelyGiveEmptyColumns) {
  const std::string carpeta = carpetaEmpresa(GDIRPROGRAMA, 1);
  escribeParametros(carpeta, {{"ID_NOMBRE", "Uno S.A."}});
  // Stays open until the test ends, so the manager meets the exclusive lock when it tries to read
  // company 1.
  DbfTable suya(carpeta + "param.dbf", TableOptions{ShareMode::Exclusive, false});
  abre({{1, "A", "E"}});
  // The name is stored in the table, so an empty text here comes from the lock and not from
  // missing data.
  EXPECT_EQ(gestor->COLUMNA("EMPRESA").asText(), "");
  EXPECT_TRUE(pantalla.messages().empty());
}

}  // namespace
