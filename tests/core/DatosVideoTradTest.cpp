// Caption overrides of the screen-layout registry, over a "VideoTrad.dbf"
// made by code in the shared folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "core/ColumnaDlv.h"
#include "core/DatosVideo.h"
#include "core/JServer.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/producto/ProductoPrueba.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

namespace {

// Type and length are the same for every column, as the tests look only at the name and the
// caption.
CLDLVCOLUMNA columna(const char* simbolo, const char* cabecera) {
  CLDLVCOLUMNA c;
  c.SIMBOLO = simbolo;
  c.TIPO = 2;
  c.LONGITUD = 10;
  c.CABECERA = cabecera;
  return c;
}

std::vector<std::string> cabeceras(const COLUMNASDLV& d) {
  std::vector<std::string> v;
  for (const CLDLVCOLUMNA& c : d) v.push_back(c.CABECERA);
  return v;
}

// Tests write the caption table first and open the registry afterwards, so that its start finds
// the rows. The registry gets the base name "Video" and derives "VideoTrad.dbf" from it.
class DatosVideoTradTest : public ::testing::Test {
 protected:
  std::string trad() const { return producto.comun() + "VideoTrad.dbf"; }
  std::unique_ptr<DATOSVIDEO> abre() { return std::make_unique<DATOSVIDEO>(producto.comun() + "Video"); }

  void escribeTrad(const std::vector<FILATRAD>& filas) {
    // SECUENCIA is three wide here: captions belong to one screen code, not to the path that led
    // to it.
    DBSERVER::DBCREATE(trad(), std::vector<FieldDef>{{"SECUENCIA", 'C', 3, 0}, {"CAMPOS", 'M', 10, 0}});
    JSERVER t(trad());
    for (const FILATRAD& f : filas) {
      t.APPEND();
      t.FIELDPUT("SECUENCIA", Value(f.secuencia));
      t.FIELDPUT("CAMPOS", Value(f.campos));
    }
    // Closed before the test opens the registry over the same table.
    t.CLOSE();
  }
  // Reads the rows back from disk, past the registry's memory. The codes used fill the three
  // characters, so no padding has to be allowed for.
  std::vector<FILATRAD> leeTrad() {
    JSERVER t(trad());
    std::vector<FILATRAD> filas;
    for (t.GOTOP(); !t.EOF_(); t.SKIP())
      filas.push_back({t.FIELDGET("SECUENCIA").toText(), t.FIELDGET("CAMPOS").toText()});
    t.CLOSE();
    return filas;
  }

