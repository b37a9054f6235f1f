// The screen page of the general parameters: the working copy, the header
// drawn as a button, the row height and the font description, and what
// reaches the shared appearance and "Pargen" once saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "admin/ParGenDialogo.h"
#include "core/Globals.h"
#include "platform/os/Path.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/ParametrosPrueba.h"
#include "support/producto/ProductoPrueba.h"

namespace {

using testsupport::RegistroParametro;
using Color = FORMPARGENVIDEO::Color;

// Each test opens the form on what "Pargen" holds, changes its VIDEO page and saves with acepta.
// The page holds its own copy of the colours, so dlvConfDefecto() and the file are looked at after
// acepta to see what was passed on. The file is read as raw text by guardado, which shows the
// stored form of a value and not only its meaning once loaded.
class ParGenVideoTest : public ::testing::Test {
 protected:
  testsupport::ProductoPrueba producto;
  ui::ScriptedUi ui;
  std::string pargen() const { return os::resolve(producto.comun() + "Pargen.dbf"); }
  void guarda(const std::vector<RegistroParametro>& registros) { testsupport::escribeRegistros(pargen(), registros); }
  FORMPARGEN abre() {
    GPARGEN = std::make_unique<RPARGEN>();
    GPARGEN->LEER();
    FORMPARGEN f;
    f.POSTINIT(*GPARGEN, dlvConfDefecto());
    return f;
  }
  void acepta(FORMPARGEN& f) { f.GRABADATOS_(*GPARGEN, dlvConfDefecto()); }
  // Gives the text of the first record with the key. "<ninguno>" keeps a key that is not stored
  // apart from one stored with an empty text.
  std::string guardado(const std::string& clave) {
    for (const auto& r : testsupport::leeRegistros(pargen()))
      if (r.etiqueta == clave) return r.texto;
    return "<ninguno>";
  }
};

TEST_F(ParGenVideoTest, EqualHeaderColoursOfAnyValueOpenAsAButtonAndAreSavedAsZero) {
  // What makes the header a button is that text and background are equal, not which value they
  // share, so 12345 does it as well as 0.
  for (const char* igual : {"0", "12345", "16777215"}) {
    SCOPED_TRACE(igual);
    guarda({{"DLVCOLORTEXTOH", igual, false}, {"DLVCOLORFONDOH", igual, false}, {"DLVCOLORRECUADROH", "77", false}});
    FORMPARGEN f = abre();
    EXPECT_TRUE(f.VIDEO.CABECERABOTON);
    EXPECT_EQ(f.VIDEO.color(Color::TEXTOCABECERA), RGBCOLOR(0, 0, 0));
    EXPECT_EQ(f.VIDEO.color(Color::FONDOCABECERA), RGBCOLOR(191, 191, 191));
    // The stored frame colour 77 is dropped as well: the button look brings its own white frame,
    // saved as 16777215, which is 255 in all three components.
    EXPECT_EQ(f.VIDEO.color(Color::RECUADRO), RGBCOLOR(255, 255, 255));
    acepta(f);
    EXPECT_EQ(guardado("DLVCOLORTEXTOH"), "0");
    EXPECT_EQ(guardado("DLVCOLORFONDOH"), "0");
    EXPECT_EQ(guardado("DLVCOLORRECUADROH"), "16777215");
  }
}

TEST_F(ParGenVideoTest, TheButtonBoxDecidesHowTheHeaderColoursAreSaved) {
  struct Caso {
    const char* nombre;
    std::function<void(FORMPARGENVIDEO&)> cambia;
    std::uint32_t texto, fondo, recuadro;
  };
  const std::vector<Caso> casos{
      {"a colour changed while ticked",
       [](FORMPARGENVIDEO& v) {
         // The tick comes first and the colour after it. The box is still ticked on saving, so the
         // chosen red is not kept and both header colours go out as 0.
         v.BUTTONCLICKCABECERA(true);
         v.CAMBIA(Color::TEXTOCABECERA, RGBCOLOR(200, 0, 0));
       },
       0, 0, RGBCOLOR(255, 255, 255)},
      {"unticked after the button look",
       [](FORMPARGENVIDEO& v) {
         // Unticking does not bring back the colours from before the tick. The button look's black
         // on grey 191 stays and is saved as ordinary colours, where an untouched header would
         // keep its background of 203, 205, 217.
         v.BUTTONCLICKCABECERA(true);
         v.BUTTONCLICKCABECERA(false);
       },
       RGBCOLOR(0, 0, 0), RGBCOLOR(191, 191, 191), RGBCOLOR(255, 255, 255)},
      {"unticking changes no colour",
       [](FORMPARGENVIDEO& v) { v.BUTTONCLICKCABECERA(false); },
       RGBCOLOR(0, 0, 0), RGBCOLOR(203, 205, 217), RGBCOLOR(255, 255, 255)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The previous case has saved its own colours. Without emptying the file, the second case
    // would find both header colours at 0 and open as a button.
    guarda({});
    FORMPARGEN f = abre();
    EXPECT_FALSE(f.VIDEO.CABECERABOTON);
    c.cambia(f.VIDEO);
    acepta(f);
    EXPECT_EQ(dlvConfDefecto().COLORTEXTOH, c.texto);
    EXPECT_EQ(dlvConfDefecto().COLORFONDOH, c.fondo);
    EXPECT_EQ(dlvConfDefecto().COLORRECUADROH, c.recuadro);
  }
}

TEST_F(ParGenVideoTest, RowHeightsOutsideSixteenToTwentyFourAreSavedAsEighteen) {
  // Both limits are allowed heights. The height is held as text, and an empty one ends as 18 just
  // as "0" does. Nothing resets the file between rounds, which does no harm because ALTURA is set
  // before each save.
  for (const auto& [altura, esperada] : {std::pair{"16", 16}, {"24", 24}, {"15", 18}, {"25", 18}, {"0", 18}, {"", 18}}) {
    SCOPED_TRACE(altura);
    FORMPARGEN f = abre();
    f.VIDEO.ALTURA = altura;
    acepta(f);
    EXPECT_EQ(dlvConfDefecto().ALTURALINEA, esperada);
    EXPECT_EQ(guardado("DLVALTURALINEA"), std::to_string(esperada));
  }
  // A stored height out of range is shown as it is; the limit is applied on saving, so 30 stays in
  // view until acepta turns it into 18.
  guarda({{"DLVALTURALINEA", "30", false}});
  FORMPARGEN f = abre();
  EXPECT_EQ(f.VIDEO.ALTURA, "30");
  acepta(f);
  EXPECT_EQ(guardado("DLVALTURALINEA"), "18");
}

TEST_F(ParGenVideoTest, DefaultsSetTheirOwnGeneralBackgroundAndKeepTheDottedOne) {
  guarda({{"FONDO_PUNTEADOS", "123456", false}, {"DLVCOLORTEXTO", "99", false}});
  FORMPARGEN f = abre();
  // With no general background stored, the page opens with 0, 89, 132. PORDEFECTO sets 36, 70, 83
  // instead, so pressing defaults is not the same as opening without stored values.
  EXPECT_EQ(f.VIDEO.color(Color::FONDOGENERAL), RGBCOLOR(0, 89, 132));
  f.VIDEO.ALTURA = "20";
  f.VIDEO.ARRIBA = true;
  f.VIDEO.PORDEFECTO();
  EXPECT_EQ(f.VIDEO.color(Color::FONDOGENERAL), RGBCOLOR(36, 70, 83));
  // The dotted background is the one colour checked here that PORDEFECTO leaves alone: 123456
  // stays, while the stored text colour 99 is replaced.
  EXPECT_EQ(f.VIDEO.color(Color::FONDOPUNTEADOS), 123456u);
  EXPECT_EQ(f.VIDEO.color(Color::TEXTO), RGBCOLOR(64, 0, 0));
  EXPECT_EQ(f.VIDEO.ALTURA, "18");
  EXPECT_FALSE(f.VIDEO.ARRIBA);
  EXPECT_FALSE(f.VIDEO.CABECERABOTON);
  acepta(f);
  // The general background is stored as three records, one for each component, and not as a single
  // number like the other colours.
  EXPECT_EQ(guardado("FONDO_RED"), "36");
  EXPECT_EQ(guardado("FONDO_GREEN"), "70");
  EXPECT_EQ(guardado("FONDO_BLUE"), "83");
}

TEST_F(ParGenVideoTest, ADottedBackgroundOfBlackIsStoredAsZeroAndReadsBackAsTheDefault) {
  FORMPARGEN f = abre();
  // Black is the number 0, and a stored 0 is read as no colour chosen. The value therefore reaches
  // the file, but the next opening shows 241, 245, 241.
  f.VIDEO.CAMBIA(Color::FONDOPUNTEADOS, 0);
  acepta(f);
  EXPECT_EQ(guardado("FONDO_PUNTEADOS"), "0");
  EXPECT_EQ(abre().VIDEO.color(Color::FONDOPUNTEADOS), RGBCOLOR(241, 245, 241));
}

TEST_F(ParGenVideoTest, AGeneralBackgroundComponentAbove255IsTakenAs255) {
  // Components are cut at 255 and do not wrap: 300 would wrap to 44 and 256 to 0. The green 10 is
  // in range and passes unchanged, and saving writes the cut values back to the file.
  guarda({{"FONDO_RED", "300", false}, {"FONDO_GREEN", "10", false}, {"FONDO_BLUE", "256", false}});
  FORMPARGEN f = abre();
  EXPECT_EQ(f.VIDEO.color(Color::FONDOGENERAL), RGBCOLOR(255, 10, 255));
  acepta(f);
  EXPECT_EQ(guardado("FONDO_RED"), "255");
  EXPECT_EQ(guardado("FONDO_BLUE"), "255");
}

TEST_F(ParGenVideoTest, TheFontDescriptionEndsWithItsStyleLetters) {
  FORMPARGEN f = abre();
  // The separator after the size is written even when no style letter follows, so a plain font
  // ends in a comma and a blank.
  EXPECT_EQ(f.VIDEO.DESCRIPCIONFUENTE(), "MS Sans Serif, 8, ");
  // The first flag of the font adds "n" and the second "c", in that order when both are set.
  for (const auto& [fuente, texto] :
       {std::pair{ui::FontChoice{"Arial", 10, true, true}, "Arial, 10, nc"},
        std::pair{ui::FontChoice{"Courier New", 9, true, false}, "Courier New, 9, n"},
        std::pair{ui::FontChoice{"Verdana", 12, false, true}, "Verdana, 12, c"},
        std::pair{ui::FontChoice{"DejaVu Sans", 7, false, false}, "DejaVu Sans, 7, "}}) {
    f.VIDEO.PONFUENTE(fuente);
    EXPECT_EQ(f.VIDEO.DESCRIPCIONFUENTE(), texto);
  }
  acepta(f);
  EXPECT_EQ(guardado("DLVTIPOLETRA"), "DejaVu Sans");
  EXPECT_EQ(guardado("DLVTAMLETRA"), "7");
}

TEST_F(ParGenVideoTest, AColourChooserCancelledKeepsTheColour) {
  FORMPARGEN f = abre();
  ui.answerColour(RGBCOLOR(10, 20, 30)).answerColour(std::nullopt);
  f.VIDEO.ELIGECOLOR(Color::FONDO, nullptr);
  EXPECT_EQ(f.VIDEO.color(Color::FONDO), RGBCOLOR(10, 20, 30));
  f.VIDEO.ELIGECOLOR(Color::FONDO, nullptr);
  EXPECT_EQ(f.VIDEO.color(Color::FONDO), RGBCOLOR(10, 20, 30));
  // The chosen colour is so far only in the page: the shared appearance stays white until acepta.
  EXPECT_EQ(dlvConfDefecto().COLORFONDO, RGBCOLOR(255, 255, 255));
  acepta(f);
  EXPECT_EQ(dlvConfDefecto().COLORFONDO, RGBCOLOR(10, 20, 30));
}

}  // namespace
