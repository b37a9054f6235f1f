// The company parameters over "Param" of a product folder made by code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Globals.h"
#include "core/JTabla.h"
#include "core/Parametros.h"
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

std::vector<std::string> claves(const std::vector<RegistroParametro>& registros) {
  std::vector<std::string> r;
  for (const auto& x : registros) r.push_back(x.etiqueta);
  return r;
}

class ParametrosTest : public ::testing::Test {
 protected:
  testsupport::ProductoPrueba producto;
  std::string param() const { return os::resolve(producto.enEmpresa("Param.dbf")); }
  void guarda(const std::vector<RegistroParametro>& registros) { testsupport::escribeRegistros(param(), registros); }
  RPARAMETROS& leidos() {
    GPARAMETROS->EMPRESA("Mi Empresa SL");
    return GPARAMETROS->LEER();
  }
};

TEST_F(ParametrosTest, AnEmptyTableGivesTheDefaults) {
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
  EXPECT_EQ(p.FINIEJE(), Date::fromYmd(Date::today().year(), 1, 1));
  EXPECT_TRUE(p.FECHAINICIO().isEmpty());
  EXPECT_EQ(p.PLNUMEMI(), (PlanNumeracion{{"0", "Básica", "{FACTURA}/{AÑO}", "S"}}));
  EXPECT_EQ(p.PLNUMEXT(), (PlanNumeracion{{"0", "Básica", "{EXTRA}/{AÑO}", "S"}}));
  EXPECT_EQ(p.PLNUMALBINV(), (PlanNumeracion{{"0", "Básica", "{INVENTARIO}/{AÑO}", "S"}}));
  EXPECT_FALSE(GSERVIDORES->SIABIERTO(12));
}

TEST_F(ParametrosTest, SavingTheDefaultsWritesTheKeysInTheirOrderAndNothingEmpty) {
  const std::string empresas = os::resolve(producto.comun() + "Empresas.dbf");
  const bool hayLista = os::exists(empresas);
  leidos().GRABAR(false);
  const auto registros = testsupport::leeRegistros(param());
  EXPECT_THAT(claves(registros),
              ElementsAre("NUMEMI_0", "NUMREC_0", "NUMEXT_0", "NUMALBEMI_0", "NUMALBREC_0", "NUMALBPRE_0",
                          "NUMALBPED_0", "NUMALBINV_0", "PLANTILLA_EMICON", "PLANTILLA_RECCON", "EN_EUROS",
                          "FEC_CON_REC", "SI_IVA", "G_INGRESOS", "G_GASTOS", "ID_NOMBRE", "INF_PARENTESIS",
                          "INF_ERROR", "DEC_PRECIOS", "DEC_CANTIDADES", "PREGUNTA_NOTAS", "NO_REDUCE_APUNTES",
                          "FECHA_INICIO", "FECHA_FINAL", "SOLO_LECTURA"));
  EXPECT_EQ(registros[0], (RegistroParametro{"NUMEMI_0", "Básica·{FACTURA}/{AÑO}·S", false}));
  EXPECT_EQ(registros[10], (RegistroParametro{"EN_EUROS", "P", false}));
  EXPECT_EQ(registros[11], (RegistroParametro{"FEC_CON_REC", "P", false}));
  // An empty date is stored as the date format's empty text, as other programs expect.
  EXPECT_EQ(registros[22], (RegistroParametro{"FECHA_INICIO", RTrim(DToC(Date())), false}));
  EXPECT_FALSE(hayLista && !os::exists(empresas));
}

TEST_F(ParametrosTest, AccountLengthAndAccounts) {
  guarda({{"DIGITOS_CUENTA", "10", false}, {"PYG", "129", false}, {"IVA_DEBE", "4720000000000", false}});
  const RPARAMETROS& p = leidos();
  EXPECT_EQ(GDIGITOSCUENTA, 10);
  EXPECT_EQ(p.PYG(), "1290000000");
  EXPECT_EQ(p.IVADEBE(), "4720000000");

  GDIGITOSCUENTA = 13;
  GPARAMETROS->GRABAR(false);
  EXPECT_EQ(GDIGITOSCUENTA, 7);
  EXPECT_THAT(claves(testsupport::leeRegistros(param())), Not(Contains("DIGITOS_CUENTA")));

  struct Caso {
    const char* guardado;
    int digitos;
  };
  for (const Caso c : {Caso{"", 7}, Caso{"0", 7}, Caso{"abc", 7}, Caso{"12", 12}, Caso{"13", 7}, Caso{"4x", 4}}) {
    SCOPED_TRACE(c.guardado);
    guarda({{"DIGITOS_CUENTA", c.guardado, false}, {"PYG", "129", false}});
    leidos();
    EXPECT_EQ(GDIGITOSCUENTA, c.digitos);
    EXPECT_EQ(GPARAMETROS->PYG().size(), static_cast<std::size_t>(c.digitos));
  }
}

