// Recovery, purge and renumbering of companies over a product folder made
// by code: which folders are deleted companies, what goes to the trash,
// what is refused, and that a company the host has open or whose tables
// another process holds never moves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "CheckEmpresa.h"
#include "EmpresaPrueba.h"
#include "admin/CarpetaEnObra.h"
#include "admin/RecuperaEmpresas.h"
#include "admin/EmpresaNueva.h"
#include "core/JServer.h"
#include "core/TextoError.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/Path.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class SinPreguntasRecupera : public PREGUNTASEMPRESAS {
 public:
  std::string LEETEXTO(const std::string&, const std::string&, const std::string& inicial, int) override {
    pedidos.push_back(inicial);
    return nombre;
  }
  std::vector<int> ORDENAMANO(const std::vector<FilaEmpresa>&) override { return {}; }
  std::string nombre;
  std::vector<std::string> pedidos;
};

class PreguntasCarpetasGuion : public PREGUNTASCARPETAS {
 public:
  int ELIGE(const std::vector<std::string>& l, int ancho, const std::string& titulo) override {
    lineas = l;
    EXPECT_EQ(ancho, 30);
    EXPECT_EQ(titulo, "Elige la empresa a recuperar");
    return elegida;
  }
  long LEENUMERO(const std::string& titulo) override {
    EXPECT_EQ(titulo, "Nuevo número de empresa");
    ++pedidosNumero;
    if (numeros.empty()) return 0;
    const long n = numeros.front();
    numeros.pop_front();
    return n;
  }
  int elegida = 0;
  std::vector<std::string> lineas;
  std::deque<long> numeros;
  int pedidosNumero = 0;
};

