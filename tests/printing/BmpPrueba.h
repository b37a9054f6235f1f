/*
 * Turns a Bmp description into the bytes of a BMP file held in a string. escribe works out the
 * sizes and the start of the pixels first, allocates a zeroed buffer of the final size, then fills
 * in headers, colour table and pixels.
 */
#pragma once
// Small BMP files made by code for the printing tests.

#include <cstdint>
#include <string>
#include <vector>

namespace bmpprueba {

struct Bmp {
  int cabecera = 40;  // 12, 40, 108 or 124
  int bits = 24;
  int ancho = 3;
  int alto = 2;
  bool deArribaAbajo = false;
  std::vector<std::uint32_t> paleta;   // 0xRRGGBB
  std::vector<std::uint32_t> pixeles;  // top row first: indices, or 0xRRGGBB above 8 bits
  int hueco = 0;                       // bytes between the colour table and the pixels
  std::uint32_t coloresUsados = 0;     // written as is (info headers)
};

// Least significant byte first, as BMP stores numbers: 0x1234 goes in as 34 12.
inline void pon16(std::string& s, std::size_t at, std::uint32_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void pon32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::string escribe(const Bmp& b) {
  // The 12-byte header goes with colour entries of three bytes; the others have a fourth, left at
  // zero.
  const std::size_t entrada = b.cabecera == 12 ? 3 : 4;
  const std::size_t tabla = b.paleta.size() * entrada;
  // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, which gives 12 bytes with 9
  // used.
  const std::size_t fila = ((static_cast<std::size_t>(b.ancho) * b.bits + 31) / 32) * 4;
  const std::size_t pixeles = 14 + b.cabecera + tabla + b.hueco;
  std::string s(pixeles + fila * b.alto, '\0');
  s[0] = 'B';
  s[1] = 'M';
  pon32(s, 2, static_cast<std::uint32_t>(s.size()));
  pon32(s, 10, static_cast<std::uint32_t>(pixeles));
  pon32(s, 14, static_cast<std::uint32_t>(b.cabecera));
  if (b.cabecera == 12) {
    pon16(s, 18, b.ancho);
    pon16(s, 20, b.alto);
    pon16(s, 22, 1);
    pon16(s, 24, b.bits);
  } else {
    pon32(s, 18, static_cast<std::uint32_t>(b.ancho));
    // A negative height is how the format marks rows stored from the top.
    pon32(s, 22, static_cast<std::uint32_t>(b.deArribaAbajo ? -b.alto : b.alto));
    pon16(s, 26, 1);
    pon16(s, 28, b.bits);
    pon32(s, 34, static_cast<std::uint32_t>(fila * b.alto));
    pon32(s, 46, b.coloresUsados);
  }
  for (std::size_t i = 0; i < b.paleta.size(); ++i) {
    const std::size_t at = 14 + b.cabecera + i * entrada;
    s[at] = static_cast<char>(b.paleta[i] & 0xFF);
    s[at + 1] = static_cast<char>((b.paleta[i] >> 8) & 0xFF);
    s[at + 2] = static_cast<char>((b.paleta[i] >> 16) & 0xFF);
  }
  for (int y = 0; y < b.alto; ++y) {
    const int filaFichero = b.deArribaAbajo ? y : b.alto - 1 - y;
    const std::size_t base = pixeles + fila * filaFichero;
    for (int x = 0; x < b.ancho; ++x) {
      // at throws when pixeles holds fewer than ancho * alto values.
      const std::uint32_t p = b.pixeles.at(static_cast<std::size_t>(y) * b.ancho + x);
      switch (b.bits) {
        // The leftmost pixel takes the highest bit. Pixels are merged with OR, so the buffer must
        // start at zero, and an index too large for its depth can spill into its neighbour.
        case 1: s[base + x / 8] = static_cast<char>(s[base + x / 8] | (p << (7 - x % 8))); break;
        case 4: s[base + x / 2] = static_cast<char>(s[base + x / 2] | (p << (x % 2 ? 0 : 4))); break;
        case 8: s[base + x] = static_cast<char>(p); break;
        default:
          s[base + 3 * x] = static_cast<char>(p & 0xFF);
          s[base + 3 * x + 1] = static_cast<char>((p >> 8) & 0xFF);
          s[base + 3 * x + 2] = static_cast<char>((p >> 16) & 0xFF);
      }
    }
  }
  return s;
}

}  // namespace bmpprueba
