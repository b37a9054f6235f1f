// What the font dialog opens on and gives back, apart from the dialog.
#include "platform/ui/FontDialogAnswer.h"

#include <gtest/gtest.h>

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
  } casos[] = {
      {"nada", abierta, {"Nimbus Roman [urw]", 18, true, false}, pedida},
      {"tamaño", abierta, {"Nimbus Roman [urw]", 20, true, false}, {"Times Roman", 20, true, false}},
      {"subrayado", abierta, {"Nimbus Roman [urw]", 18, true, false, true}, {"Times Roman", 18, true, false, true}},
      {"estilo", {"Nimbus Roman [urw]", "Bold Italic"}, {"Nimbus Roman [urw]", 18, true, true},
       {"Times Roman", 18, true, true}},
      {"familia", {"DejaVu Serif", "Bold"}, {"DejaVu Serif", 18, true, false}, {"DejaVu Serif", 18, true, false}},
  };
  for (const auto& c : casos) EXPECT_EQ(ui::fontAnswer(pedida, abierta, c.aceptada, c.leida), c.respuesta) << c.caso;

  // A family without a bold style opens on its regular one: left so, the
  // row stays bold (the printer makes it so).
  const FontListed sinNegrita{"Sans Fina", "Regular"};
  EXPECT_EQ(ui::fontAnswer({"Sans Fina", 10, true}, sinNegrita, sinNegrita, {"Sans Fina", 10, false}),
            (FontChoice{"Sans Fina", 10, true}));
  // The desktop's own font, asked without a face, gives its family's name.
  const FontListed suya{"DejaVu Sans", "Book"};
  EXPECT_EQ(ui::fontAnswer({"", 8}, suya, suya, {"DejaVu Sans", 8}), (FontChoice{"DejaVu Sans", 8}));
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