std::string leeTexto(const std::string& ruta) {
  std::ifstream f(os::native(ruta), std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// A deleted company's folder: a parameter table with these keys and one
// more table.
void carpetaBorrada(const std::string& carpeta, const std::vector<std::pair<std::string, std::string>>& claves) {
  fs::create_directories(carpeta);
  DbfTable::create(os::join(carpeta, "param.dbf"),
                   {{"ETIQUETA", 'C', 20, 0}, {"TEXTO", 'C', 64, 0}, {"MAS", 'L', 1, 0}});
  DbfTable t(os::join(carpeta, "param.dbf"), TableOptions{ShareMode::Exclusive, false});
  for (const auto& [clave, valor] : claves) {
    t.APPEND();
    t.FIELDPUT("ETIQUETA", Value(clave));
    t.FIELDPUT("TEXTO", Value(valor));
    t.FIELDPUT("MAS", Value(false));
  }
  t.COMMIT();
  t.CLOSE();
}

using testadmin::Retenedor;

class RecuperaEmpresasTest : public testadmin::EmpresaPrueba {
 protected:
  void SetUp() override {
    EmpresaPrueba::SetUp();
    lista = std::make_unique<FEMPRESAS>();
    gestor = std::make_unique<GESTOREMPRESAS>(*lista, nombres);
    carpetas = std::make_unique<CARPETASEMPRESAS>(*gestor, preguntas);
  }
  void TearDown() override {
    carpetas.reset();
    gestor.reset();
    lista->CLOSE();
    lista.reset();
    EXPECT_TRUE(ui.verifyAllAnswered());
    EmpresaPrueba::TearDown();
  }
  // Lists company n (folder with a parameter table) as "Empresa n".
  void listaEmpresa(unsigned n) {
    carpetaBorrada(carpeta(n), {{"ID_NOMBRE", "Registrada " + std::to_string(n)}});
    lista->APPEND();
    lista->NUMERO(n);
    lista->NOMBRE("Empresa " + std::to_string(n));
    lista->MONEDA("E");
    lista->COMMIT();
  }
  void enRegistro(unsigned n) {
    for (lista->GOTOP(); !lista->EOF_(); lista->SKIP(1))
      if (lista->NUMERO() == n) return;
    FAIL() << "company " << n << " not listed";
  }
  // The list as the open table holds it.
  std::optional<testadmin::Listada> enLista(unsigned n) {
    for (const FilaEmpresa& f : gestor->LISTAEMPRESAS())
      if (f.numero == static_cast<int>(n)) return testadmin::Listada{RTrim(f.nombre), RTrim(f.moneda)};
    return std::nullopt;
  }
  std::vector<std::string> papelera() { return ui.texts(ui::MessageKind::Trash); }

  SinPreguntasRecupera nombres;
  PreguntasCarpetasGuion preguntas;
  std::unique_ptr<FEMPRESAS> lista;
  std::unique_ptr<GESTOREMPRESAS> gestor;
  std::unique_ptr<CARPETASEMPRESAS> carpetas;
};

TEST_F(RecuperaEmpresasTest, OnlyRealThreeDigitFoldersOffOfTheListAreDeletedCompanies) {
  carpetaBorrada(carpeta(7), {});
  carpetaBorrada(carpeta(960), {});
  carpetaBorrada(GDIRPROGRAMA + "VRK1AB/", {});
  carpetaBorrada(GDIRPROGRAMA + "VRK9AB/", {});  // "9AB" read as a number would be 9, unlisted
  carpetaBorrada(GDIRPROGRAMA + "VRK000/", {});
  carpetaBorrada(GDIRPROGRAMA + "VRK12/", {});
  carpetaBorrada(GDIRPROGRAMA + "VRK0123/", {});
  carpetaBorrada(GDIRPROGRAMA + "fuera/", {});
  fs::create_directory_symlink(GDIRPROGRAMA + "fuera", GDIRPROGRAMA + "VRK008");

  preguntas.elegida = 0;
  EXPECT_FALSE(carpetas->RECUPERAR());
  EXPECT_THAT(preguntas.lineas, ElementsAre("Empresa nº 7", "Empresa nº 960"));
  EXPECT_TRUE(nombres.pedidos.empty());
}

TEST_F(RecuperaEmpresasTest, RecoveryListsTheCompanyInItsCurrencyAndLeavesTheMarker) {
  struct Caso {
    unsigned numero;
    std::vector<std::pair<std::string, std::string>> claves;
    const char* moneda;
  } casos[] = {
      {7, {{"ID_NOMBRE", "Siete"}}, "E"},
      {960, {{"EN_EUROS", "P"}}, "P"},
      {12, {{"EN_EUROS", "E"}}, "E"},
  };
  for (const Caso& c : casos) {
    carpetaBorrada(carpeta(c.numero), c.claves);
    preguntas.elegida = 1;
    nombres.nombre = "Recuperada " + std::to_string(c.numero);
    EXPECT_TRUE(carpetas->RECUPERAR()) << c.numero;
    ASSERT_TRUE(enLista(c.numero)) << c.numero;
    EXPECT_EQ(enLista(c.numero)->nombre, nombres.nombre);
    EXPECT_EQ(enLista(c.numero)->moneda, c.moneda) << c.numero;
    EXPECT_EQ(leeTexto(carpeta(c.numero) + "retodo.dat"), "xx");
    EXPECT_EQ(lista->RECNO(), 1);
  }
  EXPECT_THAT(nombres.pedidos, ElementsAre("", "", ""));
}

// The test company's number holds whatever the next test company replaces:
// a folder there is never listed again (a company's data would go to the
// trash with the next test company), whatever it holds; the purge still
// takes it.
TEST_F(RecuperaEmpresasTest, TheTestCompanysFolderIsNeverOfferedForRecovery) {
  carpetaBorrada(carpeta(950), {{"ID_NOMBRE", "Mia"}});
  ui.clear();
  EXPECT_FALSE(carpetas->RECUPERAR());
  EXPECT_THAT(ui.texts(ui::MessageKind::Information), ElementsAre("No hay ninguna empresa recuperable"));
  EXPECT_TRUE(preguntas.lineas.empty());

  carpetaBorrada(carpeta(7), {});
  preguntas.elegida = 0;
  EXPECT_FALSE(carpetas->RECUPERAR());
  EXPECT_THAT(preguntas.lineas, ElementsAre("Empresa nº 7"));
  EXPECT_FALSE(enLista(950));

  ui.answerYes("liberando espacio en el disco");
  EXPECT_TRUE(carpetas->BORRADODEFINITIVO());
  EXPECT_FALSE(fs::exists(carpeta(950)));
}

// The folder of a creation that never finished carries its marker: it is
// not offered for recovery and the purge takes it; on a listed company's
// folder the marker is stale, and the manager removes it.
TEST_F(RecuperaEmpresasTest, AnUnfinishedCreationIsNoDeletedCompany) {
  carpetaBorrada(carpeta(7), {});
  carpetaBorrada(carpeta(8), {});
  ponMarcaCreacion(carpeta(8));
  listaEmpresa(9);
  ponMarcaCreacion(carpeta(9));

  preguntas.elegida = 0;
  EXPECT_FALSE(carpetas->RECUPERAR());
  EXPECT_THAT(preguntas.lineas, ElementsAre("Empresa nº 7"));

  GESTOREMPRESAS otro(*lista, nombres);
  EXPECT_FALSE(creacionSinTerminar(carpeta(9)));
  EXPECT_TRUE(creacionSinTerminar(carpeta(8)));
  ui.answerYes("liberando espacio en el disco");
  EXPECT_TRUE(carpetas->BORRADODEFINITIVO());
  EXPECT_FALSE(fs::exists(carpeta(8)));
}

TEST_F(RecuperaEmpresasTest, RecoveryWithoutOrphansNameOrParametersListsNothing) {
  ui.clear();
  EXPECT_FALSE(carpetas->RECUPERAR());
  EXPECT_THAT(ui.texts(ui::MessageKind::Information), ElementsAre("No hay ninguna empresa recuperable"));

  fs::create_directories(carpeta(9));  // no "param.dbf"
  preguntas.elegida = 1;
  nombres.nombre = "";
  EXPECT_FALSE(carpetas->RECUPERAR());
  EXPECT_TRUE(ui.texts(ui::MessageKind::Error).empty());
  nombres.nombre = "Nueve";
  EXPECT_FALSE(carpetas->RECUPERAR());
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("Esta empresa no es recuperable ya que no tiene el fichero de parámetros"));
  EXPECT_FALSE(enLista(9));
  EXPECT_FALSE(fs::exists(carpeta(9) + "retodo.dat"));
}

TEST_F(RecuperaEmpresasTest, PurgeSendsOrphansToTheTrashAndNamesWhatStayed) {
  carpetaBorrada(carpeta(7), {});
  carpetaBorrada(carpeta(960), {});
  carpetaBorrada(GDIRPROGRAMA + "VRK1AB/", {});
  carpetaBorrada(GDIRPROGRAMA + "VRK9AB/", {});
  carpetaBorrada(GDIRPROGRAMA + "fuera/", {});
  fs::create_directory_symlink(GDIRPROGRAMA + "fuera", GDIRPROGRAMA + "VRK008");

  ui.answerNo("¿ Borramos definitivamente las empresas que previamente han sido borradas");
  EXPECT_FALSE(carpetas->BORRADODEFINITIVO());
  EXPECT_TRUE(fs::exists(carpeta(7)));

  ui.answerYes("liberando espacio en el disco");
  EXPECT_TRUE(carpetas->BORRADODEFINITIVO());
  EXPECT_FALSE(fs::exists(carpeta(7)));
  EXPECT_FALSE(fs::exists(carpeta(960)));
  // Each company whole, as one item of the trash, so that it can be put back.
  EXPECT_THAT(papelera(), ElementsAre(GDIRPROGRAMA + "VRK007", GDIRPROGRAMA + "VRK960"));
  EXPECT_TRUE(fs::exists(GDIRPROGRAMA + "VRK1AB/param.dbf"));
  EXPECT_TRUE(fs::exists(GDIRPROGRAMA + "VRK9AB/param.dbf"));
  EXPECT_TRUE(fs::is_symlink(GDIRPROGRAMA + "VRK008"));
  EXPECT_TRUE(fs::exists(GDIRPROGRAMA + "fuera/param.dbf"));
  EXPECT_TRUE(fs::exists(carpeta(1) + "Param.dbf") || fs::exists(carpeta(1) + "param.dbf"));
  EXPECT_TRUE(ui.texts(ui::MessageKind::Error).empty());

  // With no orphan left the purge asks and does nothing.
  ui.answerYes();
  EXPECT_TRUE(carpetas->BORRADODEFINITIVO());
  EXPECT_TRUE(ui.texts(ui::MessageKind::Error).empty());
}

TEST_F(RecuperaEmpresasTest, PurgeLeavesTheOpenCompanyAHeldCompanyAndAFailedTrashInPlace) {
  // The host's company deleted from the list is an orphan it still uses.
  lista->GOTOP();
  lista->BORRAREGISTRO();
  lista->PACK();
  carpetaBorrada(carpeta(7), {});
  carpetaBorrada(carpeta(12), {});
  {
    Retenedor otro(carpeta(7) + "param.dbf");
    ui.answerYes();
    carpetas->BORRADODEFINITIVO();
  }
  EXPECT_TRUE(fs::exists(carpeta(1)));
  EXPECT_TRUE(fs::exists(carpeta(7) + "param.dbf"));
  EXPECT_FALSE(fs::exists(carpeta(12)));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre("No se han podido borrar: VRK001, VRK007"));

  ui.clear();
  ui.trashWorks(false);
  ui.answerYes();
  carpetas->BORRADODEFINITIVO();
  EXPECT_TRUE(fs::exists(carpeta(7) + "param.dbf"));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre("No se han podido borrar: VRK001, VRK007"));
}

