// The table catalogue: rows, the classes generated from them, the property
// rules by kind, the generic table and the model tables.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/Globals.h"
#include "core/tablas/Catalogo.h"
#include "core/tablas/TablasCore.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "support/TempDir.h"
#include "support/TablaContada.h"

namespace {

// A row of every kind, for the rules that the core's rows do not reach.
constexpr CampoCatalogo kCamposPrueba[] = {
    {"TEXTO", 'C', 10, 0, PropiedadCampo::Normal},   {"NOTA", 'M', 10, 0, PropiedadCampo::Memo},
    {"DOC", 'M', 10, 0, PropiedadCampo::MemoDocumentos}, {"IMPORTE", 'N', 10, 2, PropiedadCampo::Normal},
    {"FECHA", 'D', 8, 0, PropiedadCampo::Normal},    {"HECHO", 'L', 1, 0, PropiedadCampo::Normal},
    {"FALTA", 'C', 5, 0, PropiedadCampo::Normal},
};
// Has no orders, so the tests that use it need only the DBF created from its fields, and no index
// built from the row.
constexpr FilaCatalogo kFilaPrueba{"FPRUEBA", "Prueba", CarpetaTabla::Empresa, "", kCamposPrueba, {}};
// Zero-based positions that must follow the sequence of kCamposPrueba. The catalogue accessors
// take them as they are, while FIELDPUT and FIELDGET count from 1: kImporte is 3 here and field 4
// there.
enum { kTexto, kNota, kDoc, kImporte, kFecha, kHecho, kFalta };

// Gives each test an empty folder that serves as the company folder and holds a shared folder,
// "Comun". Tests create the files from catalogue rows and then open them through typed classes,
// generic tables or a plain DBSERVER. The settings, globals and registered classes involved are
// all process-wide, so they are reset on both sides of a test.
class TablasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSettings();
    resetCoreGlobals();
    setDeletedHidden(true);
    olvidaClasesTabla();
    // Company tables are opened by bare name, such as "Cuentas", and are found in the test's
    // folder only through this path.
    setSearchPath(dir.path());
    // The trailing slash matters, because file names are appended directly: GDIRCOMUN + "Pargen".
    GDIRCOMUN = os::withSlash(dir.file("Comun"));
    os::makeDir(GDIRCOMUN);
  }
  void TearDown() override {
    olvidaClasesTabla();
    resetCoreGlobals();
    resetSettings();
  }
  testsupport::TempDir dir;
};

TEST_F(TablasTest, TheRowsOfTheCore) {
  const FilaCatalogo& c = filaTablaObligada("FCUENTAS");
  EXPECT_EQ(c.fichero, "Cuentas");
  EXPECT_TRUE(c.base.empty());
  ASSERT_EQ(c.campos.size(), 8u);
  EXPECT_EQ(c.campos[0].nombre, "CUENTA");
  EXPECT_EQ(c.campos[0].propiedad, PropiedadCampo::Cuenta);
  EXPECT_EQ(c.campos[2].tipo, 'N');
  EXPECT_EQ(c.campos[2].decimales, 2);
  EXPECT_EQ(c.campos[7].nombre, "MARCA");
  ASSERT_EQ(c.ordenes.size(), 3u);
  EXPECT_EQ(c.ordenes[2].etiqueta, "MARCA");
  for (const char* clase : {"FPARAMETROS", "FPARGEN"}) {
    SCOPED_TRACE(clase);
    const FilaCatalogo& p = filaTablaObligada(clase);
    ASSERT_EQ(p.campos.size(), 3u);
    EXPECT_EQ(p.campos[2].nombre, "MAS");
    EXPECT_EQ(p.campos[2].tipo, 'L');
    EXPECT_TRUE(p.ordenes.empty());
  }
  EXPECT_EQ(ficheroTabla(filaTablaObligada("FPARAMETROS")), "Param");
  // A table of the shared folder gets that folder in front of its name, while a company table
  // keeps its bare name and is left to the search path.
  EXPECT_EQ(ficheroTabla(filaTablaObligada("FPARGEN")), GDIRCOMUN + "Pargen");
  EXPECT_EQ(filaTabla("FNADA"), nullptr);
}

