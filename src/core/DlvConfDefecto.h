#pragma once
// DLVCONFDEFECTO: the default appearance of every grid and list window, one
// object for the run in GDLVCONFDEFECTO (core/Globals.h). The general
// parameters load and save it; the grid and the list window copy it when
// they are made, so a change reaches only grids made afterwards. It lives
// in core because the general parameters build on nothing above core.
// Colours are Windows colour references (red + 256 green + 65536 blue).

#include <cstdint>
#include <string>

// A Windows colour reference from its three parts.
constexpr std::uint32_t RGBCOLOR(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return r | (g << 8) | (b << 16);
}

class DLVCONFDEFECTO {
 public:
  // A new object has SIICOCONFIGURACION on and everything else empty:
  // whoever makes it sends PORDEFECTO at once.
  DLVCONFDEFECTO() = default;

  // The factory values of all seventeen fields.
  DLVCONFDEFECTO& PORDEFECTO();
  DLVCONFDEFECTO& PONTIPOLETRA(const std::string& cara, std::int32_t puntos, bool negrita, bool cursiva);

  std::uint32_t COLORTEXTO = 0;
  std::uint32_t COLORFONDO = 0;
  std::uint32_t COLORFONDOPUNTEADOS = 0;  // no general-parameter key: not stored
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
  bool SIBUSCAARRIBA = false;
  bool SIGRABARAUTOMATICO = false;
  std::int32_t ALTURALINEA = 0;
  bool SIICOCONFIGURACION = true;
};

// GDLVCONFDEFECTO, made with its factory values when it is still empty.
DLVCONFDEFECTO& dlvConfDefecto();