  testsupport::ProductoPrueba producto;
  ui::ScriptedUi pantalla;
};

TEST_F(DatosVideoTradTest, AMissingFileIsCreatedEmptyAtStart) {
  auto v = abre();
  EXPECT_EQ(v->FICHEROTRAD(), trad());
  ASSERT_TRUE(os::exists(trad()));
  JSERVER t(trad());
  EXPECT_EQ(t.FCOUNT(), 2);
  EXPECT_EQ(t.FIELDNAME(1), "SECUENCIA");
  EXPECT_EQ(t.FIELDNAME(2), "CAMPOS");
  EXPECT_EQ(t.RECCOUNT(), 0);
}

// Of two rows with the same code the first one counts, so "Segunda fila" is never seen. A line for
// a field that is not among the columns, such as OTRO, is passed over.
TEST_F(DatosVideoTradTest, OverridesRenameTheColumnsOfTheirCodeOnly) {
  escribeTrad({{"L01", "CUENTA·Cuenta contable\r\nTEXTO·Concepto\r\nOTRO·Nada"},
               {"L01", "CUENTA·Segunda fila"}});
  auto v = abre();
  COLUMNASDLV defs{columna("CUENTA", "Cuenta"), columna("FECHA", "Fecha"), columna("TEXTO", "Texto")};

  // No row has this code, so the captions stay as they were.
  v->PUSHSECUENCIA("L09");
  v->TRADDLV(defs);
  EXPECT_THAT(cabeceras(defs), ElementsAre("Cuenta", "Fecha", "Texto"));

  // Pushed on top of L09, so the path is now "L09L01"; the row is still found, as only the current
  // code is compared.
  v->PUSHSECUENCIA("L01");
  v->TRADDLV(defs);
  EXPECT_THAT(cabeceras(defs), ElementsAre("Cuenta contable", "Fecha", "Concepto"));
}

TEST_F(DatosVideoTradTest, OnlyLinesOfTwoNonBlankPiecesCount) {
  escribeTrad({{"L02", "  cuenta  ·  Subcuenta  \r\nTEXTO·   \r\nSINPUNTO\r\nA·B·C\r\n   ·Vacio\r\n\r\nFECHA·Día"}});
  auto v = abre();
  v->PUSHSECUENCIA("L02");
  // Names are trimmed and turned to upper case, captions only trimmed. A blank caption, a line
  // without a middle dot, one with three pieces and one with a blank name are all dropped.
  EXPECT_THAT(v->TRADLISTA(), ElementsAre(Pair("CUENTA", "Subcuenta"), Pair("FECHA", "Día")));
}

TEST_F(DatosVideoTradTest, OnlyTheFirstDefinitionOfAFieldIsRenamed) {
  escribeTrad({{"L03", "cuenta·Nueva"}});
  auto v = abre();
  v->PUSHSECUENCIA("L03");
  // Two columns with one name in different case: the override goes to the first and the second
  // keeps "Otra".
  COLUMNASDLV defs{columna("CUENTA", "Una"), columna("Cuenta", "Otra")};
  v->TRADDLV(defs);
  EXPECT_THAT(cabeceras(defs), ElementsAre("Nueva", "Otra"));
}

// Covers the three fates of a row on saving: L01 is untouched and kept, L02 is emptied and
// dropped, L05 is new and added at the end.
TEST_F(DatosVideoTradTest, SavedCaptionsSurviveTheRunButEmptyOnesDoNot) {
  escribeTrad({{"L01", "CUENTA·Cuenta contable"}, {"L02", "TEXTO·Concepto"}});
  {
    auto v = abre();
    v->PUSHSECUENCIA("L02");
    // Works on the current code, so the push before it decides whose captions are cleared.
    v->PONTRAD("");
    v->PUSHSECUENCIA("L05");
    v->PONTRAD("FECHA·Día\r\nTEXTO·Detalle");
    EXPECT_TRUE(v->TRADGRABA());
  }
  EXPECT_THAT(leeTrad(), ElementsAre(FILATRAD{"L01", "CUENTA·Cuenta contable"},
                                     FILATRAD{"L05", "FECHA·Día\r\nTEXTO·Detalle"}));
  auto v = abre();
  v->PUSHSECUENCIA("L02");
  // With its row gone from the table, L02 is back to the columns' own captions.
  EXPECT_THAT(v->TRADLISTA(), IsEmpty());
  v->PUSHSECUENCIA("L05");
  EXPECT_THAT(v->TRADLISTA(), ElementsAre(Pair("FECHA", "Día"), Pair("TEXTO", "Detalle")));
}

// The caption editor tells the user the captions were saved: a file gone
// since the start must not make that untrue.
TEST_F(DatosVideoTradTest, SavingCreatesAFileGoneSinceTheStart) {
  auto v = abre();
  // Both files go after the registry has loaded, so only the save itself can bring them back.
  for (const char* ext : {".dbf", ".fpt"}) os::removeFile(os::changeExtension(trad(), ext));
  v->PUSHSECUENCIA("L07");
  v->PONTRAD("CUENTA·Cta");
  EXPECT_TRUE(v->TRADGRABA());
  // True has to mean that the row is on disk, so the table is read again instead of trusting the
  // result.
  EXPECT_THAT(leeTrad(), ElementsAre(FILATRAD{"L07", "CUENTA·Cta"}));
}

TEST_F(DatosVideoTradTest, AFileThatCannotBeOpenedGivesNoOverridesAndSavesNothing) {
  // Keeps the opens that are bound to fail from waiting; it is undone at the end, as the hook
  // would outlast this test.
  ponPausaApertura([](int) {});
  {
    std::ofstream(os::native(trad()), std::ios::binary) << "esto no es una tabla";
  }
  auto v = abre();
  EXPECT_THAT(v->ATRAD(), IsEmpty());
  v->PUSHSECUENCIA("L01");
  v->PONTRAD("CUENTA·Cta");
  // The caption stays in memory only, and the caller is told so by the false.
  EXPECT_FALSE(v->TRADGRABA());
  ponPausaApertura(nullptr);
}

TEST(CLDLVCOLUMNA, AbsentItemsAreKeptApartFromGivenOnes) {
  // Five items: no edit mode, colours or label of their own. edicion() then gives 5, and rotulo()
  // makes "Nombre" out of the field name because the caption is empty.
  const CLDLVCOLUMNA cinco = CLDLVCOLUMNA::deArray(Array{"NOMBRE", 2, 30, "", 0});
  EXPECT_EQ(cinco.edicion(), 5);
  EXPECT_FALSE(cinco.COLORTEXTO);
  EXPECT_FALSE(cinco.COLORFONDO);
  EXPECT_FALSE(cinco.ROTULO);
  EXPECT_EQ(cinco.rotulo(), "Nombre");
  EXPECT_EQ(CLDLVCOLUMNA::deArray(Array{"NOMBRE", 2, 30, "Razón social", 0}).rotulo(), "Razón social");

  // An empty colour is the grid's even though the item is there.
  const CLDLVCOLUMNA nueve = CLDLVCOLUMNA::deArray(Array{"SALDO", 4, 12, "Saldo", 6, 1, Value(), "", 255});
  // The edit mode is item 6; items 8 and 9 are the text and background colours, so "" leaves the
  // first unset and 255 sets the second.
  EXPECT_EQ(nueve.edicion(), 1);
  EXPECT_FALSE(nueve.COLORTEXTO);
  EXPECT_EQ(nueve.COLORFONDO, 255u);
  EXPECT_FALSE(nueve.ROTULO);

  // Ten items keep item 10 as it is, empty included.
  const CLDLVCOLUMNA diez = CLDLVCOLUMNA::deArray(Array{"SALDO", 4, 12, "Saldo", 6, 5, Value(), 0, 0, ""});
  // An empty tenth item is a label given as empty, so rotulo() returns "" and falls back on
  // neither the caption nor the name.
  ASSERT_TRUE(diez.ROTULO);
  EXPECT_EQ(diez.rotulo(), "");
  EXPECT_EQ(diez.COLORTEXTO, std::nullopt);  // 0 is an empty number

  // Four items are too few: the array is refused, not filled up with defaults.
  EXPECT_THROW(CLDLVCOLUMNA::deArray(Array{"X", 2, 1, ""}), Error);
}

}  // namespace
