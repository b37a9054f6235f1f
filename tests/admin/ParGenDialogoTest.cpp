// The general-parameters dialog without its window: the currency check, the
// order and rules of saving, what reaches "Pargen" and the run's globals,
// and the General, Facturas and Advertencias pages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "admin/ParGenDialogo.h"
#include "core/Globals.h"
#include "platform/os/Path.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/ParametrosPrueba.h"
#include "support/producto/ProductoPrueba.h"

namespace {

using testsupport::RegistroParametro;

// Reads the file unaltered, so a test can show that not one byte of it was written.
std::string bytes(const std::string& ruta) {
  std::ifstream f(os::resolve(ruta), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The tests drive the dialog through its page members, with no window: abre fills it from the
// table, a test edits the pages, acepta checks and saves, and guardado reads the table again.
class ParGenDialogoTest : public ::testing::Test {
 protected:
  testsupport::ProductoPrueba producto;
  ui::ScriptedUi ui;
  std::string pargen() const { return os::resolve(producto.comun() + "Pargen.dbf"); }
  void guarda(const std::vector<RegistroParametro>& registros) { testsupport::escribeRegistros(pargen(), registros); }
  RPARGEN& leidos() {
    // A new object makes sure that the values come from the table and not from an earlier read. It
    // replaces the previous GPARGEN, so a reference returned before is no longer valid.
    GPARGEN = std::make_unique<RPARGEN>();
    return GPARGEN->LEER();
  }
  // A dialog filled from freshly read parameters.
  FORMPARGEN abre() {
    FORMPARGEN f;
    f.POSTINIT(leidos(), dlvConfDefecto());
    return f;
  }
  void acepta(FORMPARGEN& f) {
    // Saving comes only after a check without faults. A failed ASSERT returns from this function
    // alone, so the test itself goes on.
    ASSERT_EQ(f.CONTROLERRORES(), std::nullopt);
    f.GRABADATOS_(*GPARGEN, dlvConfDefecto());
  }
  std::string guardado(const std::string& clave) {
    std::string v;
    bool hay = false;
    for (const auto& r : testsupport::leeRegistros(pargen()))
      if (r.etiqueta == clave) v += r.texto, hay = true;
    return hay ? v : "<ninguno>";
  }
};

TEST_F(ParGenDialogoTest, TheRateIsReadFromItsLeadingCharactersWithACommaAsThePoint) {
  struct Caso {
    const char* texto;
    bool valido;
  };
  // Comma and point both work and leading blanks are skipped. The limit lies just under 0,00001,
  // which is accepted, while 0,000009 is refused although it is above zero.
  for (const Caso c : {Caso{"166,386", true}, {"166.386", true}, {" 166,386", true}, {"0,00001", true},
                       {"", false}, {"0", false}, {"abc", false}, {"-1", false}, {"0,000009", false}}) {
    SCOPED_TRACE(c.texto);
    FORMPARGEN f = abre();
    // Only the rate is touched, so the two names pass and the check gets as far as this field.
    f.MONEDA.CAMBIO02 = c.texto;
    const auto fallo = f.CONTROLERRORES();
    if (c.valido) {
      EXPECT_EQ(fallo, std::nullopt);
    } else {
      // The fault carries the field as well as the message, so that the dialog can point at it.
      EXPECT_EQ(fallo, (FALLOPARGEN{"La relación de cambio entre monedas ha de ser mayor de cero",
                                    FALLOPARGEN::Campo::CAMBIO02}));
    }
  }
}

TEST_F(ParGenDialogoTest, BothNamesBlankReportOnlyTheFirst) {
  FORMPARGEN f = abre();
  f.MONEDA.MONEDA0 = "  ";
  f.MONEDA.MONEDA2 = "";
  // The rate is wrong too. The check stops at the first fault, in the order first name, second
  // name, rate, so this one is not reported.
  f.MONEDA.CAMBIO02 = "0";
  EXPECT_EQ(f.CONTROLERRORES(),
            (FALLOPARGEN{"No se ha indicado el nombre de la moneda sin decimales", FALLOPARGEN::Campo::MONEDA0}));
  f.MONEDA.MONEDA0 = "Pesetas";
  EXPECT_EQ(f.CONTROLERRORES(),
            (FALLOPARGEN{"No se ha indicado el nombre de la moneda con dos decimales", FALLOPARGEN::Campo::MONEDA2}));
}

TEST_F(ParGenDialogoTest, ARateTypedWithACommaIsStoredWithAPointAndAppliedAtOnce) {
  for (const auto& [tecleado, guardadoEsperado] :
       {std::pair{"166,386", "166.386"}, std::pair{" 2,5", "2.5"}, std::pair{"0,00001", "0.00001"}}) {
    SCOPED_TRACE(tecleado);
    FORMPARGEN f = abre();
    // The blanks around the names go when they are saved, in the table and in the globals alike.
    f.MONEDA.MONEDA0 = "  Pesos ";
    f.MONEDA.MONEDA2 = " Dólares";
    f.MONEDA.CAMBIO02 = tecleado;
    acepta(f);
    EXPECT_EQ(guardado("CAMBIO02"), guardadoEsperado);
    EXPECT_EQ(guardado("MONEDA0"), "Pesos");
    EXPECT_EQ(guardado("MONEDA2"), "Dólares");
    EXPECT_EQ(GMONEDA0, "Pesos");
    EXPECT_EQ(GMONEDA2, "Dólares");
    // The global changes with the save itself, without reading the parameters again. The next line
    // reads them again and gets the same number from the stored text.
    EXPECT_DOUBLE_EQ(GCAMBIO02, leeCambio(tecleado));
    EXPECT_DOUBLE_EQ(leidos().CAMBIO02(), leeCambio(tecleado));
  }
}

TEST_F(ParGenDialogoTest, TheRateIsShownWithTheDecimalSignInForce) {
  // The table holds the rate with a point whatever sign is in force. With no SIGNODECIMAL stored
  // the sign is the comma, so the user sees 166,386.
  guarda({{"CAMBIO02", "166.386", false}});
  EXPECT_EQ(abre().MONEDA.CAMBIO02, "166,386");
  guarda({{"CAMBIO02", "166.386", false}, {"SIGNODECIMAL", ".", false}});
  EXPECT_EQ(abre().MONEDA.CAMBIO02, "166.386");
}

// Each case changes one field of a dialog read anew, saves it and looks at one key. The table is
// not emptied in between, so a case starts from what the earlier ones saved.
TEST_F(ParGenDialogoTest, SavingFollowsTheRulesOfEachField) {
  struct Caso {
    const char* nombre;
    std::function<void(FORMPARGEN&)> cambia;
    const char* clave;
    const char* esperado;
  };
  // A quick backup count of 0 or blank becomes 5, but a blank weekly count is stored as 0. The
  // quarters are joined at two digits each, a blank as 00 and a sign dropped: "20", "", "5", "30"
  // give 20000530. A warning that is on leaves no record, and one that is off stores N.
  const std::vector<Caso> casos{
      {"quick backups 0", [](FORMPARGEN& f) { f.CS.RESRAPIDOS = "0"; }, "RESRAPIDOS", "5"},
      {"quick backups blank", [](FORMPARGEN& f) { f.CS.RESRAPIDOS = ""; }, "RESRAPIDOS", "5"},
      {"quick backups 1", [](FORMPARGEN& f) { f.CS.RESRAPIDOS = "1"; }, "RESRAPIDOS", "1"},
      {"a blank count", [](FORMPARGEN& f) { f.CS.SEMANALES = ""; }, "CSSEMANALES", "0"},
      {"quarters of 0", [](FORMPARGEN& f) { f.FACTURAS.IVA = {"0", "0", "0", "0"}; }, "DIASIVA", "00000000"},
      {"quarters of 25", [](FORMPARGEN& f) { f.FACTURAS.IVA = {"25", "25", "25", "25"}; }, "DIASIVA", "25252525"},
      {"one quarter of 0", [](FORMPARGEN& f) { f.FACTURAS.IVA = {"20", "", "5", "30"}; }, "DIASIVA", "20000530"},
      {"a signed quarter", [](FORMPARGEN& f) { f.FACTURAS.IVA = {"-5", "25", "25", "25"}; }, "DIASIVA", "05252525"},
      {"warning off", [](FORMPARGEN& f) { f.ADVIERTE.VTOSPAGADOS = false; }, "ADVVTOSPAGADOS", "N"},
      {"warning on", [](FORMPARGEN& f) { f.ADVIERTE.BANCOSENEXTRAS = true; }, "ADVBANCOSENEXTRAS", "<ninguno>"},
      {"issued adjustment", [](FORMPARGEN& f) { f.FACTURAS.EMIAJUSTE = "I"; }, "EMIAJUSTE", "I"},
      {"century", [](FORMPARGEN& f) { f.BASE.SIGLO = true; }, "SIGLO", "S"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    FORMPARGEN f = abre();
    c.cambia(f);
    acepta(f);
    EXPECT_EQ(guardado(c.clave), c.esperado);
  }
  FORMPARGEN g = abre();
  g.FACTURAS.IVA = {"20", "", "5", "30"};
  acepta(g);
  // A single 0 among other values survives the round trip; it is only four together that read
  // differently.
  EXPECT_EQ(leidos().DIASIVA(), (RPARGEN::DiasIva{20, 0, 5, 30}));
}

TEST_F(ParGenDialogoTest, FourQuartersOfZeroReadBackAsTwentyFive) {
  FORMPARGEN f = abre();
  f.FACTURAS.IVA = {"0", "0", "0", "0"};
  acepta(f);
  // The table really holds 00000000 in this case; the reading turns it into 25 for each quarter.
  EXPECT_EQ(leidos().DIASIVA(), (RPARGEN::DiasIva{25, 25, 25, 25}));
}

TEST_F(ParGenDialogoTest, ThePointAsDecimalSignMakesTheCommaTheThousandsSignAtOnce) {
  FORMPARGEN f = abre();
  EXPECT_EQ(f.MONEDA.SEPARADOR, ",");
  f.MONEDA.SEPARADOR = ".";
  acepta(f);
  EXPECT_EQ(GSIGNODECIMAL, ".");
  // The thousands sign has no edit of its own here: it follows from the decimal sign, so the two
  // can never be equal. The globals and the runtime settings both have to change, or numbers would
  // be read and shown by different rules.
  EXPECT_EQ(GSIGNOMILES, ",");
  EXPECT_EQ(settings().thousandsSign, ",");
  EXPECT_EQ(guardado("SIGNODECIMAL"), ".");
}

TEST_F(ParGenDialogoTest, FourDigitYearsFollowTheSavedSwitch) {
  FORMPARGEN f = abre();
  EXPECT_FALSE(f.BASE.SIGLO);
  // The defaults only fill the page. The setting that dates follow changes when the dialog is
  // accepted.
  f.BASE.DEFECTO();
  EXPECT_TRUE(f.BASE.SIGLO);
  acepta(f);
  EXPECT_TRUE(settings().century);
  FORMPARGEN g = abre();
  g.BASE.SIGLO = false;
  acepta(g);
  EXPECT_FALSE(settings().century);
}

TEST_F(ParGenDialogoTest, CancellingLeavesTheTableAndTheGlobalsAsTheyWere) {
  guarda({{"MONEDA0", "Pesetas", false}, {"CLAVEAJENA", "queda", false}});
  // The first key allows a check on a parameter that is edited, and the second is one that no page
  // knows.
  FORMPARGEN f = abre();
  const std::string antes = bytes(pargen());
  // A copy and not a reference, so that a change to the shared appearance would show in the
  // comparison.
  const DLVCONFDEFECTO apariencia = dlvConfDefecto();
  // From here each page is edited, by hand or through its defaults. These edits must stay in the
  // pages, since only GRABADATOS_ may carry them to the parameters and the globals.
  f.MONEDA.MONEDA0 = "Otra";
  f.MONEDA.SEPARADOR = ".";
  f.BASE.DEFECTO();
  f.FACTURAS.DEFECTO();
  f.VIDEO.PORDEFECTO();
  f.VIDEO.CAMBIA(FORMPARGENVIDEO::Color::TEXTO, RGBCOLOR(1, 2, 3));
  f.OTRAS.GRIDPONVALOR(1, "APLICACION", Value("Calc"));
  f.BASE.GRIDPONVALOR(3, "TEXTO", Value("Nuevo"));
  // The dialog closes without saving: nothing else runs.
  EXPECT_EQ(bytes(pargen()), antes);
  EXPECT_EQ(GPARGEN->MONEDA0(), "Pesetas");
  EXPECT_EQ(GSIGNODECIMAL, ",");
  EXPECT_EQ(dlvConfDefecto().COLORTEXTO, apariencia.COLORTEXTO);
  // Position 2 is row 3, the letter C, whose new text must not have reached the parameters.
  EXPECT_EQ(GPARGEN->DECLTERCEROS()[2], "");
  EXPECT_EQ(GPARGEN->OTRASAPLICACIONES()[0], AplicacionExterna{});
}

TEST_F(ParGenDialogoTest, KeysNoPageShowsSurviveTheSave) {
  guarda({{"PASS", "Clave1", false}, {"PARAMCONTROL", "SNS", false}, {"CLAVEAJENA", "queda", false}});
  FORMPARGEN f = abre();
  // A save that rewrote the table from the pages alone would lose these three keys.
  acepta(f);
  EXPECT_EQ(guardado("PASS"), "Clave1");
  EXPECT_EQ(guardado("PARAMCONTROL"), "SNS");
  EXPECT_EQ(guardado("CLAVEAJENA"), "queda");
}

TEST_F(ParGenDialogoTest, ACutAtAnyPointOfTheSaveLeavesTheOldOrTheNewParametersWhole) {
  guarda({{"MONEDA0", "Vieja", false}, {"OTRAS_1", "Uno·/bin/uno", false}});
  const auto viejos = testsupport::leeRegistros(pargen());
  bool nuevos = false;
  int cortes = 0;
  // The cut moves one file operation further on each turn, until a save gets far enough to leave
  // the new parameters. The limit of 400 only keeps a save that never succeeds from looping
  // forever.
  for (int corte = 1; corte < 400 && !nuevos; ++corte) {
    SCOPED_TRACE(corte);
    ++cortes;
    // The dialog and GPARGEN are read again on each turn, so nothing a broken save left in memory
    // reaches the next try.
    FORMPARGEN f = abre();
    f.MONEDA.MONEDA0 = "Nueva";
    f.OTRAS.GRIDPONVALOR(2, "APLICACION", Value("Dos"));
    // A command of 95 characters, which also has to come back whole.
    f.OTRAS.GRIDPONVALOR(2, "COMANDO", Value("/opt/" + std::string(90, 'd')));
    {
      os::FaultyFileSystem fs(static_cast<std::uint64_t>(corte));
      // The faulty file system is in use only inside this block, so the checks below read what
      // really stayed on disk.
      os::UseFileSystem uso(fs);
      fs.crashAt(corte);
      try {
        f.GRABADATOS_(*GPARGEN, dlvConfDefecto());
      } catch (const Error&) {
      }
    }
    // The old records, complete, are one of the two results allowed. If anything differs, all the
    // new values must be there, so a mix of both fails in the checks that follow.
    if (testsupport::leeRegistros(pargen()) == viejos) continue;
    RPARGEN& p = leidos();
    EXPECT_EQ(p.MONEDA0(), "Nueva");
    // The middle dot in the stored text separates the name from the command.
    EXPECT_EQ(p.OTRASAPLICACIONES()[0], (AplicacionExterna{"Uno", "/bin/uno"}));
    EXPECT_EQ(p.OTRASAPLICACIONES()[1], (AplicacionExterna{"Dos", "/opt/" + std::string(90, 'd')}));
    nuevos = true;
  }
  EXPECT_TRUE(nuevos) << "the save went through once the cuts were past it";
  // The loop ends at the first cut that leaves new values, so more than 3 turns means that at
  // least the first three left the old ones untouched.
  EXPECT_GT(cortes, 3) << "the cuts fell inside the save";
}

// ---- the General page

TEST_F(ParGenDialogoTest, TheDeclarationRowsAAndBAreFixedAndTheOthersSavedAsEdited) {
  guarda({{"DECLTERC_C", "Tercero C", false}, {"DECLTERC_D", "Tercero D", false}});
  FORMPARGEN f = abre();
  JTABLA* t = f.BASE.TABLA();
  ASSERT_NE(t, nullptr);
  // One row per letter from A to J: row 3 is C, row 4 is D and row 10 is J.
  EXPECT_EQ(t->RECCOUNT(), 10);
  EXPECT_FALSE(f.BASE.GRIDSIEDITAMOS(1));
  EXPECT_FALSE(f.BASE.GRIDSIEDITAMOS(2));
  EXPECT_TRUE(f.BASE.GRIDSIEDITAMOS(3));
  EXPECT_TRUE(f.BASE.GRIDSIEDITAMOS(10));
  // An emptied label is stored by removing its key, not as a blank text.
  f.BASE.GRIDPONVALOR(3, "TEXTO", Value(""));
  // A label still in its editor when the dialog is accepted.
  f.BASE.terminaEdicion = [&] { f.BASE.GRIDPONVALOR(10, "TEXTO", Value("Última  ")); };
  acepta(f);
  // Row A is written with its fixed text although the table had no record for it.
  EXPECT_EQ(guardado("DECLTERC_A"), "No declarable");
  EXPECT_EQ(guardado("DECLTERC_C"), "<ninguno>");
  EXPECT_EQ(guardado("DECLTERC_D"), "Tercero D");
  EXPECT_EQ(guardado("DECLTERC_J"), "Última");
  FORMPARGEN g = abre();
  g.BASE.TABLA()->GOTO(3);
  // A row with no stored label still appears, with its letter and an empty text.
  EXPECT_EQ(g.BASE.TABLA()->SYMFIELDGET("CLAVE").toText(), "C");
  EXPECT_EQ(g.BASE.TABLA()->SYMFIELDGET("TEXTO").toText(), "");
}

TEST_F(ParGenDialogoTest, GeneralDefaultsLeaveTheDeliveryNoteBoxesAndTheGridAlone) {
  FORMPARGEN f = abre();
  FORMPARGENBASE& b = f.BASE;
  // The four delivery note boxes get mixed values, so resetting them either way would be noticed.
  // The other switches are set against their defaults, so each one has to be changed by DEFECTO.
  b.IAALBEMI = true, b.IAALBREC = false, b.IAALBPRE = true, b.IAALBPED = true;
  b.IAEMITIDAS = b.IARECIBIDAS = b.IAEXTRAS = b.IATESORERIA = true;
  b.SIGLO = b.PREGENTSUCESIVAS = b.BUSQRAPCLPR = b.SITESPLANTINI = b.SIFACTURACION = false;
  b.SIANALITICA = true;
  b.GRIDPONVALOR(4, "TEXTO", Value("Mía"));
  b.DEFECTO();
  EXPECT_TRUE(b.SIGLO && b.PREGENTSUCESIVAS && b.BUSQRAPCLPR && b.SITESPLANTINI && b.SIFACTURACION);
  EXPECT_FALSE(b.IAEMITIDAS || b.IARECIBIDAS || b.IAEXTRAS || b.IATESORERIA || b.SIANALITICA);
  EXPECT_TRUE(b.IAALBEMI && b.IAALBPRE && b.IAALBPED);
  EXPECT_FALSE(b.IAALBREC);
  // Position 3 is row 4: the label typed in the grid is kept.
  EXPECT_EQ(b.DECLTERCEROS()[3], "Mía");
}

TEST_F(ParGenDialogoTest, InvoiceAndWarningDefaults) {
  // Each stored value differs from its default, so the checks after DEFECTO cannot pass by chance.
  guarda({{"EMIAJUSTE", "I", false}, {"RECAJUSTE", "P", false}, {"FACTNUEPAGOS", "S", false},
          {"ADVVTOSPAGADOS", "N", false}, {"DIASIVA", "10203040", false}});
  FORMPARGEN f = abre();
  EXPECT_EQ(f.FACTURAS.EMIAJUSTE, "I");
  // The eight digits are split in pairs, 10, 20, 30 and 40, the reverse of the joining done on
  // saving.
  EXPECT_EQ(f.FACTURAS.IVA, (std::array<std::string, 4>{"10", "20", "30", "40"}));
  EXPECT_FALSE(f.ADVIERTE.VTOSPAGADOS);
  f.FACTURAS.DEFECTO();
  f.ADVIERTE.DEFECTO();
  EXPECT_FALSE(f.FACTURAS.FACTNUEPAGOS || f.FACTURAS.RECNUEFECHA || f.FACTURAS.ERVENCIMIENTOS);
  EXPECT_EQ(f.FACTURAS.EMIAJUSTE, "C");
  EXPECT_EQ(f.FACTURAS.RECAJUSTE, "G");
  EXPECT_EQ(f.FACTURAS.RECAJUSTEIRPF, "G");
  EXPECT_EQ(f.FACTURAS.IVA, (std::array<std::string, 4>{"25", "25", "25", "25"}));
  EXPECT_TRUE(f.ADVIERTE.VTOSPAGADOS && f.ADVIERTE.BANCOSENEXTRAS);
}

TEST_F(ParGenDialogoTest, AStoredAdjustmentOutsideTheListSelectsNothing) {
  guarda({{"RECAJUSTEIRPF", "X", false}});
  // X is not one of the codes the page offers, so nothing is selected, and no default is put in
  // its place.
  EXPECT_EQ(abre().FACTURAS.RECAJUSTEIRPF, "");
  // Each entry pairs the text shown with the code stored. E and C share one list, while R has its
  // own, with G and P.
  EXPECT_EQ(ERCONTRAS("E"), (ListaValores{{"Cuenta Cliente", "C"}, {"Cuenta de Ingreso", "I"}}));
  EXPECT_EQ(ERCONTRAS("C"), ERCONTRAS("E"));
  EXPECT_EQ(ERCONTRAS("R"), (ListaValores{{"Cuenta de Gasto", "G"}, {"Cuenta Proveedor", "P"}}));
}

}  // namespace
