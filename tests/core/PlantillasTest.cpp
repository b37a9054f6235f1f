// The template filler and the number texts built with it.
#include <gtest/gtest.h>

#include "core/Globals.h"
#include "core/Parametros.h"
#include "core/Plantillas.h"
#include "platform/runtime/Settings.h"

namespace {

// Works without a product folder: the tests put plans straight into GPARAMETROS and check the text
// that comes out. Settings and globals are reset on both sides, so signs and token lists do not
// pass from one test to another.
class PlantillasTest : public ::testing::Test {
 protected:
  // The resets must come first. Run later, they would undo the signs, the token lists and the
  // parameters object that the following lines prepare.
  void SetUp() override {
    resetSettings();
    resetCoreGlobals();
    setThousandsSign(".");
    setDecimalSign(",");
    INIGSPLANTILLAS();
    GPARAMETROS = std::make_unique<RPARAMETROS>();
  }
  void TearDown() override {
    resetCoreGlobals();
    resetSettings();
  }
};

struct CasoPlantilla {
  const char* plantilla;
  double numero;
  Date fecha;
  Date registro;
  const char* esperado;
};

TEST_F(PlantillasTest, InvoiceNumberTemplates) {
  const Date marzo2005 = Date::fromYmd(2005, 3, 14);
  const Date registro = Date::fromYmd(2006, 11, 2);
  const CasoPlantilla casos[] = {
      {"{FACTURA}/{AÑO}", 1234, marzo2005, registro, "1.234/2005"},
      {"{FACTURA}/{AÑO}", 0, marzo2005, registro, "/2005"},
      {"{factura, 08}", 42, marzo2005, registro, "00000042"},
      {"[{FACTURA,I6}]", 42, marzo2005, registro, "[42    ]"},
      {"[{FACTURA,D6}]", 42, marzo2005, registro, "[    42]"},
      {"[{FACTURA,M1}]", 42, marzo2005, registro, "[4]"},
      {"[{FACTURA,I2}]", 12345, marzo2005, registro, "[12]"},
      // D and 0 never cut: a number longer than the width stays whole.
      {"[{FACTURA,D2}]", 12345, marzo2005, registro, "[12.345]"},
      {"[{FACTURA,02}]", 12345, marzo2005, registro, "[12.345]"},
      // Flags 10 are width 10; a 0 in front is the zero flag.
      {"[{FACTURA,10}]", 42, marzo2005, registro, "[42]"},
      {"[{FACTURA,D10}]", 42, marzo2005, registro, "[        42]"},
      // P groups once, whatever thousands signs the value already had.
      {"{FACTURA,P}", 1234, marzo2005, registro, "1.234"},
      {"{FACTURA,P}", 1234567, marzo2005, registro, "1.234.567"},
      {"{FACTURA,P}", 123, marzo2005, registro, "123"},
      {"{FACTURA,P}", 0, marzo2005, registro, ""},
      {"{MES}", 1, marzo2005, registro, "03"},
      {"{2AÑO}-{MESR}", 1, marzo2005, Date(), "05-00"},
      {"{2AÑOR}/{AÑOR}/{MESR}", 1, marzo2005, registro, "06/2006/11"},
      {"A{{}B", 1, marzo2005, registro, "A{B"},
      {"A{XYZ}B", 1, marzo2005, registro, "A{XYZ}B"},
      {"A{XYZ,I3}B{FACTURA}", 7, marzo2005, registro, "A{XYZ,I3}B7"},
      {"A{FACTURA", 1, marzo2005, registro, "A{FACTURA"},
      {"A{}B}", 1, marzo2005, registro, "A{}B}"},
      {"{EXTRA}/{AÑO}", 5, marzo2005, registro, "{EXTRA}/2005"},
      {"Nº {FACTURA} ñ", 5, marzo2005, registro, "Nº 5 ñ"},
  };
  for (const CasoPlantilla& c : casos) {
    SCOPED_TRACE(c.plantilla);
    // Replaces the whole plan with a single row "0" on each turn, so the text can only come from
    // the template of this case.
    GPARAMETROS->PLNUMEMI({{"0", "Básica", c.plantilla, "S"}});
    EXPECT_EQ(PLANTILLAFACT(4, "0", c.numero, c.fecha, c.registro), c.esperado);
  }
}

TEST_F(PlantillasTest, WithoutTokenListsNothingIsFilled) {
  // This reset drops the token lists loaded in SetUp and also the parameters, which therefore have
  // to be created again.
  resetCoreGlobals();
  GPARAMETROS = std::make_unique<RPARAMETROS>();
  GPARAMETROS->PLNUMEMI({{"0", "Básica", "{FACTURA}/{AÑO}", "S"}});
  EXPECT_EQ(PLANTILLAFACT(4, "0", 1, Date::fromYmd(2005, 1, 1), Date()), "{FACTURA}/{AÑO}");
}

TEST_F(PlantillasTest, TheSeriesTemplateComesFromTheCodeElseTheDefaultRow) {
  GPARAMETROS->PLNUMREC({{"0", "Básica", "R{FACTURA}", "N"}, {"A", "Otra", "A{FACTURA}", "S"}});
  // An empty code means row "0", even though "A" carries the default mark. Only a code that is not
  // in the plan, like "Q", goes to the marked row.
  EXPECT_EQ(PLANTILLAFACT(14, "", 3, Date(), Date()), "R3");
  EXPECT_EQ(PLANTILLAFACT(14, "A", 3, Date(), Date()), "A3");
  EXPECT_EQ(PLANTILLAFACT(14, "Q", 3, Date(), Date()), "A3");
  GPARAMETROS->PLNUMREC({});
  EXPECT_EQ(PLANTILLAFACT(14, "0", 3, Date(), Date()), "");
}

TEST_F(PlantillasTest, PlainNumberTemplateAndConcepts) {
  // Here values go in plainly: 1234 gets no thousands sign and the months 3 and 0 are not padded
  // to two digits, unlike in PLANTILLAFACT. Only {2AÑO} is shortened, from 2005 to "05".
  EXPECT_EQ(PLANTILLA(1234, "{FACTURA}-{MES}-{MESR}-{2AÑO}", 2005, 2006, 3, 0), "1234-3-0-05");
  const std::string emi = "Emi. {PLANTILLA} {?COMERCIAL}";
  EXPECT_EQ(PLANTILLACON(emi, 1234, 2005, "Nombre SL  ", "Comercial  ", "1.234/2005"), "Emi. 1.234/2005 Comercial");
  // {?COMERCIAL} uses the trade name if there is one and otherwise the name. A text of blanks
  // counts as none, and trailing blanks are removed from whichever is used.
  EXPECT_EQ(PLANTILLACON(emi, 1234, 2005, "Nombre SL  ", "   ", "1.234/2005"), "Emi. 1.234/2005 Nombre SL");
  EXPECT_EQ(PLANTILLACON("{FACTURA} {2AÑO} {AÑO} {NOMBRE}|{COMERCIAL}|{FPROV}", 7, 2004, "N ", "C ", "", "F-9"),
            "7 04 2004 N|C|F-9");
}

}  // namespace
