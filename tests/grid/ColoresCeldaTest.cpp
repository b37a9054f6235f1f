// The colours a cell is painted in: the contrast helpers, and the choice of
// ink and paper per cell, negative amounts on the current row included.
#include <gtest/gtest.h>

#include "FalsosGrid.h"
#include "grid/ColoresCelda.h"

namespace {

constexpr std::uint32_t kBlanco = RGBCOLOR(255, 255, 255), kNegro = 0, kRojo = RGBCOLOR(255, 0, 0);
constexpr std::uint32_t kAzul = RGBCOLOR(0, 75, 150);  // the factory highlight

// The ratio is 1.0 for equal colours and 21.0 for black against white, and swapping the arguments
// changes nothing. Red has a relative luminance of 0.2126, so against white it gives 1.05 /
// 0.2626, about 4.00.
TEST(ContrasteColores, RatiosOfKnownPairs) {
  EXPECT_NEAR(contrasteColores(kNegro, kBlanco), 21.0, 1e-9);
  EXPECT_NEAR(contrasteColores(kBlanco, kNegro), 21.0, 1e-9);
  EXPECT_NEAR(contrasteColores(kAzul, kAzul), 1.0, 1e-9);
  EXPECT_NEAR(contrasteColores(kRojo, kBlanco), 4.00, 0.01);
  EXPECT_NEAR(contrasteColores(kRojo, kAzul), 2.15, 0.01);
}

// The arguments are the ink, the paper and the colour to mix toward. An ink that already reaches
// kContrasteLegible comes back unchanged. Red on the highlight has only about 2.15, so it is mixed
// toward white until it reads: at seven tenths its two zero channels become 255 x 0.7 = 178.5,
// rounded to 179.
TEST(TintaLegible, MixesOnlyAsFarAsNeeded) {
  EXPECT_EQ(tintaLegible(kNegro, kBlanco, kRojo), kNegro) << "already readable";
  EXPECT_EQ(tintaLegible(kRojo, kNegro, kBlanco), kRojo);
  const std::uint32_t t = tintaLegible(kRojo, kAzul, kBlanco);
  EXPECT_EQ(t, RGBCOLOR(255, 179, 179)) << "seven tenths toward white";
  EXPECT_GE(contrasteColores(t, kAzul), kContrasteLegible);
  EXPECT_LT(contrasteColores(RGBCOLOR(255, 153, 153), kAzul), kContrasteLegible) << "six tenths would not do";
  EXPECT_EQ(tintaLegible(kRojo, kAzul, kAzul), kAzul) << "no step reads: the target colour itself";
}

// A grid of five records: NOMBRE (column 1) and IMPORTE (column 2, alignment
// 6), row 2 current, with the factory colours.
class ColoresCelda : public ::testing::Test {
 protected:
  PropietarioFalso propietario;
  VistaFalsa vista;
  COLUMNASDLV defs = definicionesBasicas();
  std::unique_ptr<DataServer> servidor = tablaMemoria(5);
  // DEFECTOSGRID{} is passed so that the expected colours hold whatever the run's shared defaults
  // contain. The definitions and the server stand before the grid, so they are destroyed after it.
  ModeloGrid grid{propietario, vista, DEFECTOSGRID{}};

  void SetUp() override {
    grid.SETUP(servidor.get(), defs, {}, 60, 2);
    // 18 pixels of header and five rows of 18, so all five records are on the page.
    grid.SETUPSIZE(18 + 18 * 5);
    grid.FILAACTUAL = 2;
  }
  // Gets the row's colours first and hands them to coloresCelda, which settles the single cell
  // from them and from its text.
  COLORESCELDA celda(int fila, int columna, const char* texto) {
    return grid.coloresCelda(fila, columna, grid.coloresFila(fila), texto);
  }
};

TEST_F(ColoresCelda, NegativeAmountsAreRedAndReadableOnTheHighlight) {
  const DEFECTOSGRID d;
  const std::uint32_t rosa = RGBCOLOR(255, 179, 179);
  struct Caso {
    const char* que;
    int fila, columna, activa;
    bool lineaCompleta;
    const char* texto;
    std::uint32_t tinta, papel;
  };
  // The hyphen inside R-3 must not turn a text cell red. On the highlighted row the active cell
  // keeps the highlight ink even for a negative amount, while the other cells get the red mixed
  // toward white.
  const Caso casos[] = {
      {"a plain row, negative", 3, 2, 1, true, "-1.234,50", kRojo, d.COLORFONDO},
      {"a plain row, positive", 3, 2, 1, true, "1.234,50", d.COLORTEXTO, d.COLORFONDO},
      {"a plain row, text column", 3, 1, 2, true, "R-3", d.COLORTEXTO, d.COLORFONDO},
      {"current row, active cell", 2, 2, 2, true, "-1.234,50", d.COLORTEXTOCA, d.COLORFONDOCA},
      {"current row, other cell", 2, 2, 1, true, "-1.234,50", rosa, d.COLORFONDOCA},
      {"current row, other cell, positive", 2, 2, 1, true, "1.234,50", d.COLORTEXTOCA, d.COLORFONDOCA},
      {"current row not highlighted", 2, 2, 1, false, "-1.234,50", kRojo, d.COLORFONDO},
  };
  for (const Caso& c : casos) {
    grid.COLUMNAACTIVA = c.activa;
    grid.SILINEACOMPLETA = c.lineaCompleta;
    const COLORESCELDA r = celda(c.fila, c.columna, c.texto);
    EXPECT_EQ(r.tinta, c.tinta) << c.que;
    EXPECT_EQ(r.papel, c.papel) << c.que;
  }
}

TEST_F(ColoresCelda, AHighlightTheNegativeColourReadsOnKeepsIt) {
  grid.COLORFONDOCA = kNegro;
  grid.COLUMNAACTIVA = 1;
  // Red on black has 0.2626 / 0.05, about 5.25, so it stays unmixed.
  EXPECT_EQ(celda(2, 2, "-5,00").tinta, kRojo);
  grid.COLORFONDOCA = kAzul;
  grid.COLORNUMEROSNEGATIVOS = RGBCOLOR(255, 200, 0);
  EXPECT_EQ(celda(2, 2, "-5,00").tinta, RGBCOLOR(255, 200, 0)) << "the user's amber reads on blue as it is";
}

TEST_F(ColoresCelda, AColumnsOwnColoursGiveWayOnlyToTheActiveCell) {
  // COLUMNASVISIBLES counts from 0 and the cell calls from 1, so index 1 is column 2.
  grid.COLUMNASVISIBLES[1].colorTexto = RGBCOLOR(0, 0, 128);
  grid.COLUMNASVISIBLES[1].colorFondo = RGBCOLOR(226, 230, 226);
  grid.COLUMNAACTIVA = 1;
  EXPECT_EQ(celda(3, 2, "7,00").tinta, RGBCOLOR(0, 0, 128));
  EXPECT_EQ(celda(3, 2, "7,00").papel, RGBCOLOR(226, 230, 226));
  // The negative colour replaces the column's own ink.
  EXPECT_EQ(celda(3, 2, "-7,00").tinta, kRojo);
  grid.COLUMNAACTIVA = 2;
  EXPECT_EQ(celda(2, 2, "7,00").papel, grid.COLORFONDOCA);
}

}  // namespace
