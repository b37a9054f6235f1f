#pragma once
// The appearance a grid copies when it is made: colours, row height and
// font of the run's list defaults. One seam, so the grid takes them from
// wherever the general parameters keep them; until core carries
// GDLVCONFDEFECTO these are the factory values.

#include <cstdint>
#include <string>

constexpr std::uint32_t RGBGRID(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return r | (g << 8) | (b << 16);
}

struct DEFECTOSGRID {
  std::uint32_t COLORTEXTO = RGBGRID(64, 0, 0);
  std::uint32_t COLORFONDO = RGBGRID(255, 255, 255);
  std::uint32_t COLORTEXTOCA = RGBGRID(255, 255, 255);
  std::uint32_t COLORFONDOCA = RGBGRID(0, 75, 150);
  std::uint32_t COLORTEXTOH = RGBGRID(0, 0, 0);
  std::uint32_t COLORFONDOH = RGBGRID(203, 205, 217);
  std::uint32_t COLORRECUADROH = RGBGRID(255, 255, 255);
  std::uint32_t COLORNUMEROSNEGATIVOS = RGBGRID(255, 0, 0);
  std::string TIPOLETRA = "MS Sans Serif";
  std::int32_t TAMLETRA = 8;
  bool SINEGRITA = false;
  bool SICURSIVA = false;
  std::int32_t ALTURALINEA = 18;
};

// The defaults in force now.
DEFECTOSGRID defectosGrid();
