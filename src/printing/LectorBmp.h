#pragma once
// The BMP reader of the page printers: a picture file read whole into an
// owned buffer and checked before anything trusts it, so that a damaged file
// can never drive a read past the buffer. Qt-free.
//
// File layout (little-endian):
//   0  2  "BM"
//   2  4  file size (not trusted)
//  10  4  offset of the pixel rows from the start of the file
//  14     bitmap header; its first 4 bytes give its size:
//         12 (core): 18 u16 width, 20 u16 height, 24 u16 bit count
//         40/52/56/108/124 (info and later): 18 s32 width, 22 s32 height
//            (negative: rows top-down), 28 u16 bit count, 30 u32 compression,
//            34 u32 image size, 46 u32 colours used; 52 and up hold the RGB
//            masks at 54, 58, 62 (also after a 40-byte header when the
//            compression is 3, bit fields)
//         then the colour table: 4 bytes B G R 0 an entry (3 bytes B G R
//         after a core header)
// Pixel rows are padded to 4 bytes and run bottom-up unless the height is
// negative. The pixel offset of the file header is the one used: headers of
// 108 and 124 bytes often leave a gap before the pixels.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct CabeceraBmp {
  std::uint32_t tamanoCabecera = 0;
  std::int32_t ancho = 0;
  std::int32_t alto = 0;  // positive, whatever the row order
  bool deArribaAbajo = false;
  std::uint16_t bits = 0;
  std::uint32_t compresion = 0;
  std::uint32_t colores = 0;  // entries of the colour table
  std::uint32_t desplazamientoPixeles = 0;
  std::uint32_t bytesFila = 0;  // a padded row; 0 for compressed pictures
};

// The checks of a BMP file's bytes; none when any fails.
std::optional<CabeceraBmp> compruebaBmp(const std::vector<unsigned char>& bytes);

class ImagenBmp {
 public:
  ImagenBmp(std::shared_ptr<const std::vector<unsigned char>> bytes, CabeceraBmp cabecera)
      : bytes_(std::move(bytes)), cabecera_(cabecera) {}
  const std::shared_ptr<const std::vector<unsigned char>>& bytes() const { return bytes_; }
  const CabeceraBmp& cabecera() const { return cabecera_; }
  // Pixels 0xAARRGGBB, row by row from the top; none for the compressed
  // kinds (run lengths), which only the device's decoder draws.
  std::optional<std::vector<std::uint32_t>> decodifica() const;
  // The BMP a device draws: the file itself, or, for the 52- and 56-byte
  // headers that common decoders refuse, the same pixels as a 24-bit BMP.
  std::shared_ptr<const std::vector<unsigned char>> paraDispositivo() const;

 private:
  std::shared_ptr<const std::vector<unsigned char>> bytes_;
  CabeceraBmp cabecera_;
};

// A bottom-up 24-bit BMP with a 40-byte header of w x h pixels given from
// the top row (0xAARRGGBB; alpha dropped).
std::vector<unsigned char> codificaBmp24(int ancho, int alto, const std::vector<std::uint32_t>& pixeles);

// The picture of a file: the name trimmed and given ".BMP" when it holds no
// full stop at all, found without regard to letter case; null when it cannot
// be read or fails the checks.
std::shared_ptr<const ImagenBmp> QOZREADBMPFILE2DIB(const std::string& fichero);
