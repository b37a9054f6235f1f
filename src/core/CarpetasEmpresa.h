#pragma once
// The company folders of the product folder: every real folder (never a
// link) named "VRK" and exactly three digits, letter case ignored, with the
// number the digits give (0 to 999). The new-company dialog and the
// recovery of deleted companies both read the folder through it; each
// applies its own range.

#include <string>
#include <vector>

struct CarpetaEmpresa {
  std::string nombre;   // as the folder spells it
  unsigned numero = 0;
};

// In name order; none when the folder cannot be read.
std::vector<CarpetaEmpresa> carpetasEmpresa(const std::string& dirPrograma);
