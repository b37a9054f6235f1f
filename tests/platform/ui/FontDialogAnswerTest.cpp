// What the font dialog opens on and gives back, apart from the dialog.
#include "platform/ui/FontDialogAnswer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/PrintDevice.h"

namespace {

using ui::FontChoice;
using ui::FontListed;
using ui::FontStyle;

// Families as fontconfig lists their styles. The dialog fell back on the
// first listed ("Bold Italic") when it did not find the style it looked
// for, and a bold row came back italic.
TEST(FontDialogAnswer, TheStyleShowingTheWeightAndSlantAsked) {
  const std::vector<FontStyle> times{
      {"Bold Italic", 700, true}, {"Bold", 700, false}, {"Regular", 400, false}, {"Italic", 400, true}};
  const std::vector<FontStyle> dejaVu{{"Oblique", 400, true},         {"Condensed Bold Oblique", 700, true},
                                      {"Bold", 700, false},           {"Condensed Bold", 700, false},
                                      {"ExtraLight", 200, false},     {"Condensed", 400, false},
                                      {"Condensed Oblique", 400, true}, {"Bold Oblique", 700, true},
                                      {"Book", 400, false}};
  const std::vector<FontStyle> sinNegrita{{"Italic", 400, true}, {"Regular", 400, false}};
  const std::vector<FontStyle> sinCursiva{{"Bold", 700, false}, {"Regular", 400, false}};
  const std::vector<FontStyle> otrosPesos{{"Black", 900, false}, {"Light", 300, false}, {"SemiBold", 600, false}};
  const struct {
    const std::vector<FontStyle>& estilos;
    bool negrita, cursiva;
    std::string estilo;
  } casos[] = {
      {times, true, false, "Bold"},          {times, false, false, "Regular"},
      {times, false, true, "Italic"},        {times, true, true, "Bold Italic"},
      {dejaVu, true, false, "Bold"},         {dejaVu, false, false, "Book"},
      {dejaVu, false, true, "Oblique"},      {dejaVu, true, true, "Bold Oblique"},
      {sinNegrita, true, false, "Regular"},  {sinNegrita, true, true, "Italic"},
      {sinCursiva, false, true, "Regular"},  {sinCursiva, true, true, "Bold"},
      {otrosPesos, true, false, "SemiBold"}, {otrosPesos, false, false, "Light"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ui::styleShowing(c.estilos, c.negrita, c.cursiva), c.estilo)
        << c.estilos.front().name << " " << c.negrita << c.cursiva;
  EXPECT_EQ(ui::styleShowing({}, true, false), "");
}

// A row of "Times Roman 18 pts", bold, opened on the family that stands for
// it: what the user leaves as it opened comes back as the row had it; what
// the user changes comes back as chosen.
TEST(FontDialogAnswer, WhatTheUserLeftComesBackAsAsked) {
  const FontChoice pedida{"Times Roman", 18, true, false, false};
  const FontListed abierta{"Nimbus Roman [urw]", "Bold"};
  const struct {
    const char* caso;
    FontListed aceptada;
    FontChoice leida, respuesta;
    std::optional<FontStyle> estiloElegido;  // picked by hand
  } casos[] = {
      {"nada", abierta, {"Nimbus Roman [urw]", 18, true, false}, pedida, {}},
      {"tamaño", abierta, {"Nimbus Roman [urw]", 20, true, false}, {"Times Roman", 20, true, false}, {}},
      {"subrayado", abierta, {"Nimbus Roman [urw]", 18, true, false, true}, {"Times Roman", 18, true, false, true},
       {}},
      {"estilo", {"Nimbus Roman [urw]", "Bold Italic"}, {"Nimbus Roman [urw]", 18, true, true},
       {"Times Roman", 18, true, true}, FontStyle{"Bold Italic", 700, true}},
      {"familia", {"DejaVu Serif", "Bold"}, {"DejaVu Serif", 18, true, false}, {"DejaVu Serif", 18, true, false},
       {}},
  };
  for (const auto& c : casos) {
    ui::FontStyleMeant querida(pedida.bold, pedida.italic);
    if (c.estiloElegido) querida.picked(*c.estiloElegido);
    EXPECT_EQ(ui::fontAnswer(pedida, abierta, c.aceptada, c.leida, querida), c.respuesta) << c.caso;
  }

  // A family without a bold style opens on its regular one: left so, the
  // row stays bold (the printer makes it so).
  const FontListed sinNegrita{"Sans Fina", "Regular"};
  EXPECT_EQ(ui::fontAnswer({"Sans Fina", 10, true}, sinNegrita, sinNegrita, {"Sans Fina", 10, false},
                           ui::FontStyleMeant(true, false)),
            (FontChoice{"Sans Fina", 10, true}));
  // The desktop's own font, asked without a face, gives its family's name.
  const FontListed suya{"DejaVu Sans", "Book"};
  EXPECT_EQ(ui::fontAnswer({"", 8}, suya, suya, {"DejaVu Sans", 8}, ui::FontStyleMeant(false, false)),
            (FontChoice{"DejaVu Sans", 8}));
}

// Only the family changed, on a regular row: the dialog fell back on the
// new family's first style ("Condensed Italic") and the row came back
// italic. The family moved to shows the style with the weight and slant
// the user means, the row's until a style is picked by hand, and the
// answer keeps them also where the family has no such style.
TEST(FontDialogAnswer, AFamilyMovedToKeepsTheWeightAndSlantMeant) {
  const std::vector<FontStyle> dejaVuSerif{
      {"Condensed Italic", 400, true}, {"Condensed Bold", 700, false}, {"Condensed Bold Italic", 700, true},
      {"Condensed", 400, false},       {"Bold Italic", 700, true},     {"Bold", 700, false},
      {"Italic", 400, true},           {"Book", 400, false}};
  const std::vector<FontStyle> sinNegrita{{"Italic", 400, true}, {"Regular", 400, false}};
  const FontListed abierta{"Nimbus Roman [urw]", "Regular"};
  const struct {
    const char* caso;
    FontChoice pedida;
    std::optional<FontStyle> elegido;  // picked by hand before the family changed
    const std::vector<FontStyle>& familia;
    std::string estilo;
    FontChoice leida, respuesta;
  } casos[] = {
      {"fila normal", {"Times Roman", 8}, {}, dejaVuSerif, "Book",
       {"DejaVu Serif", 8, false, false}, {"DejaVu Serif", 8, false, false}},
      {"fila en negrita", {"Times Roman", 18, true}, {}, dejaVuSerif, "Bold",
       {"DejaVu Serif", 18, true, false}, {"DejaVu Serif", 18, true, false}},
      {"cursiva elegida antes", {"Times Roman", 8}, FontStyle{"Italic", 400, true}, dejaVuSerif, "Italic",
       {"DejaVu Serif", 8, false, true}, {"DejaVu Serif", 8, false, true}},
      {"negrita sin estilo negrita", {"Times Roman", 10, true}, {}, sinNegrita, "Regular",
       {"Sans Fina", 10, false, false}, {"Sans Fina", 10, true, false}},
  };
  for (const auto& c : casos) {
    ui::FontStyleMeant querida(c.pedida.bold, c.pedida.italic);
    if (c.elegido) querida.picked(*c.elegido);
    EXPECT_EQ(querida.styleIn(c.familia), c.estilo) << c.caso;
    EXPECT_EQ(ui::fontAnswer(c.pedida, abierta, {c.leida.face, c.estilo}, c.leida, querida), c.respuesta) << c.caso;
  }
}

TEST(FontDialogAnswer, AStockFontByItsName) {
  const ui::StockPrintFont* times = ui::stockFontNamed(" times roman ");
  ASSERT_NE(times, nullptr);
  EXPECT_STREQ(times->family, "Times");
  const ui::StockPrintFont* sistema = ui::stockFontNamed("Sistema");
  ASSERT_NE(sistema, nullptr);
  EXPECT_STREQ(sistema->family, "");
  EXPECT_EQ(ui::stockFontNamed("Times"), nullptr);
  EXPECT_EQ(ui::stockFontNamed("Times Roman 18 pts"), nullptr);
  EXPECT_EQ(ui::stockFontNamed(""), nullptr);
}

}  // namespace
