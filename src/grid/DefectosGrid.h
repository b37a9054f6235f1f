#pragma once
// The appearance a grid copies when it is made: colours, row height and
// font of the run's list defaults (GDLVCONFDEFECTO, made with its factory
// values when still empty). A grid copies them once, so a later change of
// the defaults reaches only grids made afterwards; tests hand their own.
// A default-made one holds the factory values.

#include <cstdint>
#include <string>

#include "core/DlvConfDefecto.h"

struct DEFECTOSGRID {
  DEFECTOSGRID() : DEFECTOSGRID(DLVCONFDEFECTO().PORDEFECTO()) {}
  explicit DEFECTOSGRID(const DLVCONFDEFECTO& d);

  std::uint32_t COLORTEXTO = 0;
  std::uint32_t COLORFONDO = 0;
  std::uint32_t COLORTEXTOCA = 0;
  std::uint32_t COLORFONDOCA = 0;
  std::uint32_t COLORTEXTOH = 0;
  std::uint32_t COLORFONDOH = 0;
  std::uint32_t COLORRECUADROH = 0;
  std::uint32_t COLORNUMEROSNEGATIVOS = 0;
  std::string TIPOLETRA;
  std::int32_t TAMLETRA = 0;
  bool SINEGRITA = false;
  bool SICURSIVA = false;
  std::int32_t ALTURALINEA = 0;
};

// GDLVCONFDEFECTO's values now.
DEFECTOSGRID defectosGrid();
