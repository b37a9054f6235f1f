#pragma once
// The appearance a grid copies when it is made: colours, row height and
// font of the run's list defaults (GDLVCONFDEFECTO, made with its factory
// values when still empty). A grid copies them once, so a later change of
// the defaults reaches only grids made afterwards; tests hand their own.
// The members' initial values are the factory ones.

#include <cstdint>
#include <string>

#include "core/DlvConfDefecto.h"

struct DEFECTOSGRID {
  std::uint32_t COLORTEXTO = RGBCOLOR(64, 0, 0);
  std::uint32_t COLORFONDO = RGBCOLOR(255, 255, 255);
  std::uint32_t COLORTEXTOCA = RGBCOLOR(255, 255, 255);
  std::uint32_t COLORFONDOCA = RGBCOLOR(0, 75, 150);
  std::uint32_t COLORTEXTOH = RGBCOLOR(0, 0, 0);
  std::uint32_t COLORFONDOH = RGBCOLOR(203, 205, 217);
  std::uint32_t COLORRECUADROH = RGBCOLOR(255, 255, 255);
  std::uint32_t COLORNUMEROSNEGATIVOS = RGBCOLOR(255, 0, 0);
  std::string TIPOLETRA = "MS Sans Serif";
  std::int32_t TAMLETRA = 8;
  bool SINEGRITA = false;
  bool SICURSIVA = false;
  std::int32_t ALTURALINEA = 18;
};

// GDLVCONFDEFECTO's values now.
DEFECTOSGRID defectosGrid();
