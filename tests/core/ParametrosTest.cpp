// The company parameters over "Param" of a product folder made by code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <tuple>

#include "core/Globals.h"
#include "core/JTabla.h"
#include "core/Parametros.h"
#include "core/Plantillas.h"
#include "core/Registros.h"
#include "core/Servidores.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
#include "support/ParametrosPrueba.h"
#include "support/producto/ProductoPrueba.h"

namespace {

using testsupport::RegistroParametro;
using ::testing::ElementsAre;
using ::testing::Not;
using ::testing::Contains;

// Reduces the records to their keys and keeps their order, so a test can check either the exact
// sequence written or that one key is absent.
std::vector<std::string> claves(const std::vector<RegistroParametro>& registros) {
  std::vector<std::string> r;
  for (const auto& x : registros) r.push_back(x.etiqueta);
  return r;
}

// Each test gets its own product folder through producto. A test writes rows into the company's
// Param.dbf with guarda, reads them through GPARAMETROS with leidos, and compares the getters, the
// globals set by the read, or the rows that GRABAR leaves in the table. The path is resolved on
// each call to param.
class ParametrosTest : public ::testing::Test {
 protected:
  testsupport::ProductoPrueba producto;
  std::string param() const { return os::resolve(producto.enEmpresa("Param.dbf")); }
  void guarda(const std::vector<RegistroParametro>& registros) { testsupport::escribeRegistros(param(), registros); }
  // The company name is set before LEER because ID_NOMBRE falls back to it when the table has no
  // such row. Without that step the defaults test would not find "Mi Empresa SL" in IDNOMBRE.
  RPARAMETROS& leidos() {
    GPARAMETROS->EMPRESA("Mi Empresa SL");
    return GPARAMETROS->LEER();
  }
};

TEST_F(ParametrosTest, AnEmptyTableGivesTheDefaults) {
  // Both globals start with values that are not the defaults, so finding 7 and 0 after the read
  // proves that LEER sets them and that they are not just left over.
  GDIGITOSCUENTA = 9;
  GDECIMALES = 2;
  const RPARAMETROS& p = leidos();
  EXPECT_FALSE(p.ENEUROS());
  EXPECT_EQ(p.DECIMALES(), 0);
  EXPECT_EQ(GDECIMALES, 0);
  EXPECT_TRUE(p.SIFCONTRECPROV());
  EXPECT_EQ(p.NORDENEMITIDAS(), 2);
  EXPECT_EQ(p.NORDENRECIBIDAS(), 2);
  EXPECT_FALSE(p.NOIVA());
  EXPECT_EQ(p.ETIIVA(), "IVA");
  // Accounts with no stored value stay empty. They are not filled with zeros up to the account
  // length, while the income and expense groups below fall back to the single digits "7" and "6".
  EXPECT_EQ(p.PYG(), "");
  EXPECT_EQ(p.IVADEBE(), "");
  EXPECT_EQ(p.GINGRESOS(), "7");
  EXPECT_EQ(p.GGASTOS(), "6");
  EXPECT_EQ(p.INFERROR(), "ERROR");
  EXPECT_EQ(p.IDNOMBRE(), "Mi Empresa SL");
  EXPECT_EQ(p.DECPRECIOS(), 0);
  EXPECT_EQ(p.DECCANTIDADES(), 0);
  EXPECT_EQ(GDIGITOSCUENTA, 7);
  EXPECT_EQ(p.PLEMICON(), "Emi. {PLANTILLA} {?COMERCIAL}");
  EXPECT_EQ(p.PLRECCON(), "Rec. {PLANTILLA} {?COMERCIAL}");
  // With nothing stored, the date is 1 January of the current year, so the expected value is
  // worked out from today and not written as a constant.
  EXPECT_EQ(p.FINIEJE(), Date::fromYmd(Date::today().year(), 1, 1));
  EXPECT_TRUE(p.FECHAINICIO().isEmpty());
  // A plan row holds code, name, template and default mark, "S" or "N". An empty table still gives
  // a plan with one row, "0", marked as default, and the token in its template depends on the kind
  // of document.
  EXPECT_EQ(p.PLNUMEMI(), (PlanNumeracion{{"0", "Básica", "{FACTURA}/{AÑO}", "S"}}));
  EXPECT_EQ(p.PLNUMEXT(), (PlanNumeracion{{"0", "Básica", "{EXTRA}/{AÑO}", "S"}}));
  EXPECT_EQ(p.PLNUMALBINV(), (PlanNumeracion{{"0", "Básica", "{INVENTARIO}/{AÑO}", "S"}}));
  // Reading must not leave entry 12 of the table registry open.
  EXPECT_FALSE(GSERVIDORES->SIABIERTO(12));
}

TEST_F(ParametrosTest, SavingTheDefaultsWritesTheKeysInTheirOrderAndNothingEmpty) {
  const std::string empresas = os::resolve(producto.comun() + "Empresas.dbf");
  // Taken before GRABAR, since the check at the end of the test compares the state before and
  // after the save.
  const bool hayLista = os::exists(empresas);
  leidos().GRABAR(false);
  const auto registros = testsupport::leeRegistros(param());
  // ElementsAre demands exactly these keys in this order: plans first, then the concept templates,
  // then the single settings. PYG and IVA_DEBE are empty at this point and so get no row, whereas
  // a zero such as DEC_PRECIOS is a value and is written.
  EXPECT_THAT(claves(registros),
              ElementsAre("NUMEMI_0", "NUMREC_0", "NUMEXT_0", "NUMALBEMI_0", "NUMALBREC_0", "NUMALBPRE_0",
                          "NUMALBPED_0", "NUMALBINV_0", "PLANTILLA_EMICON", "PLANTILLA_RECCON", "EN_EUROS",
                          "FEC_CON_REC", "SI_IVA", "G_INGRESOS", "G_GASTOS", "ID_NOMBRE", "INF_PARENTESIS",
                          "INF_ERROR", "DEC_PRECIOS", "DEC_CANTIDADES", "PREGUNTA_NOTAS", "NO_REDUCE_APUNTES",
                          "FECHA_INICIO", "FECHA_FINAL", "SOLO_LECTURA"));
  // The code of a plan row goes into the key and its other three fields are joined with "·" in the
  // value, so row "0" of the issued plan becomes NUMEMI_0. The fixed positions used here and below
  // follow the order asserted above; a key added earlier in that list shifts them.
  EXPECT_EQ(registros[0], (RegistroParametro{"NUMEMI_0", "Básica·{FACTURA}/{AÑO}·S", false}));
  EXPECT_EQ(registros[10], (RegistroParametro{"EN_EUROS", "P", false}));
  EXPECT_EQ(registros[11], (RegistroParametro{"FEC_CON_REC", "P", false}));
  // An empty date is stored as the date format's empty text, as other programs expect.
  EXPECT_EQ(registros[22], (RegistroParametro{"FECHA_INICIO", RTrim(DToC(Date())), false}));
  // Fails only if the company list existed before the save and is gone after it. When there was no
  // list to begin with, the condition holds whatever GRABAR did.
  EXPECT_FALSE(hayLista && !os::exists(empresas));
}

TEST_F(ParametrosTest, AccountLengthAndAccounts) {
  // Stored accounts are fitted to the account length on reading. With 10 digits, "129" is filled
  // with zeros on the right to "1290000000", and the 13 digits of IVA_DEBE are cut to the first
  // 10.
  guarda({{"DIGITOS_CUENTA", "10", false}, {"PYG", "129", false}, {"IVA_DEBE", "4720000000000", false}});
  const RPARAMETROS& p = leidos();
  EXPECT_EQ(GDIGITOSCUENTA, 10);
  EXPECT_EQ(p.PYG(), "1290000000");
  EXPECT_EQ(p.IVADEBE(), "4720000000");

  // A length of 13 is out of range. Saving puts the global back to 7 and writes no DIGITOS_CUENTA
  // row, and the row with "10" that the test stored before is gone as well.
  GDIGITOSCUENTA = 13;
  GPARAMETROS->GRABAR(false);
  EXPECT_EQ(GDIGITOSCUENTA, 7);
  EXPECT_THAT(claves(testsupport::leeRegistros(param())), Not(Contains("DIGITOS_CUENTA")));

  struct Caso {
    const char* guardado;
    int digitos;
  };
  // Empty, zero, non-numeric and too large values all give 7. 12 is still accepted and 13 is not,
  // and "4x" counts as 4 because the leading digits are used.
  for (const Caso c : {Caso{"", 7}, Caso{"0", 7}, Caso{"abc", 7}, Caso{"12", 12}, Caso{"13", 7}, Caso{"4x", 4}}) {
    SCOPED_TRACE(c.guardado);
    guarda({{"DIGITOS_CUENTA", c.guardado, false}, {"PYG", "129", false}});
    leidos();
    EXPECT_EQ(GDIGITOSCUENTA, c.digitos);
    // The account must follow the length actually in force, not the stored text: "129" becomes
    // "1290" for "4x" and "1290000" for "13".
    EXPECT_EQ(GPARAMETROS->PYG().size(), static_cast<std::size_t>(c.digitos));
  }
}

TEST_F(ParametrosTest, CurrencyVatAndWithholding) {
  struct Caso {
    const char* euros;
    bool enEuros;
    int decimales;
  };
  // Only the capital "E" means euros; a small "e" is treated like "P". The currency decides the
  // decimals, 2 for euros and 0 otherwise, and the global GDECIMALES must change with the object.
  for (const Caso c : {Caso{"E", true, 2}, Caso{"e", false, 0}, Caso{"P", false, 0}}) {
    guarda({{"EN_EUROS", c.euros, false}});
    const RPARAMETROS& p = leidos();
    EXPECT_EQ(p.ENEUROS(), c.enEuros) << c.euros;
    EXPECT_EQ(p.DECIMALES(), c.decimales);
    EXPECT_EQ(p.DECPRECIOS(), c.decimales) << "DEC_PRECIOS empty follows the currency";
    EXPECT_EQ(GDECIMALES, c.decimales);
  }

  // A decimal comma in the percentage is turned into a point. The stored label "IGIC" is ignored
  // because SI_IVA is "S", and then the label is the fixed "IVA".
  guarda({{"IRPF_PORCENTAJE", "15,5", false}, {"SI_IVA", "S", false}, {"ETI_IVA", "IGIC", false}});
  RPARAMETROS& p = leidos();
  EXPECT_EQ(p.IRPFPORC(), "15.5");
  EXPECT_EQ(p.ETIIVA(), "IVA");
  // Saving after this read drops both rows: neither the label that was ignored nor IRPF_PORCENTAJE
  // is written back, although the percentage had been read.
  p.GRABAR(false);
  EXPECT_THAT(claves(testsupport::leeRegistros(param())), Not(Contains("ETI_IVA")));
  EXPECT_THAT(claves(testsupport::leeRegistros(param())), Not(Contains("IRPF_PORCENTAJE")));

  // With SI_IVA at "N" the stored label is used. EMI_ORDEN "F" changes the order of issued
  // invoices from the default 2 to 4 and leaves that of the received ones alone.
  guarda({{"SI_IVA", "N", false}, {"ETI_IVA", "IGIC", false}, {"EMI_ORDEN", "F", false}});
  EXPECT_TRUE(leidos().NOIVA());
  EXPECT_EQ(GPARAMETROS->ETIIVA(), "IGIC");
  EXPECT_EQ(GPARAMETROS->NORDENEMITIDAS(), 4);
  EXPECT_EQ(GPARAMETROS->NORDENRECIBIDAS(), 2);
}

TEST_F(ParametrosTest, ConceptTemplatesAndDates) {
  // The two concept templates are not defaulted one by one. Without a PLANTILLA_EMICON row the
  // received template is the default, even though a text of its own is stored. Once
  // PLANTILLA_EMICON exists, a missing PLANTILLA_RECCON means an empty template.
  guarda({{"PLANTILLA_RECCON", "propia", false}});
  EXPECT_EQ(leidos().PLRECCON(), "Rec. {PLANTILLA} {?COMERCIAL}");
  guarda({{"PLANTILLA_EMICON", "E", false}});
  EXPECT_EQ(leidos().PLRECCON(), "");

  // The date is stored as day, month and two-digit year, so the round trip also checks that "05"
  // is read back as 2005.
  GPARAMETROS->FECHAINICIO(Date::fromYmd(2005, 2, 1));
  GPARAMETROS->GRABAR(false);
  EXPECT_THAT(testsupport::leeRegistros(param()), Contains(RegistroParametro{"FECHA_INICIO", "01/02/05", false}));
  EXPECT_EQ(leidos().FECHAINICIO(), Date::fromYmd(2005, 2, 1));
}

TEST_F(ParametrosTest, ReadingThePlans) {
  guarda({
      // No row "0" and no default: "0" comes last, marked.
      {"NUMEMI_A", "Serie A·A{FACTURA}·N", false},
      // Row "0" not marked and no other default: it becomes the default.
      {"NUMREC_0", "Mía·R{FACTURA}·N", false},
      // Another default: "0" comes last, not marked.
      {"NUMEXT_B", "Be·B{EXTRA}·S", false},
      // Not three parts: ignored.
      {"NUMALBEMI_1", "Abonos·{ALBARAN}", false},
      {"NUMALBEMI_2", "a·b·c·d", false},
      {"NUMALBINV_C", "Ce··S", false},
  });
  RPARAMETROS& p = leidos();
  // Codes without a default mark keep their "N", and the added row "0" takes the "S", so the plan
  // ends up with a default series.
  EXPECT_EQ(p.PLNUMEMI(), (PlanNumeracion{{"A", "Serie A", "A{FACTURA}", "N"}, {"0", "Básica", "{FACTURA}/{AÑO}", "S"}}));
  EXPECT_EQ(p.PLNUMREC(), (PlanNumeracion{{"0", "Mía", "R{FACTURA}", "S"}}));
  EXPECT_EQ(p.PLNUMEXT(), (PlanNumeracion{{"B", "Be", "B{EXTRA}", "S"}, {"0", "Básica", "{EXTRA}/{AÑO}", "N"}}));
  // The two malformed rows, with two and four parts, leave nothing usable, and the plan is the
  // same as for an empty table.
  EXPECT_EQ(p.PLNUMALBEMI(), (PlanNumeracion{{"0", "Básica", "{ALBARAN}/{AÑO}", "S"}}));
  EXPECT_EQ(p.TIPONUMDEFECTO(4), "0");
  EXPECT_EQ(p.TIPONUMDEFECTO(7), "B");
  // "Ce··S" has an empty template but still splits into three parts, so the row is valid and its
  // default mark counts.
  EXPECT_EQ(p.TIPONUMDEFECTO(34), "C");
  // A number with no plan of its own answers "0", so callers still get a usable code.
  EXPECT_EQ(p.TIPONUMDEFECTO(99), "0");
  EXPECT_EQ(p.DAMENUMS(4), (std::vector<std::string>{"A", "0"}));
  // Compares addresses: both calls must return the same plan object. The edit through
  // DAMEPLANTILLAS below relies on this to be seen by PLRECIBIDAS.
  EXPECT_EQ(&p.DAMEPLANTILLAS(14), &p.PLNUMSEGUNDBF(14));
  p.DAMEPLANTILLAS(14)[0].plantilla = "cambiada";
  EXPECT_EQ(p.PLRECIBIDAS("0"), "cambiada") << "the plan itself, not a copy";
  EXPECT_EQ(p.PLEMITIDAS(""), "{FACTURA}/{AÑO}");
  // An unknown code does not fail or give an empty text; it falls back to the template of the
  // default row, here "0".
  EXPECT_EQ(p.PLEMITIDAS("Z"), "{FACTURA}/{AÑO}");
  EXPECT_EQ(p.PLEMITIDAS("A"), "A{FACTURA}");
}

TEST_F(ParametrosTest, EditorRowsAndTexts) {
  RPARAMETROS& p = leidos();
  // The editor gets a row for each code it offers, whether or not the plan has it: first the fixed
  // codes, then A to Z. Codes missing from the plan come with an empty template and "N".
  const PlanNumeracion completa = p.PLCOMPLETA(4);
  // An ASSERT because the lines below index up to 30, which would be out of bounds in a shorter
  // plan. Position 30 is 5 fixed rows plus 25 letters after "A", hence "Z".
  ASSERT_EQ(completa.size(), 5u + 26u);
  EXPECT_EQ(completa[0], (FilaNumeracion{"0", "Básica", "{FACTURA}/{AÑO}", "S"}));
  EXPECT_EQ(completa[1], (FilaNumeracion{"1", "Abonos", "", "N"}));
  EXPECT_EQ(completa[2], (FilaNumeracion{"2", "Anticipos", "", "N"}));
  EXPECT_EQ(completa[3], (FilaNumeracion{"3", "Autofacturas", "", "N"}));
  EXPECT_EQ(completa[4], (FilaNumeracion{"9", "Edición libre", "", "N"}));
  EXPECT_EQ(completa[5], (FilaNumeracion{"A", "", "", "N"}));
  EXPECT_EQ(completa[30], (FilaNumeracion{"Z", "", "", "N"}));
  // Only the number of fixed codes depends on the table; the 26 letters are added in each of these
  // cases.
  EXPECT_EQ(p.PLCOMPLETA(14).size(), 4u + 26u);
  EXPECT_EQ(p.PLCOMPLETA(31).size(), 3u + 26u);
  EXPECT_EQ(p.PLCOMPLETA(40).size(), 2u + 26u);

  // The texts and the insertions are parallel lists: entry i of one belongs to entry i of the
  // other. Entry 0 is the default template, and its insertion starts with "*", unlike the plain
  // tokens after it.
  const auto facturas = RPARAMETROS::PLMENUYOPCIONES(14);
  EXPECT_EQ(facturas.textos.size(), 8u);
  EXPECT_EQ(facturas.textos[4], "Año de registro con dos dígitos : {2AÑOR}");
  EXPECT_EQ(facturas.inserciones[0], "*{FACTURA}/{AÑO}");
  const auto albaranes = RPARAMETROS::PLMENUYOPCIONES(31);
  EXPECT_EQ(albaranes.textos, (std::vector<std::string>{"Valor por defecto", "Número de albarán : {ALBARAN}",
                                                        "Año con dos dígitos : {2AÑO}", "Año con 4 dígitos : {AÑO}",
                                                        "Mes : {MES}"}));
  EXPECT_EQ(albaranes.inserciones,
            (std::vector<std::string>{"*{ALBARAN}/{AÑO}", "{ALBARAN}", "{2AÑO}", "{AÑO}", "{MES}"}));
  EXPECT_EQ(RPARAMETROS::PLMENUYOPCIONES(34).inserciones[0], "*{INVENTARIO}/{AÑO}");
  // A table without a template menu gives empty lists, so entry 0 must not be read without a
  // check.
  EXPECT_TRUE(RPARAMETROS::PLMENUYOPCIONES(12).textos.empty());
}

}  // namespace

