/*
 * Measures the contrast between two colours and shifts an ink towards another colour until it can
 * be read.
 */
#include "grid/ColoresCelda.h"

#include <cmath>

namespace {

// Masks the low byte itself, so luminancia only has to shift.
double lineal(std::uint32_t componente) {
  const double c = static_cast<double>(componente & 0xFF) / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminancia(std::uint32_t color) {
  return 0.2126 * lineal(color) + 0.7152 * lineal(color >> 8) + 0.0722 * lineal(color >> 16);
}

std::uint32_t mezcla(std::uint32_t a, std::uint32_t b, int decimos) {
  std::uint32_t r = 0;
  for (int desplaza = 0; desplaza <= 16; desplaza += 8) {
    const double x = static_cast<double>((a >> desplaza) & 0xFF), y = static_cast<double>((b >> desplaza) & 0xFF);
    r |= static_cast<std::uint32_t>(std::lround(x + (y - x) * decimos / 10.0)) << desplaza;
  }
  return r;
}

}  // namespace

double contrasteColores(std::uint32_t a, std::uint32_t b) {
  const double la = luminancia(a), lb = luminancia(b);
  // The lighter colour goes on top, so the order of the arguments does not matter.
  return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

std::uint32_t tintaLegible(std::uint32_t tinta, std::uint32_t papel, std::uint32_t hacia) {
  // Black on black towards white: four tenths (grey 102) give about 3.7, five (grey 128) about
  // 5.3, so 0x808080 is returned.
  for (int decimos = 0; decimos < 10; ++decimos) {
    const std::uint32_t t = mezcla(tinta, hacia, decimos);
    if (contrasteColores(t, papel) >= kContrasteLegible) return t;
  }
  return hacia & 0xFFFFFF;
}
