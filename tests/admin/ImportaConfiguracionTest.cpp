// The company chooser and the configuration import, between company 1 (open)
// and company 2, the base folder and the models.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EmpresaPrueba.h"
#include "admin/EligeEmpresa.h"
#include "admin/ImportaConfiguracion.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

namespace {

using ::testing::ElementsAre;

// These numbers pick a table twice over: GSERVIDORES->N opens it by slot and SETUP2 takes the same
// slot to say what is imported.
constexpr int kSlotCuentas = 3, kSlotIva = 8, kSlotReferencias = 15, kSlotInformes = 19, kSlotInfapun = 20,
              kSlotFormhoja = 24;

using CamposFila = std::initializer_list<std::pair<const char*, Value>>;

// Company 1 stays open throughout. Company 2 gets a row in the company list and its own folder
// here, so each test only has to add the rows it wants to import.
class ImportaConfiguracionTest : public testadmin::EmpresaPrueba {
 protected:
  void SetUp() override {
    EmpresaPrueba::SetUp();
    ASSERT_TRUE(os::makeDir(carpeta(2)));
    // Copying the model files gives company 2 tables with the right structure; without them anade
    // would have nothing to append to in that folder.
    for (const os::DirEntry& e : os::listDir(producto->modelos())) os::copyFile(producto->modelos() + e.name, carpeta(2) + e.name);
    FEMPRESAS l;
    l.APPEND();
    l.NUMERO(2);
    l.NOMBRE("Otra");
  }
  // Appends a record to a slot's table in a folder.
  void anade(const std::string& carpeta, int slot, CamposFila campos) {
    // The slot is opened while t stands for the given folder. s is declared after t, so C++
    // destroys it first and the table is let go before the work in that folder ends.
    TrabajoEnEmpresa t(carpeta, 0);
    std::shared_ptr<JSERVER> s = GSERVIDORES->N(slot);
    s->APPEND();
    // Fields that are not named keep what APPEND left in them, which lets a test write a row
    // without its NUMERO.
    for (const auto& [campo, valor] : campos) s->FIELDPUT(campo, valor);
    s->COMMIT();
  }
  void anade(unsigned empresa, int slot, CamposFila campos) { anade(carpeta(empresa), slot, campos); }
  // Every row's fields of a slot of the open company, in record order.
  std::vector<std::string> filas(int slot, std::initializer_list<const char*> campos) {
    std::vector<std::string> r;
    std::shared_ptr<JSERVER> t = GSERVIDORES->N(slot);
    // An order or a scope left on the table would rearrange or hide rows, so both are dropped
    // before the walk. The expected lists can then rely on new rows coming last.
    t->SETORDER(0);
    t->CLEARORDERSCOPE();
    for (t->GOTOP(); !t->EOF_(); t->SKIP(1)) {
      std::string f;
      for (const char* c : campos) {
        const Value v = t->FIELDGET(c);
        // Numbers lose their decimals, logic values become T or F and texts lose their padding,
        // giving rows such as "S|8|Abono|4770000|T". The bar goes in only once f holds text, so a
        // blank first field leaves no leading bar.
        f += (f.empty() ? "" : "|") + (v.isNumber()  ? std::to_string(static_cast<long>(v.asNumber()))
                                       : v.isLogic() ? std::string(v.asLogic() ? "T" : "F")
                                                     : RTrim(v.toText()));
      }
      r.push_back(f);
    }
    return r;
  }
  // Gives the list as the user sees it; the flags passed to GRABADATOS_ follow this same order.
  static std::vector<std::string> textos(const LogicaImporta& l) {
    std::vector<std::string> t;
    for (const FilaImporta& f : l.filas()) t.push_back(f.texto);
    return t;
  }
};

// --- the chooser

TEST_F(ImportaConfiguracionTest, ChooserOffersTheOtherCompaniesThenBaseAndModels) {
  // elegida is the 1-based position the list answers with, 0 for none. An empty numero means that
  // the chooser must return no company.
  struct Caso {
    bool conBase;
    int elegida;
    std::optional<int> numero;
  };
  // With the base the list is Otra, a blank line, Empresa BASE and MODELOS. Position 2 is the
  // blank line and chooses nothing, 3 gives number 0 and 4 gives -1. Position 0 chooses nothing
  // even though the list was shown.
  for (const Caso& c : {Caso{false, 1, 2}, Caso{true, 2, std::nullopt}, Caso{true, 3, 0}, Caso{true, 4, -1},
                        Caso{true, 0, std::nullopt}}) {
    std::vector<std::string> ofrecidas;
    // The lambda takes the place of the list window: it notes what was offered, without the
    // padding of the stored names, and answers with the case's position.
    const auto r = ELIGEEMPRESA(nullptr, c.conBase, [&](ui::Window*, const std::vector<std::string>& t) {
      for (const std::string& s : t) ofrecidas.push_back(RTrim(s));
      return c.elegida;
    });
    if (c.conBase)
      EXPECT_THAT(ofrecidas, ElementsAre("Otra", "", "Empresa BASE", "MODELOS"));
    else
      EXPECT_THAT(ofrecidas, ElementsAre("Otra"));
    ASSERT_EQ(r.has_value(), c.numero.has_value()) << c.elegida;
    if (!r) continue;
    EXPECT_EQ(r->numero, *c.numero);
  }
  const auto otra = ELIGEEMPRESA(nullptr, false, [](ui::Window*, const std::vector<std::string>&) { return 1; });
  EXPECT_EQ(otra->carpeta, GDIRPROGRAMA + "VRK002/");
  // Four letters and 60 blanks make 64 characters: the name comes back untrimmed, unlike the fixed
  // name of the base.
  EXPECT_EQ(otra->nombre, "Otra" + std::string(60, ' '));  // as stored
  const auto base = ELIGEEMPRESA(nullptr, true, [](ui::Window*, const std::vector<std::string>&) { return 3; });
  EXPECT_EQ(base->carpeta, GDIRPROGRAMA + "Base/");
  EXPECT_EQ(base->nombre, "Empresa BASE");
}

TEST_F(ImportaConfiguracionTest, ChooserWithOnlyTheOpenCompany) {
  {
    FEMPRESAS l;
    l.GOBOTTOM();
    // Company 2 is the last record because SetUp appended it. PACK then takes the deleted record
    // out of the table, and the block ends l before the chooser reads the list.
    l.DELETE();
    l.PACK();
  }
  bool mostrada = false;
  // With no other company and no base there is nothing to offer, so the result is empty and the
  // list is not even shown; the 1 the lambda would answer never counts.
  EXPECT_FALSE(ELIGEEMPRESA(nullptr, false, [&](ui::Window*, const std::vector<std::string>&) {
    mostrada = true;
    return 1;
  }));
  EXPECT_FALSE(mostrada);
  std::vector<std::string> ofrecidas;
  ELIGEEMPRESA(nullptr, true, [&](ui::Window*, const std::vector<std::string>& t) {
    ofrecidas = t;
    return 0;
  });
  // The blank line only separates companies from the two fixed entries, so it goes when no company
  // stands above them.
  EXPECT_THAT(ofrecidas, ElementsAre("Empresa BASE", "MODELOS"));
}

// --- the import

TEST_F(ImportaConfiguracionTest, VatTypesNumberOnFromTheHighestAndBringTheirAccountOnce) {
  // The first member says whether the target already has a default rate of this type; the second
  // is the default flag expected on the arriving "Abono", which is marked in its source.
  struct Caso {
    bool destinoConDefecto;
    const char* llegaMarcado;
  };
  for (const Caso& c : {Caso{true, "F"}, Caso{false, "T"}}) {
    SCOPED_TRACE(c.destinoConDefecto);
    // Both cases write the same rows, so the fixture is rebuilt by hand to give each one clean
    // tables. The calls stay paired with the SetUp and TearDown that the framework makes around
    // the test.
    TearDown();
    SetUp();
    anade(1u, kSlotIva,
          {{"TIPO", Value("S")},
           {"NUMERO", Value(7)},
           {"TEXTO", Value("Propio")},
           {"PORDEFECTO", Value(c.destinoConDefecto)}});
    // A higher number under another type: if it counted, the imported rows would start at 21 and
    // not at 8.
    anade(1u, kSlotIva, {{"TIPO", Value("R")}, {"NUMERO", Value(20)}, {"TEXTO", Value("Otro tipo")}});
    anade(2u, kSlotIva,
          {{"TIPO", Value("S")}, {"NUMERO", Value(1)}, {"TEXTO", Value("Cero")}, {"CTA_IVA", Value("477")}});
    // This row and the one before name the same account in its short form, 477, which has to
    // arrive as 4770000 and be created a single time.
    anade(2u, kSlotIva,
          {{"TIPO", Value("S")},
           {"NUMERO", Value(2)},
           {"TEXTO", Value("Abono")},
           {"CTA_IVA", Value("477")},
           {"PORDEFECTO", Value(true)}});
    anade(2u, kSlotIva, {{"TIPO", Value("S")}, {"NUMERO", Value(3)}, {"TEXTO", Value("Bien")}});
    anade(2u, kSlotIva, {{"TIPO", Value("R")}, {"NUMERO", Value(1)}, {"TEXTO", Value("No se lista")}});
    anade(2u, kSlotCuentas, {{"CUENTA", Value("4770000")}, {"TEXTO", Value("IVA repercutido")}});

    LogicaImporta l;
    l.SETUP2("tipos de IVA", kSlotIva, "S");
    EXPECT_EQ(l.caption(), "Importación de tipos de IVA");
    l.ponOrigen(2);
    // The records were written as Cero, Abono, Bien but are listed by text, and the type R row is
    // left out.
    EXPECT_THAT(textos(l), ElementsAre("Abono", "Bien", "Cero"));
    EXPECT_EQ(l.GRABADATOS_({true, true, true}), 3);
    // Numbering goes on from 7, the highest of type S, in list order: Abono 8, Bien 9, Cero 10.
    // Abono keeps its default mark only when the target had no default, so the type never ends up
    // with two.
    EXPECT_THAT(filas(kSlotIva, {"TIPO", "NUMERO", "TEXTO", "CTA_IVA", "PORDEFECTO"}),
                ElementsAre(::testing::StartsWith("S|7|Propio"), "R|20|Otro tipo||F",
                            std::string("S|8|Abono|4770000|") + c.llegaMarcado, "S|9|Bien||F", "S|10|Cero|4770000|F"));
    EXPECT_THAT(filas(kSlotCuentas, {"CUENTA", "TEXTO"}), ElementsAre("4770000|IVA repercutido"));
  }
}

TEST_F(ImportaConfiguracionTest, ReferencesNumberOnWhateverTheirTextsAndACopyTwiceIsAppendedTwice) {
  anade(1u, kSlotReferencias, {{"TIPO", Value("X")}, {"NUMERO", Value(1)}, {"TEXTO", Value("Zeta")}});
  anade(1u, kSlotReferencias, {{"TIPO", Value("X")}, {"NUMERO", Value(2)}, {"TEXTO", Value("Alfa")}});
  // The source number 9 is dropped on import, and the text matches a row of the target on purpose.
  anade(std::string(GDIRPROGRAMA + "base/"), kSlotReferencias,
        {{"TIPO", Value("X")}, {"NUMERO", Value(9)}, {"TEXTO", Value("Alfa")}});
  LogicaImporta l;
  l.SETUP2("referencias", kSlotReferencias, "X");
  l.ponOrigen(0);
  ASSERT_EQ(l.filas().size(), 1u);
  l.GRABADATOS_({true});
  // The list still stands after the first save, so the same row can go in again. The highest
  // number is 2, then 3, which makes the copies 3 and 4; an equal text holds nothing back.
  l.GRABADATOS_({true});
  EXPECT_THAT(filas(kSlotReferencias, {"NUMERO", "TEXTO"}), ElementsAre("1|Zeta", "2|Alfa", "3|Alfa", "4|Alfa"));
}

TEST_F(ImportaConfiguracionTest, TypeCodesAreValuesNeverFilterText) {
  LogicaImporta l;
  // A table with types needs exactly one character, so both an empty and a two-character code
  // throw.
  for (const char* malo : {"", "SS"}) EXPECT_THROW(l.SETUP2("IVA", kSlotIva, malo), Error) << malo;
  // An empty type is not refused everywhere: the chart and the reports accept one in other tests,
  // but slot 17 does not.
  EXPECT_THROW(l.SETUP2("Diario", 17, ""), Error);
  // A quote would end a quoted filter text early. Being listed shows that it is compared as a
  // plain value.
  anade(2u, kSlotIva, {{"TIPO", Value("'")}, {"NUMERO", Value(1)}, {"TEXTO", Value("Comilla")}});
  l.SETUP2("IVA", kSlotIva, "'");
  l.ponOrigen(2);
  EXPECT_THAT(textos(l), ElementsAre("Comilla"));
  // The chart has no TIPO: its rows are listed unfiltered.
  anade(2u, kSlotCuentas, {{"CUENTA", Value("1000000")}, {"TEXTO", Value("Capital")}});
  // The same object is set up again for another table, and ponOrigen then reads the rows of that
  // one.
  l.SETUP2("cuentas", kSlotCuentas, "S");
  l.ponOrigen(2);
  EXPECT_THAT(textos(l), ElementsAre("1000000 - Capital"));
}

TEST_F(ImportaConfiguracionTest, AccountsAreListedAndCopiedByTheirCodeAtTheTargetsLength) {
  anade(1u, kSlotCuentas, {{"CUENTA", Value("4300000")}, {"TEXTO", Value("Clientes")}});
  // Cut to the target's seven digits this is 4300000, which company 1 already has, so the row is
  // not even listed.
  anade(2u, kSlotCuentas, {{"CUENTA", Value("43000001")}, {"TEXTO", Value("Cliente largo")}});
  anade(2u, kSlotCuentas, {{"CUENTA", Value("57000001")}, {"TEXTO", Value("Caja larga")}});
  // 570 is filled with zeros to 5700000 and 57000001 is cut to the same code, so two listed rows
  // compete for one account.
  anade(2u, kSlotCuentas, {{"CUENTA", Value("570")}, {"TEXTO", Value("Caja corta")}});
  LogicaImporta l;
  l.SETUP2("cuentas", kSlotCuentas, "");
  l.ponOrigen(2);
  EXPECT_THAT(textos(l), ElementsAre("5700000 - Caja corta", "5700000 - Caja larga"));
  // Both rows are ticked but only one is copied: the first takes 5700000 and the second then finds
  // it in use.
  EXPECT_EQ(l.GRABADATOS_({true, true}), 1);
  EXPECT_THAT(filas(kSlotCuentas, {"CUENTA", "TEXTO"}), ElementsAre("4300000|Clientes", "5700000|Caja corta"));
}

TEST_F(ImportaConfiguracionTest, AReportKeepsItsKeyOnlyFromTheModelsAndItsLinesFollow) {
  for (const std::string& carpeta : {GDIRPROGRAMA + "base/", producto->modelos()}) {
    anade(carpeta, kSlotInformes, {{"NUMERO", Value(4)}, {"NOMBRE", Value("Balance")}, {"CLAVE", Value("BAL")}});
    anade(carpeta, kSlotInfapun, {{"INFORME", Value(4)}, {"NUMERO", Value(1)}, {"TEXTO", Value("Activo")}});
    anade(carpeta, kSlotInfapun, {{"INFORME", Value(4)}, {"NUMERO", Value(2)}, {"TEXTO", Value("Pasivo")}});
    // A line of report 5, which must stay behind when report 4 is imported.
    anade(carpeta, kSlotInfapun, {{"INFORME", Value(5)}, {"NUMERO", Value(1)}, {"TEXTO", Value("De otro")}});
  }
  anade(1u, kSlotInformes, {{"NUMERO", Value(10)}, {"NOMBRE", Value("Propio")}});
  LogicaImporta l;
  l.SETUP2("informes", kSlotInformes, "");
  EXPECT_TRUE(l.fuentesDeModelos());
  // Source 0 is the base and -1 the models. The rows are the same in both, so a difference in the
  // result can only come from the source.
  for (int origen : {0, -1}) {
    l.ponOrigen(origen);
    EXPECT_THAT(textos(l), ElementsAre("Balance"));
    l.GRABADATOS_({true});
  }
  // The new reports number on from 10. The copy from the base loses its key and the one from the
  // models keeps BAL.
  EXPECT_THAT(filas(kSlotInformes, {"NUMERO", "NOMBRE", "CLAVE"}),
              ElementsAre("10|Propio|", "11|Balance|", "12|Balance|BAL"));
  // Each line takes the number its report was given, 11 or 12, and keeps its own number within the
  // report.
  EXPECT_THAT(filas(kSlotInfapun, {"INFORME", "NUMERO", "TEXTO"}),
              ElementsAre("11|1|Activo", "11|2|Pasivo", "12|1|Activo", "12|2|Pasivo"));
}

TEST_F(ImportaConfiguracionTest, SheetFormatsShowTheirTypeAndTheStandardModelsPreferLocal) {
  const std::string local = GDIRPROGRAMA + "local/";
  ASSERT_TRUE(os::makeDir(local));
  // Only the Formhoja files are put in the local folder, enough for it to be chosen over the
  // models as the source of this table.
  for (const os::DirEntry& e : os::listDir(producto->modelos(), "Formhoja.*"))
    os::copyFile(producto->modelos() + e.name, local + e.name);
  anade(local, kSlotFormhoja, {{"TIPO", Value("T")}, {"NUMERO", Value(1)}, {"TEXTO", Value("Local")}});
  anade(producto->modelos(), kSlotFormhoja, {{"TIPO", Value("T")}, {"NUMERO", Value(1)}, {"TEXTO", Value("Modelo")}});
  anade(1u, kSlotFormhoja, {{"TIPO", Value("F")}, {"NUMERO", Value(4)}, {"TEXTO", Value("Propio")}});
  LogicaImporta l;
  l.SETUP2("formatos", kSlotFormhoja, "F");
  l.ponOrigen(-1);
  // The setup asks for type F and the source row is of type T, yet it is listed: for this table
  // the type is shown in brackets instead of filtering.
  EXPECT_THAT(textos(l), ElementsAre("[T] Local"));
  EXPECT_EQ(l.carpetaOrigen(), local);
  l.GRABADATOS_({true});
  // The copy takes the type of the setup, F, in place of its own T, and the number after 4. The
  // bracketed type belongs to the list and does not reach the stored text.
  EXPECT_THAT(filas(kSlotFormhoja, {"TIPO", "NUMERO", "TEXTO"}), ElementsAre("F|4|Propio", "F|5|Local"));
}

TEST_F(ImportaConfiguracionTest, NothingIsCopiedBeforeASourceOrWithNoRowTicked) {
  anade(2u, kSlotReferencias, {{"TIPO", Value("X")}, {"TEXTO", Value("Una")}});
  LogicaImporta l;
  l.SETUP2("referencias", kSlotReferencias, "X");
  // Without ponOrigen there are no rows, so a tick has nothing to point at and the count is 0,
  // with no exception.
  EXPECT_EQ(l.GRABADATOS_({true}), 0);
  l.ponOrigen(2);
  EXPECT_EQ(l.GRABADATOS_({false}), 0);
  EXPECT_TRUE(filas(kSlotReferencias, {"TEXTO"}).empty());
}

}  // namespace