TEST_F(TablasTest, TypedClassOpensItsFileWithItsOrders) {
  creaTablaModelo(filaTablaObligada("FCUENTAS"), dir.file("Cuentas"));
  FCUENTAS t;
  EXPECT_EQ(FCUENTAS::CLASE, "FCUENTAS");
  EXPECT_EQ(t.NAME(), "CUENTAS");
  EXPECT_EQ(t.NORDENES(), 3);
  EXPECT_EQ(t.AORDENES()[1], (FilaOrden{"TEXTO", true, "TEXTO", ""}));
  // Opening selects the first declared order. Asking for the name of order 3 on the next line only
  // looks it up.
  EXPECT_EQ(t.INDEXORD(), 1);
  EXPECT_EQ(t.ORDERINFO(OrderQuery::Name, Value(3)).asText(), "MARCA");
  ASSERT_EQ(t.LISTACAMPOS().size(), 8u);
  EXPECT_EQ(t.LISTACAMPOS()[1].name, "TEXTO");
  EXPECT_EQ(t.LISTACAMPOS()[1].length, 64);
  EXPECT_TRUE(t.SETORDER("marca"));
  EXPECT_EQ(t.INDEXORD(), 3);
}

TEST_F(TablasTest, ParametersOfTheSharedFolderAndOfTheCompany) {
  creaTablaModelo(filaTablaObligada("FPARGEN"), GDIRCOMUN + "Pargen");
  creaTablaModelo(filaTablaObligada("FPARAMETROS"), dir.file("Param"));
  FPARGEN g;
  EXPECT_EQ(g.NORDENES(), 0);
  // With no declared orders there is nothing to select, so the table stays in natural order.
  EXPECT_EQ(g.INDEXORD(), 0);
  g.APPEND();
  g.ETIQUETA("DECIMALES");
  g.MAS(true);
  // Text is read back at the full width of the field: 9 letters and 11 blanks make 20.
  EXPECT_EQ(g.ETIQUETA(), "DECIMALES" + std::string(11, ' '));
  EXPECT_TRUE(g.MAS());
  FPARAMETROS p;
  EXPECT_EQ(p.FILESPEC(), os::resolve(dir.file("Param.dbf")));
}

// ---- property rules ---------------------------------------------------------------

struct CasoTexto {
  const char* nombre;
  // Zero-based position in kCamposPrueba, so one is added for FIELDPUT and FIELDGET.
  int campo;
  // Empty means that nothing is stored first, and the field stays as APPEND left it.
  std::string guardado;
  std::string nuevo;
  bool escribe;
  std::string queda;  // the stored text afterwards, without trailing blanks
};

// A text property writes only when the new text differs from the stored one, trailing blanks
// aside. "Caja" over "Caja   " is no change, but another letter case or a leading blank is. Memos
// follow the same rule, and an emptied memo is stored as one blank. In a document memo, text made
// only of tabs and line breaks also counts as empty, while in an ordinary memo it is content.
TEST_F(TablasTest, TextAndMemoWritesByKind) {
  DBSERVER::DBCREATE(dir.file("Prueba"), camposTabla(kFilaPrueba));
  const CasoTexto casos[] = {
      {"blancos detrás: igual", kTexto, "Caja", "Caja   ", false, "Caja"},
      {"otra caja: distinto", kTexto, "Caja", "caja", true, "caja"},
      {"blanco delante: distinto", kTexto, "Caja", " Caja", true, " Caja"},
      {"más largo: distinto", kTexto, "Caja", "Caja b", true, "Caja b"},
      {"campo vacío", kTexto, "", "4300001", true, "4300001"},
      {"memo vacío sobre texto", kNota, "abc", "", true, ""},
      {"memo vacío sobre blanco", kNota, " ", "", false, ""},
      {"memo de blancos sobre blanco", kNota, " ", "   ", false, ""},
      {"memo con saltos: no vacío", kNota, "abc", "\r\n", true, "\r\n"},
      {"memo de documentos con saltos: vacío", kDoc, "abc", "\t\r\n", true, ""},
      {"memo de documentos vacío sobre blanco", kDoc, " ", "\r\n", false, ""},
      {"memo igual", kNota, "Nota", "Nota  ", false, "Nota"},
  };
  for (const CasoTexto& c : casos) {
    SCOPED_TRACE(c.nombre);
    TablaContada t(kFilaPrueba);
    t.APPEND();
    if (!c.guardado.empty()) t.FIELDPUT(c.campo + 1, Value(c.guardado));
    // Discards the write that prepared the record, so only those made by escribeTexto are counted.
    t.escrituras = 0;
    t.escribeTexto(c.campo, c.nuevo);
    EXPECT_EQ(t.escrituras, c.escribe ? 1 : 0);
    EXPECT_EQ(RTrim(t.FIELDGET(c.campo + 1).asText()), c.queda);
    // An emptied memo must hold exactly one blank. The fixed-width text field is left out because
    // it reads back padded to its 10 characters.
    if (c.escribe && c.campo != kTexto && c.queda.empty()) {
      EXPECT_EQ(t.FIELDGET(c.campo + 1).asText(), " ");
    }
    // All the cases share one file, each adding its own record, so the table is closed before the
    // next case opens it.
    t.CLOSE();
  }
}