TEST_F(ParametrosTest, CurrencyVatAndWithholding) {
  struct Caso {
    const char* euros;
    bool enEuros;
    int decimales;
  };
  for (const Caso c : {Caso{"E", true, 2}, Caso{"e", false, 0}, Caso{"P", false, 0}}) {
    guarda({{"EN_EUROS", c.euros, false}});
    const RPARAMETROS& p = leidos();
    EXPECT_EQ(p.ENEUROS(), c.enEuros) << c.euros;
    EXPECT_EQ(p.DECIMALES(), c.decimales);
    EXPECT_EQ(p.DECPRECIOS(), c.decimales) << "DEC_PRECIOS empty follows the currency";
    EXPECT_EQ(GDECIMALES, c.decimales);
  }

  guarda({{"IRPF_PORCENTAJE", "15,5", false}, {"SI_IVA", "S", false}, {"ETI_IVA", "IGIC", false}});
  RPARAMETROS& p = leidos();
  EXPECT_EQ(p.IRPFPORC(), "15.5");
  EXPECT_EQ(p.ETIIVA(), "IVA");
  p.GRABAR(false);
  EXPECT_THAT(claves(testsupport::leeRegistros(param())), Not(Contains("ETI_IVA")));
  EXPECT_THAT(claves(testsupport::leeRegistros(param())), Not(Contains("IRPF_PORCENTAJE")));

  guarda({{"SI_IVA", "N", false}, {"ETI_IVA", "IGIC", false}, {"EMI_ORDEN", "F", false}});
  EXPECT_TRUE(leidos().NOIVA());
  EXPECT_EQ(GPARAMETROS->ETIIVA(), "IGIC");
  EXPECT_EQ(GPARAMETROS->NORDENEMITIDAS(), 4);
  EXPECT_EQ(GPARAMETROS->NORDENRECIBIDAS(), 2);
}

TEST_F(ParametrosTest, ConceptTemplatesAndDates) {
  guarda({{"PLANTILLA_RECCON", "propia", false}});
  EXPECT_EQ(leidos().PLRECCON(), "Rec. {PLANTILLA} {?COMERCIAL}");
  guarda({{"PLANTILLA_EMICON", "E", false}});
  EXPECT_EQ(leidos().PLRECCON(), "");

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
  EXPECT_EQ(p.PLNUMEMI(), (PlanNumeracion{{"A", "Serie A", "A{FACTURA}", "N"}, {"0", "Básica", "{FACTURA}/{AÑO}", "S"}}));
  EXPECT_EQ(p.PLNUMREC(), (PlanNumeracion{{"0", "Mía", "R{FACTURA}", "S"}}));
  EXPECT_EQ(p.PLNUMEXT(), (PlanNumeracion{{"B", "Be", "B{EXTRA}", "S"}, {"0", "Básica", "{EXTRA}/{AÑO}", "N"}}));
  EXPECT_EQ(p.PLNUMALBEMI(), (PlanNumeracion{{"0", "Básica", "{ALBARAN}/{AÑO}", "S"}}));
  EXPECT_EQ(p.TIPONUMDEFECTO(4), "0");
  EXPECT_EQ(p.TIPONUMDEFECTO(7), "B");
  EXPECT_EQ(p.TIPONUMDEFECTO(34), "C");
  EXPECT_EQ(p.TIPONUMDEFECTO(99), "0");
  EXPECT_EQ(p.DAMENUMS(4), (std::vector<std::string>{"A", "0"}));
  EXPECT_EQ(&p.DAMEPLANTILLAS(14), &p.PLNUMSEGUNDBF(14));
  p.DAMEPLANTILLAS(14)[0].plantilla = "cambiada";
  EXPECT_EQ(p.PLRECIBIDAS("0"), "cambiada") << "the plan itself, not a copy";
  EXPECT_EQ(p.PLEMITIDAS(""), "{FACTURA}/{AÑO}");
  EXPECT_EQ(p.PLEMITIDAS("Z"), "{FACTURA}/{AÑO}");
  EXPECT_EQ(p.PLEMITIDAS("A"), "A{FACTURA}");
}

TEST_F(ParametrosTest, EditorRowsAndTexts) {
  RPARAMETROS& p = leidos();
  const PlanNumeracion completa = p.PLCOMPLETA(4);
  ASSERT_EQ(completa.size(), 5u + 26u);
  EXPECT_EQ(completa[0], (FilaNumeracion{"0", "Básica", "{FACTURA}/{AÑO}", "S"}));
  EXPECT_EQ(completa[1], (FilaNumeracion{"1", "Abonos", "", "N"}));
  EXPECT_EQ(completa[2], (FilaNumeracion{"2", "Anticipos", "", "N"}));
  EXPECT_EQ(completa[3], (FilaNumeracion{"3", "Autofacturas", "", "N"}));
  EXPECT_EQ(completa[4], (FilaNumeracion{"9", "Edición libre", "", "N"}));
  EXPECT_EQ(completa[5], (FilaNumeracion{"A", "", "", "N"}));
  EXPECT_EQ(completa[30], (FilaNumeracion{"Z", "", "", "N"}));
  EXPECT_EQ(p.PLCOMPLETA(14).size(), 4u + 26u);
  EXPECT_EQ(p.PLCOMPLETA(31).size(), 3u + 26u);
  EXPECT_EQ(p.PLCOMPLETA(40).size(), 2u + 26u);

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
  EXPECT_TRUE(RPARAMETROS::PLMENUYOPCIONES(12).textos.empty());
}

}  // namespace
