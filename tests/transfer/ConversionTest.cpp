/*
 * Checks the template that turns account codes of one length into another, from the dialog that
 * proposes and validates it to the functions that apply it. Letters in a template stand for digits
 * of the source code by position, A being the first, and digits stand for themselves. The lengths
 * are globals that must be set before the dialog is built; ACEPTAR then stores the template in
 * globals that CONVIERTECTA and cuentaConvertida read, so the fixture resets them around each
 * test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Globals.h"
#include "transfer/Conversion.h"

namespace {

class Conversion : public ::testing::Test {
 protected:
  void SetUp() override { resetGlobalesConversion(); }
  void TearDown() override {
    resetGlobalesConversion();
    // The tests set company lengths from 2 to 10, and the global outlives them.
    GDIGITOSCUENTA = 7;
  }
  // Accepts the template for a source of s digits into a company of d.
  void acepta(int s, int d, const std::string& plantilla) {
    GDIGITOSORIGEN = s;
    GDIGITOSCUENTA = static_cast<std::int16_t>(d);
    ConversionCtas dlg(true);
    // A failed ASSERT returns from this helper alone; the calling test would go on without the
    // template.
    ASSERT_EQ(dlg.ACEPTAR(plantilla), std::nullopt) << plantilla;
  }
};

struct CasoDefecto {
  int origen, destino;
  bool importar;
  const char* plantilla;
};

TEST_F(Conversion, PlantillaPorDefectoSegunLongitudes) {
  // The default keeps the first three letters and takes the rest from the end of the source: 10 to
  // 7 gives ABC and GHIJ. A longer target gets zeros in between, so 4 to 10 gives ABC, six zeros
  // and D. On export the roles swap, and origen is the length to produce.
  const CasoDefecto casos[] = {
      {10, 7, true, "ABCGHIJ"},
      {6, 7, true, "ABC0DEF"},
      {4, 10, true, "ABC000000D"},
      {8, 7, true, "ABCEFGH"},
      {12, 4, true, "ABCL"},
      {4, 4, true, "ABCD"},
      {10, 7, false, "ABC000DEFG"},
      {6, 7, false, "ABCEFG"},
      {7, 7, false, "ABCDEFG"},
      // Below three company digits: the first source letters.
      {6, 2, true, "AB"},
  };
  for (const CasoDefecto& c : casos) {
    GDIGITOSORIGEN = c.origen;
    GDIGITOSCUENTA = static_cast<std::int16_t>(c.destino);
    // A leftover value, so that the clearing checked below can be seen.
    GLONGPLANTILLA = 9;
    ConversionCtas dlg(c.importar);
    EXPECT_EQ(dlg.plantillaDefecto(), c.plantilla) << c.origen << " -> " << c.destino;
    EXPECT_EQ(dlg.longitud(), c.importar ? c.destino : c.origen);
    EXPECT_EQ(GLONGPLANTILLA, 0) << "opening the dialog clears the template";
  }
}

TEST_F(Conversion, RotulosDeCadaSentido) {
  GDIGITOSORIGEN = 6;
  GDIGITOSCUENTA = 7;
  ConversionCtas imp(true);
  EXPECT_EQ(imp.ORIGEN(), "Origen Contaplus : ABCDEF");
  EXPECT_EQ(imp.DESTINO(), "Destino VRK :");
  ConversionCtas exp(false);
  EXPECT_EQ(exp.ORIGEN(), "Origen VRK : ABCDEFG");
  EXPECT_EQ(exp.DESTINO(), "Destino Contaplus :");
}

TEST_F(Conversion, AceptarRechazaConSuMensaje) {
  GDIGITOSORIGEN = 6;
  GDIGITOSCUENTA = 7;
  // The length is checked in characters: ABCÑDEF counts as seven and fails for its Ñ. G is refused
  // because a source of six digits ends at F.
  const struct {
    const char* texto;
    const char* mensaje;
  } casos[] = {
      {"ABCDEF", "El tamaño de la plantilla de conversión ha de ser de 7 dígitos"},
      {"ABCDEFGH", "El tamaño de la plantilla de conversión ha de ser de 7 dígitos"},
      {"ABCDEFG", "Sólamente se pueden incluir en la plantilla : ABCDEF0123456789"},
      {"ABC DEF", "Sólamente se pueden incluir en la plantilla : ABCDEF0123456789"},
      {"ABCÑDEF", "Sólamente se pueden incluir en la plantilla : ABCDEF0123456789"},
  };
  for (const auto& c : casos) {
    ConversionCtas dlg(true);
    EXPECT_EQ(dlg.ACEPTAR(c.texto), std::optional<std::string>(c.mensaje)) << c.texto;
    EXPECT_EQ(GLONGPLANTILLA, 0);
  }
}

TEST_F(Conversion, AceptarGuardaLaPlantilla) {
  // Outer blanks are dropped and small letters are taken as capitals, which leaves ABC0DEF.
  acepta(6, 7, "  abc0def ");
  EXPECT_EQ(GLONGPLANTILLA, 7);
  ASSERT_EQ(GPLANTILLACONVERSION.size(), 7u);
  // A letter is stored as its source position counted from 1, so F is 6; a fixed digit is stored
  // as text with position 0.
  EXPECT_EQ(GPLANTILLACONVERSION[0], (PosicionPlantilla{false, {}, 1}));
  EXPECT_EQ(GPLANTILLACONVERSION[3], (PosicionPlantilla{true, "0", 0}));
  EXPECT_EQ(GPLANTILLACONVERSION[6], (PosicionPlantilla{false, {}, 6}));
}

struct CasoCuenta {
  int origen, destino;
  const char* plantilla;
  const char* cuenta;
  const char* convertida;  // CONVIERTECTA
  const char* guardada;    // cuentaConvertida
};

TEST_F(Conversion, CuentasConvertidas) {
  // A letter may repeat, so ABCDEFF turns 430012 into 4300122. Positions past the end of a short
  // code add no digit: 43000 stays 43000 until cuentaConvertida fills it with zeros to seven.
  const CasoCuenta casos[] = {
      {10, 7, "ABCGHIJ", "4300000123", "4300123", "4300123"},
      {6, 7, "ABC0DEF", "430001", "4300001", "4300001"},
      {10, 7, "ABCGHIJ", "5720000001", "5720001", "5720001"},
      {7, 7, "1BCDEFG", "4300001", "1300001", "1300001"},
      // Short code in a wide field: cut blanks, convert, fill.
      {6, 7, "ABC0DEF", "430   ", "4300   ", "4300000"},
      {7, 7, "ABCDEFG", "43000", "43000", "4300000"},
      {6, 7, "ABCDEFF", "430012", "4300122", "4300122"},
  };
  for (const CasoCuenta& c : casos) {
    acepta(c.origen, c.destino, c.plantilla);
    EXPECT_EQ(CONVIERTECTA(c.cuenta), c.convertida) << c.plantilla << " " << c.cuenta;
    EXPECT_EQ(cuentaConvertida(c.cuenta), c.guardada) << c.plantilla << " " << c.cuenta;
  }
}

TEST_F(Conversion, SinPlantillaLaCuentaPasaIntacta) {
  GLONGPLANTILLA = 0;
  EXPECT_EQ(CONVIERTECTA("572    "), "572    ");
  GDIGITOSCUENTA = 7;
  // Even without a template, cuentaConvertida fits the code to the company's length, filling with
  // zeros or cutting on the right.
  EXPECT_EQ(cuentaConvertida("572    "), "5720000");
  GDIGITOSCUENTA = 4;
  EXPECT_EQ(cuentaConvertida("5720001"), "5720");
}

}  // namespace