namespace {

// A row of the company list with its padding removed. The defaulted comparison covers the three
// fields, which lets the tests compare whole lists.
struct FilaEmpresa {
  double numero;
  std::string nombre;
  std::string moneda;
  bool operator==(const FilaEmpresa&) const = default;
};

// Adds the company list, which lives in the common folder, to the company's own Param table.
// GRABAR may write to both, so these tests check which rows of the list change and when it must
// stay untouched.
class ListaEmpresasTest : public ParametrosTest {
 protected:
  std::string empresas() const { return os::resolve(producto.comun() + "Empresas.dbf"); }
  // Rows are appended and nothing is cleared, so the exact comparisons in the tests need a list
  // that starts empty. The table is open in exclusive mode here and has to be closed before the
  // code under test opens it.
  void lista(const std::vector<FilaEmpresa>& filas) {
    DbfTable t(empresas(), TableOptions{ShareMode::Exclusive, false});
    for (const FilaEmpresa& f : filas) {
      t.APPEND();
      t.FIELDPUT("NUMERO", Value(f.numero));
      t.FIELDPUT("NOMBRE", Value(f.nombre));
      t.FIELDPUT("MONEDA", Value(f.moneda));
    }
    t.COMMIT();
    t.CLOSE();
  }
  std::vector<FilaEmpresa> filas() const {
    DbfTable t(empresas(), TableOptions{ShareMode::Shared, true});
    std::vector<FilaEmpresa> r;
    // Goes through the records by number, starting at 1, so rows come in physical order and
    // repeated company numbers stay visible.
    for (long n = 1; n <= t.RECCOUNT(); ++n) {
      t.GOTO(n);
      r.push_back({t.FIELDGET("NUMERO").asNumber(), RTrim(t.FIELDGET("NOMBRE").asText()),
                   RTrim(t.FIELDGET("MONEDA").asText())});
    }
    return r;
  }
  // Reads the raw file in binary mode. Comparing bytes also catches a rewrite that leaves the
  // field values equal but changes something else in the file.
  static std::string bytes(const std::string& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST_F(ListaEmpresasTest, SavingUpdatesOnlyTheFirstRowOfTheCompanyWhenAsked) {
  // Company 5 is listed twice on purpose: only its first row may change, and the rows of other
  // companies must not.
  lista({{4, "Otra", "P"}, {5, "Vieja", "P"}, {5, "Repetida", "P"}});
  RPARAMETROS& p = leidos();
  p.ENEUROS(true);
  const std::string antes = bytes(empresas());
  p.GRABAR(false);
  EXPECT_EQ(bytes(empresas()), antes) << "GRABAR (false) leaves the list alone";

  // Without an argument GRABAR updates the list, as with true: name and currency are both written
  // to the first row of company 5.
  p.GRABAR();
  EXPECT_EQ(filas(), (std::vector<FilaEmpresa>{{4, "Otra", "P"}, {5, "Mi Empresa SL", "E"}, {5, "Repetida", "P"}}));

  // The transfer never sets the name: saving with the update keeps the listed one.
  p.EMPRESA("");
  // The currency changes too, so the "P" found below proves that the update ran even though the
  // empty name was not copied.
  p.ENEUROS(false);
  p.GRABAR(true);
  EXPECT_EQ(filas(), (std::vector<FilaEmpresa>{{4, "Otra", "P"}, {5, "Mi Empresa SL", "P"}, {5, "Repetida", "P"}}));
}

TEST_F(ListaEmpresasTest, ACompanyMissingFromTheListChangesNothing) {
  // Only company 4 is listed. The save must neither add a row for the missing company nor touch
  // the file.
  lista({{4, "Otra", "P"}});
  const std::string antes = bytes(empresas());
  leidos().GRABAR(true);
  EXPECT_EQ(bytes(empresas()), antes);
}

TEST_F(ListaEmpresasTest, TheEditorsRowsBecomeThePlanAndDroppedSeriesDoNotComeBack) {
  lista({{5, "Mi Empresa SL", "P"}});
  guarda({{"NUMEMI_A", "Serie A·A{FACTURA}·N", false}, {"NUMEMI_B", "Serie B·B{FACTURA}·N", false}});
  RPARAMETROS& p = leidos();
  // Columns are given as name, type, width and decimals, in the same order as the fields of a plan
  // row, because the rows are passed by position.
  JTABLA editor(Array{Array{Value("CODIGO"), Value("C"), Value(1), Value(0)},
                      Array{Value("NOMBRE"), Value("C"), Value(30), Value(0)},
                      Array{Value("PLANTILLA"), Value("C"), Value(30), Value(0)},
                      Array{Value("DEFECTO"), Value("C"), Value(1), Value(0)}});
  Array filasEditor;
  for (const FilaNumeracion& f : p.PLCOMPLETA(4))
    filasEditor.add(Value(Array{Value(f.codigo), Value(f.nombre), Value(f.plantilla), Value(f.defecto)}));
  // "A" loses its template, "1" (Abonos) has none, "9" keeps none, "C" is new.
  for (std::size_t i = 1; i <= filasEditor.size(); ++i) {
    // Array positions start at 1, so 1 is the code, 2 the name and 3 the template. f is not put
    // back into filasEditor, so the expected plan depends on copies of an Array sharing their
    // elements.
    Array f = filasEditor.at(i).asArray();
    if (f.at(1).asText() == "A") f.at(3) = Value("");
    if (f.at(1).asText() == "C") f.at(2) = Value("Nueva"), f.at(3) = Value("C{FACTURA}");
  }
  editor.PONDATOS(filasEditor);
  p.PLGRABADB(4, editor);
  // Rows with an empty template are dropped, except "9", which is kept without one.
  EXPECT_EQ(p.PLNUMEMI(), (PlanNumeracion{{"0", "Básica", "{FACTURA}/{AÑO}", "S"},
                                          {"9", "Edición libre", "", "N"},
                                          {"B", "Serie B", "B{FACTURA}", "N"},
                                          {"C", "Nueva", "C{FACTURA}", "N"}}));
  // Reads from the table again with no GRABAR in between, which shows that PLGRABADB saves by
  // itself and that "9" survives with its empty template.
  EXPECT_EQ(leidos().PLNUMEMI(), (PlanNumeracion{{"0", "Básica", "{FACTURA}/{AÑO}", "S"},
                                                 {"9", "Edición libre", "", "N"},
                                                 {"B", "Serie B", "B{FACTURA}", "N"},
                                                 {"C", "Nueva", "C{FACTURA}", "N"}}));
  EXPECT_THAT(claves(testsupport::leeRegistros(param())), Not(Contains("NUMEMI_A")));
  EXPECT_EQ(filas(), (std::vector<FilaEmpresa>{{5, "Mi Empresa SL", "P"}})) << "saved with the list update";
}

class NumeracionFacturasTest : public ParametrosTest {
 protected:
  // Issued invoices of (year, series, number) through the registry's table.
  void emitidas(const std::vector<std::tuple<int, std::string, int>>& facturas) {
    auto t = GSERVIDORES->N(4);
    for (const auto& [anio, tipo, numero] : facturas) {
      t->APPEND();
      // The day and month are fixed, as the numbering tests only depend on the year.
      t->FIELDPUT("FECHA", Value(Date::fromYmd(anio, 6, 1)));
      t->FIELDPUT("TIPONUM", Value(tipo));
      t->FIELDPUT("CNUMERO", Value(numero));
    }
    t->COMMIT();
  }
};

TEST_F(NumeracionFacturasTest, NextNumberOfASeriesInAYear) {
  leidos();
  EXPECT_EQ(NUEVOCNUMERO(4, "A", 2005), 1) << "no invoices at all";
  std::vector<std::tuple<int, std::string, int>> facturas;
  // Added from 12 down to 1, so the last record holds the lowest number and taking it would give
  // 2. Going past 9 also shows that numbers are not compared as plain text.
  for (int n = 12; n >= 1; --n) facturas.emplace_back(2005, "A", n);
  facturas.emplace_back(2005, "B", 40);
  facturas.emplace_back(2006, "A", 3);
  facturas.emplace_back(2004, "A", 99);
  facturas.emplace_back(2005, "0", 7);
  emitidas(facturas);
  auto t = GSERVIDORES->N(4);
  // Selects an order and a record so that the last two checks can tell whether NUEVOCNUMERO
  // restores both after its own searches.
  t->SETORDER(std::string_view("NUMERO"));
  t->GOTO(3);
  // 12 plus 1. Neither the 99 of 2004 nor the 40 of series B may influence the result.
  EXPECT_EQ(NUEVOCNUMERO(4, "A", 2005), 13);
  EXPECT_EQ(NUEVOCNUMERO(4, "B", 2005), 41);
  EXPECT_EQ(NUEVOCNUMERO(4, "A", 2006), 4);
  EXPECT_EQ(NUEVOCNUMERO(4, "C", 2005), 1) << "the next series' keys are not this one's";
  EXPECT_EQ(NUEVOCNUMERO(4, "A", 2003), 1) << "a later year's invoices do not count";
  EXPECT_EQ(NUEVOCNUMERO(4, "", 2005), 8) << "an empty type is the plan's default series";
  EXPECT_EQ(t->INDEXORD(), 1);
  EXPECT_EQ(t->RECNO(), 3) << "the position is left as it was";
}

TEST_F(NumeracionFacturasTest, NumberTextsOfInvoiceRecords) {
  // The token lists must be loaded first, or the templates would come back unfilled. The thousands
  // sign is set because the expected texts contain "1.234".
  INIGSPLANTILLAS();
  setThousandsSign(".");
  guarda({{"NUMEMI_A", "Serie A·A-{FACTURA}/{2AÑO}·N", false}, {"NUMREC_0", "Básica·{FACTURA}-{MESR}·S", false}});
  leidos();
  auto emi = GSERVIDORES->N(4);
  struct Caso {
    const char* tipo;
    const char* alternativo;
    const char* esperado;
  };
  // Series "9" takes its text from CNUMALT, trimmed, and ignores the number. The other series
  // ignore CNUMALT, as the "x" in the last case shows, and fill their template.
  for (const Caso c : {Caso{"A", "", "A-1.234/05"}, Caso{"9", "LIBRE-7  ", "LIBRE-7"}, Caso{"0", "x", "1.234/2005"}}) {
    emi->APPEND();
    emi->FIELDPUT("TIPONUM", Value(c.tipo));
    emi->FIELDPUT("CNUMALT", Value(c.alternativo));
    emi->FIELDPUT("CNUMERO", Value(1234));
    emi->FIELDPUT("FECHA", Value(Date::fromYmd(2005, 3, 1)));
    EXPECT_EQ(PLANTEMI(*emi), c.esperado) << c.tipo;
  }
  auto rec = GSERVIDORES->N(14);
  rec->APPEND();
  rec->FIELDPUT("TIPONUM", Value("0"));
  rec->FIELDPUT("CNUMERO", Value(5));
  rec->FIELDPUT("FECHA", Value(Date::fromYmd(2005, 3, 1)));
  rec->FIELDPUT("REGFECHA", Value(Date::fromYmd(2005, 4, 9)));
  // {MESR} comes from REGFECHA, in April, and not from FECHA, in March.
  EXPECT_EQ(PLANTREC(*rec), "5-04");
}

}  // namespace
