// The window's data: placement and the control table.
#include <gtest/gtest.h>

#include <set>

#include "calculator/Calculadora.h"
#include "calculator/ColocacionCalculadora.h"
#include "calculator/ControlesCalculadora.h"
#include "calculator/Guion.h"
#include "core/Globals.h"

namespace {

TEST(ColocacionCalculadora, SinDestinoYJuntoAlDestino) {
  struct Caso {
    int maxX, maxY;
    std::optional<RectPantalla> destino;
    int left, top;
  };
  const int w = 500, h = 300;
  // Without a target the window is centred: (1025 - 500) / 2 gives 262. With one and a height over
  // 760 it goes above the edit, at 500 - 300 = 200, or below it when that would be negative, at
  // 299 + 20 = 319. Its left edge is then kept between 0 and 1024 - 500 = 524. At a height of 760
  // it takes the edit's own corner.
  const Caso casos[] = {
      {1025, 769, std::nullopt, 262, 234},             // halves rounded down
      {400, 200, std::nullopt, 0, 0},                  // larger than the screen
      {1024, 760, RectPantalla{600, 500, 80, 20}, 600, 500},   // 760: over the edit
      {1024, 761, RectPantalla{100, 500, 80, 20}, 100, 200},   // just above it
      {1024, 761, RectPantalla{100, 299, 80, 20}, 100, 319},   // no room above: below
      {1024, 761, RectPantalla{100, 300, 80, 20}, 100, 0},     // exactly room above
      {1024, 761, RectPantalla{900, 500, 80, 20}, 524, 200},   // kept inside the right border
      {1024, 760, RectPantalla{900, 500, 80, 20}, 900, 500},
      {1024, 761, RectPantalla{-50, 500, 80, 20}, 0, 200},
  };
  for (const auto& caso : casos) {
    const RectPantalla r = COLOCACALCULADORA(caso.maxX, caso.maxY, w, h, caso.destino);
    EXPECT_EQ(r, (RectPantalla{caso.left, caso.top, w, h})) << caso.maxX << "x" << caso.maxY;
  }
}

using ControlesCalculadoraTest = CalculadoraTest;

TEST_F(ControlesCalculadoraTest, CadaControlUnaVezYLosBotonesLlevanAlModelo) {
  std::set<int> ids;
  std::set<std::string_view> nombres;
  for (const auto& c : CONTROLESCALCULADORA()) {
    ids.insert(c.id);
    nombres.insert(c.nombre);
    EXPECT_LE(c.x + c.w, kAnchoVentanaCalculadora) << c.nombre;
    EXPECT_LE(c.y + c.h, kAltoVentanaCalculadora) << c.nombre;
  }
  // 47 different ids between 100 and 146 leave no gap in the range.
  EXPECT_EQ(ids.size(), 47u);
  EXPECT_EQ(*ids.begin(), 100);
  EXPECT_EQ(*ids.rbegin(), 146);
  EXPECT_EQ(nombres.size(), 47u);
  EXPECT_EQ(controlCalculadora("ENTRADA")->id, Calculadora::kIdEntrada);
  EXPECT_EQ(controlCalculadora("EF2")->id, Calculadora::kIdEF2);
  EXPECT_EQ(controlCalculadora("EF6")->id, Calculadora::kIdEF2 + 4);
  EXPECT_EQ(captionControlCalculadora(*controlCalculadora("PESETAS")), "Pesetas");
  // The caption is taken from the currency's global name at each call, not stored in the table.
  GMONEDA2 = "Euros (2)";
  EXPECT_EQ(captionControlCalculadora(*controlCalculadora("EUROS")), "Euros (2)");
  EXPECT_EQ(captionControlCalculadora(*controlCalculadora("FDEF")), "DeF");

  // Every button click reaches an action: each changes something a script can see.
  for (const auto& c : CONTROLESCALCULADORA()) {
    if (c.tipo != TipoControlCalculadora::Boton && c.tipo != TipoControlCalculadora::BotonMultilinea) continue;
    VistaGrabada v;
    Calculadora calc(&v);
    // Every formula and the memory get a value that differs from the entry 3, so that pressing F2
    // to F6 or recalling the memory leaves a visible change.
    calc.AFUNCIONES[2] = calc.AFUNCIONES[3] = calc.AFUNCIONES[4] = calc.AFUNCIONES[5] = calc.AFUNCIONES[6] = "TOTAL+1";
    calc.NMEMORIA = 4;
    // A pending 5 + and an entry of 3 give the operation, editing and clearing buttons something
    // to act on.
    teclea(calc, "5 + 3");
    // A copy taken before the click, to be compared with the state after it.
    const auto antes = calc.estado();
    const std::string entrada = calc.ENTRADA.texto();
    const std::string decimales = calc.captionDecimales();
    calc.PULSADO(c.nombre);
    const auto despues = calc.estado();
    // No single value shows every button's effect: digits change the entry, operations the rows,
    // DECIMALES its caption, FDEF the definition mode, and the leaving buttons the count of
    // closings.
    const bool cambio = entrada != calc.ENTRADA.texto() || decimales != calc.captionDecimales() ||
                        antes.memoria != despues.memoria || antes.filas != despues.filas || calc.LDEFINIENDO ||
                        v.cierres > 0;
    EXPECT_TRUE(cambio) << c.nombre;
  }
}

}  // namespace