TEST_F(RecuperaEmpresasTest, RenumberingRefusesOutOfRangeAndTakenNumbersAndAsksAgain) {
  listaEmpresa(2);
  enRegistro(2);
  preguntas.numeros = {950, 2, 1, 0};
  EXPECT_FALSE(carpetas->CAMBIONUMERO());
  // The company is named as the list shows it, without the field's blanks.
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("El número de empresa no puede exceder de 949",
                          "Este número de empresa ya está usado por Empresa 2",
                          "Este número de empresa ya está usado por Empresa 1"));
  EXPECT_EQ(preguntas.pedidosNumero, 4);
  EXPECT_TRUE(fs::exists(carpeta(2) + "param.dbf"));
  EXPECT_TRUE(enLista(2));
}

TEST_F(RecuperaEmpresasTest, RenumberingOntoAFolderWithoutParametersFailsWithoutAsking) {
  listaEmpresa(2);
  fs::create_directories(carpeta(6));
  std::ofstream(carpeta(6) + "otro.txt") << "x";
  enRegistro(2);
  preguntas.numeros = {6};
  EXPECT_FALSE(carpetas->CAMBIONUMERO());
  // Trying again would meet the same folder: the message says so.
  std::string otra = carpeta(6);
  otra.pop_back();
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("Ya existe la carpeta " + otra + ", que no es de ninguna empresa: no se cambia el número"));
  EXPECT_TRUE(fs::exists(carpeta(2) + "param.dbf"));
  EXPECT_TRUE(fs::exists(carpeta(6) + "otro.txt"));
  EXPECT_TRUE(enLista(2));
}