// A freshly appended record already reads as 0, an empty date and false, so writing those values
// must not touch the file.
TEST_F(TablasTest, NumbersDatesAndLogicCompareByValue) {
  DBSERVER::DBCREATE(dir.file("Prueba"), camposTabla(kFilaPrueba));
  struct Caso {
    const char* nombre;
    std::function<void(TablaCatalogo&)> escribe;
    int escrituras;
  };
  const Date d = Date::fromYmd(2024, 5, 31);
  const Caso casos[] = {
      {"0 sobre 0.00", [](TablaCatalogo& t) { t.escribeNumero(kImporte, 0); }, 0},
      {"1.5", [](TablaCatalogo& t) { t.escribeNumero(kImporte, 1.5); }, 1},
      {"fecha vacía sobre vacía", [](TablaCatalogo& t) { t.escribeFecha(kFecha, Date()); }, 0},
      {"fecha", [d](TablaCatalogo& t) { t.escribeFecha(kFecha, d); }, 1},
      {"falso sobre falso", [](TablaCatalogo& t) { t.escribeLogico(kHecho, false); }, 0},
      {"verdadero", [](TablaCatalogo& t) { t.escribeLogico(kHecho, true); }, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TablaContada t(kFilaPrueba);
    t.APPEND();
    t.escrituras = 0;
    c.escribe(t);
    EXPECT_EQ(t.escrituras, c.escrituras);
    t.CLOSE();
  }
  // One record per case, in the order of the cases.
  TablaCatalogo t(kFilaPrueba);
  // Cases that write nothing still append their record, so the three written values sit in records
  // 2, 4 and 6.
  t.GOTO(2);
  EXPECT_EQ(t.leeNumero(kImporte), 1.5);
  t.GOTO(4);
  EXPECT_EQ(t.leeFecha(kFecha), d);
  t.GOTO(6);
  EXPECT_TRUE(t.leeLogico(kHecho));
}

TEST_F(TablasTest, AnAccountIsReadCutToTheAccountLength) {
  creaTablaModelo(filaTablaObligada("FCUENTAS"), dir.file("Cuentas"));
  FCUENTAS t;
  t.APPEND();
  // Twelve digits are stored once, and the loop then reads the same record with different account
  // lengths. At length 5 it gives "43000".
  t.CUENTA("430000012345");
  struct Caso {
    int digitos;
    std::string cuenta;
  };
  for (const Caso& c : {Caso{5, "43000"}, Caso{7, "4300000"}, Caso{12, "430000012345"}}) {
    SCOPED_TRACE(c.digitos);
    GDIGITOSCUENTA = static_cast<std::int16_t>(c.digitos);
    EXPECT_EQ(t.CUENTA(), c.cuenta);
  }
  // Written unchanged, neither cut nor padded: the row keeps what it was given.
  GDIGITOSCUENTA = 5;
  t.CUENTA("4300001");
  // Raised before reading, since at length 5 the read would give "43000" and hide whether all
  // seven digits were stored. The five blanks are the padding of the field.
  GDIGITOSCUENTA = 12;
  EXPECT_EQ(t.CUENTA(), "4300001     ");
}

TEST_F(TablasTest, ReadOnlyTableTakesNoPropertyWrite) {
  creaTablaModelo(filaTablaObligada("FCUENTAS"), dir.file("Cuentas"));
  FCUENTAS t;
  t.APPEND();
  t.TEXTO("Caja");
  t.DEBE(10);
  // Property writes from here on are dropped silently: no Error, and the earlier values stay.
  t.SOLOLECTURA(true);
  t.TEXTO("Bancos");
  t.DEBE(20);
  t.PDIRECTO(true);
  EXPECT_EQ(RTrim(t.TEXTO()), "Caja");
  EXPECT_EQ(t.DEBE(), 10);
  EXPECT_FALSE(t.PDIRECTO());
}

TEST_F(TablasTest, ADeclaredFieldTheFileLacksFailsAloneAndClearly) {
  std::vector<FieldDef> campos = camposTabla(kFilaPrueba);
  // FALTA is the last field, so removing it moves no other field, and index 3 below is still
  // IMPORTE.
  campos.pop_back();              // no FALTA
  campos[3] = {"IMPORTE", 'C', 10, 0};  // IMPORTE of another type
  DBSERVER::DBCREATE(dir.file("Prueba"), campos);
  // Opening succeeds although the file does not match the row; the mismatch appears only when one
  // of the two affected fields is used.
  TablaCatalogo t(kFilaPrueba);
  t.APPEND();
  // A copy of the record's bytes, to prove below that the failed writes changed nothing in it.
  const std::string antes(t.table().recordBytes());
  for (int campo : {kFalta, kImporte}) {
    SCOPED_TRACE(campo);
    try {
      if (campo == kFalta) t.escribeTexto(campo, "x");
      else t.escribeNumero(campo, 5);
      ADD_FAILURE() << "no Error";
    } catch (const Error& e) {
      EXPECT_THAT(e.DESCRIPTION, ::testing::HasSubstr(campo == kFalta ? "FALTA" : "IMPORTE"));
    }
    // The casts give both branches the type void, since one read returns text and the other a
    // number.
    EXPECT_THROW(campo == kFalta ? (void)t.leeTexto(campo) : (void)t.leeNumero(campo), Error);
  }
  EXPECT_EQ(std::string(t.table().recordBytes()), antes);
  t.escribeTexto(kTexto, "sigue");
  EXPECT_EQ(RTrim(t.leeTexto(kTexto)), "sigue");
}

// ---- generic tables, registration and model tables ---------------------------------------

TEST_F(TablasTest, AClassWithoutATypedClassOpensAsItsRow) {
  creaTablaModelo(filaTablaObligada("FCUENTAS"), dir.file("Cuentas"));
  // No typed class is registered yet, so the catalogue row alone supplies the fields and orders
  // through a TablaCatalogo.
  std::unique_ptr<JSERVER> generica = abreTabla("FCUENTAS");
  EXPECT_EQ(dynamic_cast<FCUENTAS*>(generica.get()), nullptr);
  ASSERT_NE(dynamic_cast<TablaCatalogo*>(generica.get()), nullptr);
  EXPECT_EQ(generica->NORDENES(), 3);
  EXPECT_EQ(generica->LISTACAMPOS().size(), 8u);
  // Closed before the same file is opened a second time, now through the typed class.
  generica->CLOSE();
  registraTablasCore();
  std::unique_ptr<JSERVER> tipada = abreTabla("FCUENTAS");
  EXPECT_NE(dynamic_cast<FCUENTAS*>(tipada.get()), nullptr);
  try {
    abreTabla("FNADA");
    ADD_FAILURE() << "no Error";
  } catch (const Error& e) {
    EXPECT_EQ(e.DESCRIPTION, "La clase de tabla FNADA no está en el catálogo de tablas");
  }
}

TEST_F(TablasTest, AModelTableHasTheRowsLayoutAndOrders) {
  const std::string f = dir.file("Modelo");
  creaTablaModelo(filaTablaObligada("FCUENTAS"), f);
  // A plain DBSERVER knows nothing of the catalogue, so the fields and orders it reports must come
  // from the files themselves.
  DBSERVER t(f);
  EXPECT_EQ(t.RECCOUNT(), 0);
  EXPECT_EQ(t.FCOUNT(), 8);
  EXPECT_EQ(t.FIELDNAME(8), "MARCA");
  EXPECT_TRUE(t.INFO(25).toLogic());
  ASSERT_EQ(t.orderCount(), 3);
  EXPECT_EQ(t.ORDERINFO(OrderQuery::Key, Value(2)).asText(), "TEXTO");
}

TEST_F(TablasTest, PosicionIsAGlobalSetAndRead) {
  EXPECT_EQ(DAMEGPOSICION(), "");
  // The setter returns the value now in force, not the previous one.
  EXPECT_EQ(PONGPOSICION("informes/"), "informes/");
  EXPECT_EQ(DAMEGPOSICION(), "informes/");
  resetCoreGlobals();
  EXPECT_EQ(DAMEGPOSICION(), "");
}

}  // namespace
