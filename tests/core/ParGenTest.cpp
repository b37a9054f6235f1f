// The general parameters over "Pargen" of a product folder made by code,
// and the grid defaults they load.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "core/DlvConfDefecto.h"
#include "core/Globals.h"
#include "core/ParGen.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/ParametrosPrueba.h"
#include "support/producto/ProductoPrueba.h"

namespace {

using testsupport::RegistroParametro;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Read in binary so that two readings can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string bytesFichero(const std::string& ruta) {
  std::ifstream f(os::resolve(ruta), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Each test gets its own product folder. The usual path is guarda to write the records, leidos to
// load them, setters and GRABAR to save, and valorGuardado to see what reached the table.
class ParGenTest : public ::testing::Test {
 protected:
  testsupport::ProductoPrueba producto;
  std::string pargen() const { return os::resolve(producto.comun() + "Pargen.dbf"); }
  // The given records replace the earlier ones: in ReadRules the second call leaves out
  // FONDO_GREEN, and the 10 from the first call is gone.
  void guarda(const std::vector<RegistroParametro>& registros) { testsupport::escribeRegistros(pargen(), registros); }
  // Installs a new global reader and destroys the previous one, so a reference kept from an
  // earlier call must not be used after calling this again.
  RPARGEN& leidos() {
    GPARGEN = std::make_unique<RPARGEN>();
    return GPARGEN->LEER();
  }
  // Reads the table itself, not the loaded object. The marker for a missing record keeps it apart
  // from a record that is there with an empty text.
  std::string valorGuardado(const std::string& clave) {
    for (const auto& r : testsupport::leeRegistros(pargen()))
      if (r.etiqueta == clave) return r.texto;
    return "<ninguno>";
  }
};

// Shared by the empty table and the older layout, which must load the same values. It also looks
// at the globals, the runtime settings and the grid defaults, because reading fills those too. The
// password is left to the callers, as the two cases differ there.
void esperaPorDefecto(const RPARGEN& p) {
  EXPECT_FALSE(p.SIGLO());
  EXPECT_EQ(p.DESTINOCS(), "A:\\");
  EXPECT_EQ(p.FONDORED(), 0);
  EXPECT_EQ(p.FONDOGREEN(), 89);
  EXPECT_EQ(p.FONDOBLUE(), 132);
  EXPECT_EQ(p.FONDOPUNTEADOS(), RGBCOLOR(241, 245, 241));
  EXPECT_EQ(p.FONDODEXTRAS(), RGBCOLOR(244, 255, 255));
  EXPECT_EQ(p.FONDODCOMPENSACION(), RGBCOLOR(194, 196, 228));
  EXPECT_EQ(p.DIASIVA(), (RPARGEN::DiasIva{25, 25, 25, 25}));
  EXPECT_TRUE(p.SIFACTURACION());
  EXPECT_FALSE(p.SIANALITICA());
  EXPECT_TRUE(p.PREGENTSUCESIVAS());
  EXPECT_FALSE(p.SIIAALBPED());
  EXPECT_EQ(p.RECAJUSTE(), "G");
  EXPECT_EQ(p.RECAJUSTEIRPF(), "G");
  EXPECT_EQ(p.EMIAJUSTE(), "C");
  EXPECT_EQ(p.MONEDA0(), "Pesetas");
  EXPECT_EQ(p.MONEDA2(), "Euros");
  EXPECT_DOUBLE_EQ(p.CAMBIO02(), 166.386);
  EXPECT_EQ(p.SIGNODECIMAL(), ",");
  EXPECT_EQ(GSIGNOMILES, ".");
  EXPECT_EQ(settings().thousandsSign, ".");
  EXPECT_EQ(GMONEDA0, "Pesetas");
  EXPECT_DOUBLE_EQ(GCAMBIO02, 166.386);
  EXPECT_EQ(p.CSDIARIAS(), 3);
  EXPECT_EQ(p.CSANUALES(), 3);
  EXPECT_EQ(p.RESRAPIDOS(), 5);
  EXPECT_TRUE(p.ADVVTOSPAGADOS());
  EXPECT_TRUE(p.ADVBANCOSENEXTRAS());
  // The list has ten places and only the first two have a default text.
  EXPECT_EQ(p.DECLTERCEROS(), (std::vector<std::string>{"No declarable", "Declaración normal", "", "", "", "", "", "",
                                                       "", ""}));
  EXPECT_EQ(p.OTRASAPLICACIONES(), std::vector<AplicacionExterna>(15));
  // Fatal on failure, because the lines below go through the pointer.
  ASSERT_NE(GDLVCONFDEFECTO, nullptr);
  EXPECT_EQ(GDLVCONFDEFECTO->COLORTEXTO, RGBCOLOR(64, 0, 0));
  EXPECT_EQ(GDLVCONFDEFECTO->COLORFONDOCA, 9849600u);
  EXPECT_EQ(GDLVCONFDEFECTO->TIPOLETRA, "MS Sans Serif");
  EXPECT_EQ(GDLVCONFDEFECTO->ALTURALINEA, 18);
  EXPECT_TRUE(GDLVCONFDEFECTO->SIGRABARAUTOMATICO);
}

TEST_F(ParGenTest, AnEmptyTableGivesTheDefaults) {
  // Set although it must not be used: a table with the current layout and no password gives an
  // empty one, not this fallback.
  gPassRespaldo = "54321";
  const RPARGEN& p = leidos();
  esperaPorDefecto(p);
  EXPECT_EQ(p.PASS(), "");
}

TEST_F(ParGenTest, AnOlderLayoutGivesTheDefaultsAndTheFallbackPasswordAndIsLeftAlone) {
  // The table is built again with fields CLAVE and VALOR, a layout the reader does not take its
  // parameters from.
  os::removeFile(pargen());
  DbfTable::create(producto.comun() + "Pargen.dbf", {{"CLAVE", 'C', 10, 0}, {"VALOR", 'C', 40, 0}},
                   CodePage::Windows1252);
  const std::string antes = bytesFichero(pargen());
  gPassRespaldo = "54321";
  RPARGEN& p = leidos();
  esperaPorDefecto(p);
  EXPECT_EQ(p.PASS(), "54321");
  // Meeting the older layout while reading leaves this mark in the common folder.
  EXPECT_EQ(bytesFichero(producto.comun() + "actualiza.dat"), "XX");
  // Saving must do nothing here. The comparison covers the whole file, so even a changed header
  // byte would show.
  p.GRABAR();
  EXPECT_EQ(bytesFichero(pargen()), antes);
}

TEST_F(ParGenTest, AReadOnlyPargenMakesTheWholeProductWritableFirst) {
  guarda({{"SIGLO", "S", false}});
  // A second table, in the company's folder, shows that the permissions are changed beyond the
  // file being read.
  const std::string otro = os::resolve(producto.enEmpresa("Param.dbf"));
  ASSERT_EQ(::chmod(pargen().c_str(), 0444), 0);
  ASSERT_EQ(::chmod(otro.c_str(), 0444), 0);
  EXPECT_TRUE(leidos().SIGLO());
  for (const std::string& f : {pargen(), otro}) {
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    // Only the owner's write bit matters; the other bits are not compared.
    EXPECT_NE(st.st_mode & S_IWUSR, 0u) << f;
  }
}

TEST_F(ParGenTest, WithoutAFallbackSettingThePasswordIsEmpty) {
  // An older layout again, but with gPassRespaldo not set by this test.
  os::removeFile(pargen());
  DbfTable::create(producto.comun() + "Pargen.dbf", {{"CLAVE", 'C', 10, 0}}, CodePage::Windows1252);
  EXPECT_EQ(leidos().PASS(), "");
}

TEST_F(ParGenTest, ReadRules) {
  guarda({{"PASS", "777", false},
          {"FONDO_GREEN", "10", false},
          {"FONDO_DEXTRAS", "0", false},
          {"FONDO_DEMITIDAS", "abc", false},
          {"FONDO_DRECIBIDAS", "255", false},
          {"DIASIVA", "00000000", false},
          {"CAMBIO02", "166,386", false},
          {"SIANALITICA", "S", false},
          {"SIFACTURACION", "N", false},
          {"PREGENTSUCESIVAS", "No", false},
          {"SIIAEMITIDAS", "s", false},
          {"ADVVTOSPAGADOS", "N", false},
          {"ADVBANCOSENEXTRAS", "S", false},
          {"CSDIARIAS", "7", false},
          {"IMP_EXPOR", "/datos/import/", false}});
  const RPARGEN& p = leidos();
  EXPECT_EQ(p.PASS(), "777");
  EXPECT_EQ(p.FONDOGREEN(), 89) << "FONDO_RED empty: all three take their defaults";
  // For this colour a stored 0 counts as not set, and so does the text abc in the next one. 255 is
  // a valid value and is kept.
  EXPECT_EQ(p.FONDODEXTRAS(), RGBCOLOR(244, 255, 255));
  EXPECT_EQ(p.FONDODEMITIDAS(), RGBCOLOR(255, 255, 223));
  EXPECT_EQ(p.FONDODRECIBIDAS(), 255u);
  // Eight zeros also count as not set and give 25 four times.
  EXPECT_EQ(p.DIASIVA(), (RPARGEN::DiasIva{25, 25, 25, 25}));
  // The rate is read with a decimal comma here, while GRABAR writes it with a point.
  EXPECT_DOUBLE_EQ(p.CAMBIO02(), 166.386);
  EXPECT_TRUE(p.SIANALITICA());
  EXPECT_FALSE(p.SIFACTURACION());
  // The default is true, but a stored text other than S means false, so No turns it off.
  EXPECT_FALSE(p.PREGENTSUCESIVAS());
  EXPECT_FALSE(p.SIIAEMITIDAS()) << "only exactly S";
  EXPECT_FALSE(p.ADVVTOSPAGADOS());
  EXPECT_TRUE(p.ADVBANCOSENEXTRAS());
  EXPECT_EQ(p.CSDIARIAS(), 7);
  EXPECT_EQ(GIMPEXPOR, "/datos/import/");

  guarda({{"FONDO_RED", "1", false}, {"FONDO_BLUE", "3", false}, {"DIASIVA", "05102015", false}});
  EXPECT_EQ(leidos().FONDORED(), 1);
  // Once FONDO_RED has a value the three components are taken as stored, so the missing green is 0
  // and not its default 89.
  EXPECT_EQ(GPARGEN->FONDOGREEN(), 0);
  EXPECT_EQ(GPARGEN->FONDOBLUE(), 3);
  // The text is cut into pairs of digits: 05, 10, 20 and 15.
  EXPECT_EQ(GPARGEN->DIASIVA(), (RPARGEN::DiasIva{5, 10, 20, 15}));
}

TEST_F(ParGenTest, TheDecimalSignSetsTheThousandsSignAndTheRuntime) {
  // Both signs must give a comma for thousands. The default decimal comma gives a point instead,
  // so the two signs do not coincide.
  for (const char* signo : {".", ";"}) {
    guarda({{"SIGNODECIMAL", signo, false}});
    leidos();
    EXPECT_EQ(GSIGNODECIMAL, signo);
    EXPECT_EQ(GSIGNOMILES, ",");
    EXPECT_EQ(settings().decimalSign, signo);
    EXPECT_EQ(settings().thousandsSign, ",");
  }
  // With no SIGNODECIMAL record the thousands sign returns to the point, although the loop left a
  // comma in the global.
  guarda({{"SIGLO", "S", false}});
  leidos();
  EXPECT_TRUE(settings().century);
  EXPECT_EQ(GSIGNOMILES, ".");
}

TEST_F(ParGenTest, SavingRoundTripsAndKeepsWhatItDoesNotWrite) {
  // Three records that saving must leave alone: a parameter that is read but not written, and two
  // more that must come through with their text unchanged.
  guarda({{"TRADUCCION", "lo que sea", false}, {"_G01", "Uno·x", false}, {"AJENA", "de otro", false}});
  RPARGEN& p = leidos();
  p.DIASIVA({5, 10, 20, 15});
  p.ADVVTOSPAGADOS(true);
  p.ADVBANCOSENEXTRAS(false);
  p.CAMBIO02(200.5);
  p.TRADUCCION("no se guarda");
  p.PASS("1234");
  auto aplicaciones = p.OTRASAPLICACIONES();
  aplicaciones[0] = {"Editor", "gedit"};
  p.OTRASAPLICACIONES(aplicaciones);
  auto declaraciones = p.DECLTERCEROS();
  // An emptied first description is saved as its default text, No declarable, as checked below.
  declaraciones[0] = "";
  declaraciones[2] = "Otra";
  p.DECLTERCEROS(declaraciones);
  GDLVCONFDEFECTO->TAMLETRA = 10;
  GDLVCONFDEFECTO->SINEGRITA = true;
  GIMPEXPOR = "/exporta/   ";
  p.GRABAR();

  EXPECT_EQ(valorGuardado("DIASIVA"), "05102015");
  // This warning is on by default, so true leaves no record and only false is written, as N.
  // Reading the missing record gives true again.
  EXPECT_EQ(valorGuardado("ADVVTOSPAGADOS"), "<ninguno>");
  EXPECT_EQ(valorGuardado("ADVBANCOSENEXTRAS"), "N");
  EXPECT_EQ(valorGuardado("CAMBIO02"), "200.5");
  EXPECT_EQ(valorGuardado("TRADUCCION"), "lo que sea");
  EXPECT_EQ(valorGuardado("_G01"), "Uno·x");
  EXPECT_EQ(valorGuardado("AJENA"), "de otro");
  // Name and command share one record, joined by a middle dot. The suffix counts from 1, so
  // element 0 is OTRAS_1; the descriptions use letters, so element 2 is DECLTERC_C.
  EXPECT_EQ(valorGuardado("OTRAS_1"), "Editor·gedit");
  EXPECT_EQ(valorGuardado("OTRAS_2"), "<ninguno>");
  EXPECT_EQ(valorGuardado("DECLTERC_A"), "No declarable");
  EXPECT_EQ(valorGuardado("DECLTERC_C"), "Otra");
  EXPECT_EQ(valorGuardado("DLVTAMLETRA"), "10");
  EXPECT_EQ(valorGuardado("DLVNEGRITA"), "S");
  EXPECT_EQ(valorGuardado("DLVCOLORFONDOCA"), "9849600");
  // Trailing spaces of the global are dropped on saving.
  EXPECT_EQ(valorGuardado("IMP_EXPOR"), "/exporta/");
  EXPECT_EQ(testsupport::leeRegistros(pargen())[0].etiqueta, "TRADUCCION") << "read keys keep their place";

  // This call destroys the object behind p, so from here on only q may be used.
  RPARGEN& q = leidos();
  EXPECT_EQ(q.PASS(), "1234");
  EXPECT_EQ(q.DIASIVA(), (RPARGEN::DiasIva{5, 10, 20, 15}));
  EXPECT_TRUE(q.ADVVTOSPAGADOS());
  EXPECT_FALSE(q.ADVBANCOSENEXTRAS());
  EXPECT_DOUBLE_EQ(q.CAMBIO02(), 200.5);
  EXPECT_EQ(q.TRADUCCION(), "lo que sea");
  EXPECT_EQ(q.OTRASAPLICACIONES()[0], (AplicacionExterna{"Editor", "gedit"}));
  EXPECT_EQ(q.DECLTERCEROS()[2], "Otra");
  EXPECT_EQ(GDLVCONFDEFECTO->TAMLETRA, 10);
  EXPECT_TRUE(GDLVCONFDEFECTO->SINEGRITA);
}

TEST_F(ParGenTest, ExternalApplications) {
  guarda({{"OTRAS_1", "Editor·gedit", false},
          {"OTRAS_2", "A·b·c", false},
          {"OTRAS_3", "Sin comando·", false},
          {"OTRAS_4", "·sin nombre", false},
          {"OTRAS_15", "Última  ·orden  ", false}});
  RPARGEN& p = leidos();
  EXPECT_EQ(p.OTRASAPLICACIONES()[0], (AplicacionExterna{"Editor", "gedit"}));
  // Elements 1 to 3 are OTRAS_2 to OTRAS_4: three parts, no command and no name. An entry counts
  // only with exactly two filled parts; the others load as empty.
  for (std::size_t i : {1u, 2u, 3u}) EXPECT_EQ(p.OTRASAPLICACIONES()[i], AplicacionExterna{}) << i;
  EXPECT_EQ(p.OTRASAPLICACIONES()[14], (AplicacionExterna{"Última", "orden"}));
  p.GRABAR();
  // An entry refused on reading is empty in memory, so saving removes its record too.
  EXPECT_EQ(valorGuardado("OTRAS_2"), "<ninguno>");
  EXPECT_EQ(valorGuardado("OTRAS_15"), "Última·orden");
}

TEST_F(ParGenTest, ASecondReadStartsTheGridDefaultsAgainFromTheFactoryValues) {
  guarda({{"DLVTIPOLETRA", "Arial", false}, {"DLVCOLORTEXTOH", "0", false}, {"DLVCOLORTEXTO", "", false}});
  leidos();
  EXPECT_EQ(GDLVCONFDEFECTO->TIPOLETRA, "Arial");
  // Changes made only in memory, with no record behind them, so a second read must undo them.
  GDLVCONFDEFECTO->ALTURALINEA = 40;
  GDLVCONFDEFECTO->SIBUSCAARRIBA = true;
  // Reads again with the same object, unlike leidos, to show that LEER itself puts the factory
  // values back before applying the records. Arial returns because it is stored, and the empty
  // DLVCOLORTEXTO leaves the factory colour.
  GPARGEN->LEER();
  EXPECT_EQ(GDLVCONFDEFECTO->ALTURALINEA, 18);
  EXPECT_FALSE(GDLVCONFDEFECTO->SIBUSCAARRIBA);
  EXPECT_EQ(GDLVCONFDEFECTO->TIPOLETRA, "Arial");
  EXPECT_EQ(GDLVCONFDEFECTO->COLORTEXTO, RGBCOLOR(64, 0, 0));
}

TEST_F(ParGenTest, Warnings) {
  RPARGEN& p = leidos();
  {
    ui::ScriptedUi ui;
    // Cancelled but not ticked: the function returns the cancel answer, and the warning stays on
    // for next time.
    ui.answerWarning(true, false);
    EXPECT_TRUE(p.ADVIERTEVTOSPAGADOS(nullptr));
    EXPECT_THAT(ui.texts(ui::MessageKind::WarningDialog),
                ElementsAre("Este vencimiento ya ha sido pagado completamente.\r\n"
                            "Si lo que precisa es cambiar la fecha o la entidad o el importe por el que se ha "
                            "pagado deberá hacerlo desde Tesorería.\r\n"
                            "¿ Cancelamos la edición de este vencimiento ?"));
    EXPECT_TRUE(p.ADVVTOSPAGADOS());
  }
  {
    ui::ScriptedUi ui;
    // Not cancelled but ticked: the caller goes on, and this warning is switched off for good.
    ui.answerWarning(false, true);
    EXPECT_FALSE(p.ADVIERTEBANCOSENEXTRAS(nullptr, "5720001"));
    EXPECT_THAT(ui.texts(ui::MessageKind::WarningDialog),
                ElementsAre("La cuenta 5720001 corresponde a una cuenta de tesorería, y sus movimientos deben "
                            "anotarse a través de Tesorería.\r\n¿ Cancelamos la grabación de este movimiento ?"));
    EXPECT_EQ(valorGuardado("ADVBANCOSENEXTRAS"), "N") << "saved at once";
  }
  {
    // No answer is scripted, since the ticked box above must make this call return false without
    // asking.
    ui::ScriptedUi ui;  // no dialog expected
    EXPECT_FALSE(p.ADVIERTEBANCOSENEXTRAS(nullptr, "5720001"));
    EXPECT_THAT(ui.texts(), IsEmpty());
  }
}

TEST_F(ParGenTest, ASmallRateIsStoredInPlainDigitsAndReadsBackTheSame) {
  // The smallest rate is the telling one: common number formatting would write 0.00001 as 1e-05.
  // The search for an e catches that, and the second read checks that no digits were lost.
  for (const double cambio : {0.00001, 0.0001234, 166.386, 1e6}) {
    RPARGEN& p = leidos();
    p.CAMBIO02(cambio);
    p.GRABAR();
    EXPECT_EQ(valorGuardado("CAMBIO02").find('e'), std::string::npos) << valorGuardado("CAMBIO02");
    EXPECT_DOUBLE_EQ(leidos().CAMBIO02(), cambio);
  }
}

TEST(DlvConfDefectoTest, FactoryValuesAndFont) {
  DLVCONFDEFECTO d;
  EXPECT_TRUE(d.SIICOCONFIGURACION);
  // Construction alone leaves the font name empty; the factory values arrive with PORDEFECTO.
  EXPECT_EQ(d.TIPOLETRA, "");
  d.PORDEFECTO();
  EXPECT_EQ(d.COLORTEXTO, 64u);
  EXPECT_EQ(d.COLORFONDO, 16777215u);
  // Colours are packed with red in the lowest byte: 241 + 245 * 256 + 241 * 65536 = 15857137, the
  // same colour as RGBCOLOR(241, 245, 241) in the defaults above.
  EXPECT_EQ(d.COLORFONDOPUNTEADOS, 15857137u);
  EXPECT_EQ(d.COLORFONDOH, 14273995u);
  EXPECT_EQ(d.COLORNUMEROSNEGATIVOS, 255u);
  EXPECT_EQ(d.TAMLETRA, 8);
  EXPECT_FALSE(d.SINEGRITA);
  d.PONTIPOLETRA("Courier", 12, true, true);
  EXPECT_EQ(d.TIPOLETRA, "Courier");
  EXPECT_EQ(d.TAMLETRA, 12);
  EXPECT_TRUE(d.SINEGRITA && d.SICURSIVA);
}

}  // namespace