TEST_F(RecuperaEmpresasTest, RenumberingMovesTheFolderAndTheListNumber) {
  // A whole company, made as new companies are.
  ASSERT_TRUE(CREANUEVAEMPRESA(nullptr, 0, "Segunda", false, false, *lista, true, 2, Date{}));
  enRegistro(2);
  preguntas.numeros = {30};
  EXPECT_TRUE(carpetas->CAMBIONUMERO());
  EXPECT_FALSE(enLista(2));
  ASSERT_TRUE(enLista(30));
  EXPECT_EQ(enLista(30)->nombre, "Segunda");
  EXPECT_EQ(RTrim(lista->NOMBRE()), "Segunda") << "the list stays on the renumbered company";
  EXPECT_FALSE(fs::exists(carpeta(2)));
  EXPECT_TRUE(os::exists(carpeta(30) + "param.dbf"));
  std::ostringstream out;
  EXPECT_EQ(dbftool::checkEmpresa(carpeta(30), out), 0) << out.str();
}

TEST_F(RecuperaEmpresasTest, RenumberingOntoADeletedCompanysDataAsksAndTrashesIt) {
  listaEmpresa(2);
  carpetaBorrada(carpeta(5), {{"ID_NOMBRE", "Borrada"}});
  enRegistro(2);
  preguntas.numeros = {5};
  ui.answerNo("Este número de empresa contiene datos de una empresa borrada anteriormente");
  EXPECT_FALSE(carpetas->CAMBIONUMERO());
  EXPECT_TRUE(fs::exists(carpeta(2)));
  EXPECT_TRUE(papelera().empty());

  enRegistro(2);
  preguntas.numeros = {5};
  ui.answerYes("¿ Seguimos con el cambio a este número ?");
  EXPECT_TRUE(carpetas->CAMBIONUMERO());
  EXPECT_THAT(papelera(), ::testing::Contains(GDIRPROGRAMA + "VRK005"));
  EXPECT_THAT(ui.progressLog(), ::testing::Contains("texto Borrando los datos antiguos ..."));
  EXPECT_FALSE(ui.progress().open);
  ASSERT_TRUE(enLista(5));
  EXPECT_EQ(enLista(5)->nombre, "Empresa 2");
  const auto claves = leeParametrosCarpeta(carpeta(5));
  ASSERT_TRUE(claves);
  EXPECT_EQ(claves->at("ID_NOMBRE"), "Registrada 2");
}

