// The options of a run: the saved default, the dialog's logic and the
// conversions of the flag vector.
#include <gmock/gmock.h>

#include "core/Comandos.h"
#include "core/Parametros.h"
#include "filecontrol/EmpresaControl.h"
#include "filecontrol/FormaControlFicheros.h"

namespace {

using namespace testfc;
using ::testing::ElementsAre;

using Opciones = EmpresaControl;

// leidas and cajas are kept apart because the dialog does not show the vector just as it was read:
// flags 6 and 20 start unticked even where the saved text yields S, as the "NNN" row shows.
struct Guardado {
  const char* paramcontrol;
  const char* leidas;  // the vector read, as letters
  const char* cajas;   // the boxes shown, in flag order, as letters
};

// An empty text gives the built-in vector, but a short one is filled up with S, so "NNN" yields
// three N and seventeen S. A lower-case s reads as N here, unlike in deLetrasEscritas, and letters
// after the twentieth are dropped.
TEST_F(Opciones, TheSavedDefaultGivesTheVectorAndTheBoxes) {
  const Guardado casos[] = {
      {"", "SNSSSNSSSSSSSSSSSSSN", "SNSSSNSSSSSSSSSSSSSN"},
      {"NNN", "NNNSSSSSSSSSSSSSSSSS", "NNNSSNSSSSSSSSSSSSSN"},
      {"s", "NSSSSSSSSSSSSSSSSSSS", "NSSSSNSSSSSSSSSSSSSN"},
      {"SNSNSNSNSNSNSNSNSNSNSSSSS", "SNSNSNSNSNSNSNSNSNSN", "SNSNSNSNSNSNSNSNSNSN"},
  };
  for (const Guardado& c : casos) {
    SCOPED_TRACE(c.paramcontrol);
    // The default has to be in GPARGEN before POSTINIT runs, since the boxes are ticked from it.
    GPARGEN->PARAMCONTROL(c.paramcontrol);
    EXPECT_EQ(LEEPARAMCONTROLFICHEROS().letras(), c.leidas);
    FORMACONTROLFICHEROS forma;
    forma.POSTINIT();
    EXPECT_EQ(forma.opciones().letras(), c.cajas);
    EXPECT_EQ(GPARGEN->PARAMCONTROL(), c.paramcontrol);  // read, never repaired in place
  }
}

// Letters typed on a command line: exactly twenty, each S or N in either
// case; anything else runs nothing instead of clearing every flag.
TEST(OpcionesEscritas, AreTwentySOrNInEitherCaseAndNothingElse) {
  const struct {
    const char* letras;
    const char* leidas;  // null: refused
  } casos[] = {
      {"SNSSSNSSSSSSSSSSSSSN", "SNSSSNSSSSSSSSSSSSSN"},
      {"snsssnsssssssssssssn", "SNSSSNSSSSSSSSSSSSSN"},
      {"NnSsNnSsNnSsNnSsNnSs", "NNSSNNSSNNSSNNSSNNSS"},
      {"XXXXXXXXXXXXXXXXXXXX", nullptr},
      {"SNSSSNSSSSSSSSSSSSSX", nullptr},
      {"SNSSS SSSSSSSSSSSSSN", nullptr},
      {"SNSSSNSSSSSSSSSSSSS", nullptr},
      {"SNSSSNSSSSSSSSSSSSSNS", nullptr},
      {"SNSSSNSSSSSSSSSSSSS\xc3\x91", nullptr},  // a Ñ: twenty characters, not twenty letters S or N
      {"", nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.letras);
    const std::optional<OpcionesControl> o = OpcionesControl::deLetrasEscritas(c.letras);
    // A null leidas must not reach the last comparison, which would read a string through a null
    // pointer.
    if (!c.leidas) {
      EXPECT_FALSE(o);
      continue;
    }
    // ASSERT leaves the test before an empty optional is dereferenced, at the price of skipping
    // the remaining rows.
    ASSERT_TRUE(o);
    EXPECT_EQ(o->letras(), c.leidas);
  }
}

// GUARDAR drops flags 6 and 20 from the text it stores, not from the form. Twenty ticked boxes are
// therefore saved as S everywhere except at those two letters, and the user gets one notice about
// it.
TEST_F(Opciones, SavingWithEveryBoxOnStoresTheCorrectionsClearAndSaysSo) {
  FORMACONTROLFICHEROS forma;
  forma.POSTINIT();
  for (int caja : kCajasControl) forma.marca(caja, true);
  forma.GUARDAR(nullptr);
  EXPECT_THAT(ui.texts(ui::MessageKind::Information), ElementsAre(kCorreccionManual));
  EXPECT_TRUE(forma.marcada(117));  // the boxes stay as the user left them
  // A new RPARGEN filled by LEER shows what reached storage; the old object could only repeat what
  // it held in memory.
  GPARGEN = std::make_unique<RPARGEN>();
  GPARGEN->LEER();
  EXPECT_EQ(GPARGEN->PARAMCONTROL(), "SSSSSNSSSSSSSSSSSSSN");
}

// The notice depends on a correction box being ticked, and here both start unticked. DESMARCAR
// clears flags 7 to 19, so the letters before them stay as the default had them.
TEST_F(Opciones, SavingWithoutCorrectionsSaysNothing) {
  FORMACONTROLFICHEROS forma;
  forma.POSTINIT();
  forma.DESMARCAR();
  forma.GUARDAR(nullptr);
  EXPECT_EQ(ui.count(ui::MessageKind::Information), 0u);
  EXPECT_EQ(GPARGEN->PARAMCONTROL(), "SNSSSNNNNNNNNNNNNNNN");
}

// Boxes 117 and 126 stand for the two corrections, flags 6 and 20. Ticked before DESMARCAR, they
// survive it, as do flags 1 to 5. MARCAR sets 7 to 19 again and leaves flag 2 at N.
TEST_F(Opciones, UnmarkingThenAcceptingClearsOnlyTheTableFlags) {
  FORMACONTROLFICHEROS forma;
  forma.POSTINIT();
  forma.marca(117, true);
  forma.marca(126, true);
  forma.DESMARCAR();
  forma.GRABADATOS_();
  // The accepted flags travel through the global GRESULTADO, so the test confirms that there is a
  // result before deArray reads it.
  ASSERT_TRUE(GR_CONDATOS());
  EXPECT_EQ(OpcionesControl::deArray(GRESULTADO).letras(), "SNSSSSNNNNNNNNNNNNNS");
  forma.MARCAR();
  EXPECT_EQ(forma.opciones().letras(), "SNSSSSSSSSSSSSSSSSSS");
}

TEST_F(Opciones, ACompanyWhoseTaxIsNotVatNamesItInThreeCaptions) {
  FORMACONTROLFICHEROS iva;
  iva.POSTINIT();
  EXPECT_EQ(iva.rotulo(102), "Tipos de IVA");
  // The second form is built after these two settings change; the first keeps serving as the
  // reference for the flags, which the tax name must not alter.
  GPARAMETROS->NOIVA(true);
  GPARAMETROS->ETIIVA("IGIC");
  FORMACONTROLFICHEROS forma;
  forma.POSTINIT();
  EXPECT_EQ(forma.rotulo(102), "Tipos de IGIC");
  EXPECT_EQ(forma.rotulo(108), "Fichero de importes de IGIC");
  EXPECT_EQ(forma.rotulo(112), "Facturas con suma de bases IGIC + el IGIC es distinto al total");
  EXPECT_EQ(forma.rotulo(100), "Cuentas");
  EXPECT_EQ(forma.opciones(), iva.opciones());
}

// PARAMADMONIVA copies flags 1, 4, 5, 9, 13, 14 and 15 from the default and clears the rest. In
// the second case the default has N at 1, 4 and 13, so S remains at 5, 9, 14 and 15, while flag 2,
// saved as S, still comes out N.
TEST_F(Opciones, TheVatRunTakesItsFlagsFromTheDefault) {
  GPARGEN->PARAMCONTROL("");
  EXPECT_EQ(PARAMADMONIVA().letras(), "SNNSSNNNSNNNSSSNNNNN");
  GPARGEN->PARAMCONTROL("NSSNSSSSSSSSNSSSSSSS");
  EXPECT_EQ(PARAMADMONIVA().letras(), "NNNNSNNNSNNNNSSNNNNN");
}

TEST_F(Opciones, TheFlagsGoThroughTheResultArrayAndBack) {
  const OpcionesControl o = OpcionesControl::deLetras("SNNSNSNNSNNSNNSNNSNS");
  const Array a = o.aArray();
  // The array holds one logical value per flag and counts from 1, so at(1) is the first letter, S,
  // and at(2) the second, N.
  ASSERT_EQ(a.size(), 20u);
  EXPECT_TRUE(a.at(1).asLogic());
  EXPECT_FALSE(a.at(2).asLogic());
  EXPECT_EQ(OpcionesControl::deArray(a), o);
}

TEST_F(Opciones, TheResourceHoldsTheControlsOfTheDialog) {
  const ui::DialogResource r = vControlFicheros();
  EXPECT_EQ(r.caption, "Control de ficheros");
  EXPECT_EQ(r.width, 443);
  EXPECT_EQ(r.height, 279);
  int cajas = 0;
  // Each control's right and bottom edges must lie within the dialog, and the number of boxes must
  // match the twenty letters of the vector.
  for (const ui::ControlDef& c : r.controls) {
    if (c.kind == ui::ControlKind::CheckBox) ++cajas;
    EXPECT_LE(c.x + c.width, r.width) << c.name;
    EXPECT_LE(c.y + c.height, r.height) << c.name;
  }
  EXPECT_EQ(cajas, 20);
}

}  // namespace
