#pragma once
// The colours of one painted cell and the contrast rule behind the current
// row's negative amounts. Colours are Windows colour references
// (R + 256 G + 65536 B); the contrast is the WCAG ratio of relative
// luminances, from 1 (same luminance) to 21 (black on white). Stateless.

#include <cstdint>

// Ink (text) and paper (background) of a cell.
struct COLORESCELDA {
  std::uint32_t tinta = 0;
  std::uint32_t papel = 0;
};

// The ratio at which a negative amount counts as readable on the highlight.
inline constexpr double kContrasteLegible = 4.5;

double contrasteColores(std::uint32_t a, std::uint32_t b);

// `tinta` mixed with `hacia` in steps of a tenth until it reaches
// kContrasteLegible on `papel`; `tinta` itself when it already does, `hacia`
// when no step does.
std::uint32_t tintaLegible(std::uint32_t tinta, std::uint32_t papel, std::uint32_t hacia);