TEST_F(RecuperaEmpresasTest, RenumberingWithoutACurrentRecordDoesNothing) {
  carpetaBorrada(carpeta(5), {{"ID_NOMBRE", "Borrada"}});
  lista->GOBOTTOM();
  lista->SKIP(1);
  ASSERT_TRUE(lista->EOF_());
  preguntas.numeros = {5};
  EXPECT_FALSE(carpetas->CAMBIONUMERO());
  EXPECT_EQ(preguntas.pedidosNumero, 0);
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_TRUE(fs::exists(carpeta(5) + "param.dbf"));
}

TEST_F(RecuperaEmpresasTest, RenumberingTheOpenCompanyOrAHeldOneMovesNothing) {
  // The host's own company.
  enRegistro(1);
  preguntas.numeros = {40};
  EXPECT_FALSE(carpetas->CAMBIONUMERO());
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("No se puede cambiar el número de la empresa que está abierta en el programa"));
  EXPECT_TRUE(fs::exists(carpeta(1)));
  EXPECT_FALSE(fs::exists(carpeta(40)));
  EXPECT_TRUE(enLista(1));

  // A company whose table another process holds, onto a deleted company's
  // data: the data stays too.
  ui.clear();
  listaEmpresa(2);
  carpetaBorrada(carpeta(5), {{"ID_NOMBRE", "Borrada"}});
  {
    Retenedor otro(carpeta(2) + "param.dbf");
    enRegistro(2);
    preguntas.numeros = {5};
    ui.answerYes("¿ Seguimos con el cambio a este número ?");
    EXPECT_FALSE(carpetas->CAMBIONUMERO());
  }
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre(textoCambioNumeroFallido()));
  EXPECT_TRUE(fs::exists(carpeta(2) + "param.dbf"));
  EXPECT_TRUE(fs::exists(carpeta(5) + "param.dbf"));
  EXPECT_TRUE(papelera().empty());
  EXPECT_TRUE(enLista(2));
  EXPECT_FALSE(enLista(5));
}

// With nobody to ask (an order without a window), a table of the company
// that another program holds is waited for, pause after pause, as an open
// is: told once, then named when the wait is over, nothing moved; let go
// meanwhile, the company moves. A run with a window keeps its box (above).
TEST_F(RecuperaEmpresasTest, RenumberingWithNobodyToAskWaitsForAHeldTableThenNamesIt) {
  listaEmpresa(2);
  const std::string diario = carpeta(2) + "Diario.dbf";
  DbfTable::create(diario, {{"N", 'N', 5, 0}});
  struct Restaura {
    ~Restaura() {
      ponEsperaSinPregunta(std::nullopt);
      ponPausaApertura({});
    }
  } restaura;
  std::vector<int> pausas;
  std::optional<Retenedor> otro;
  otro.emplace(diario);
  ponPausaApertura([&](int ms) {
    pausas.push_back(ms);
    if (pausas.size() == 5) otro.reset();  // the second run's second pause
  });
  ponEsperaSinPregunta(EsperaSinPregunta{1000, 2500});
  enRegistro(2);
  preguntas.numeros = {9};
  std::string texto;
  try {
    carpetas->CAMBIONUMERO();
  } catch (const Error& e) {
    texto = TEXTOERROR(e);
  }
  EXPECT_EQ(texto, textoSigueEnUso(diario, 2500));
  EXPECT_THAT(pausas, ElementsAre(1000, 1000, 500));
  EXPECT_THAT(ui.texts(ui::MessageKind::Information), ElementsAre(textoEsperaEnUso(diario, 2500)));
  EXPECT_TRUE(ui.texts(ui::MessageKind::Error).empty());
  EXPECT_TRUE(fs::exists(diario));
  EXPECT_FALSE(fs::exists(carpeta(9)));
  EXPECT_TRUE(enLista(2));

  ui.clear();
  enRegistro(2);
  preguntas.numeros = {9};
  EXPECT_TRUE(carpetas->CAMBIONUMERO());
  EXPECT_THAT(pausas, ElementsAre(1000, 1000, 500, 1000, 1000));
  EXPECT_EQ(ui.count(ui::MessageKind::Information), 1u);
  EXPECT_TRUE(ui.texts(ui::MessageKind::Error).empty());
  EXPECT_TRUE(fs::exists(carpeta(9) + "Diario.dbf"));
  EXPECT_FALSE(enLista(2));
  EXPECT_TRUE(enLista(9));
}

}  // namespace
