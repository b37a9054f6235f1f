#pragma once
// The optional image library that decodes and draws pictures for the image
// viewer and the printing's picture conversion, and ZDIBLEEPTR, which reads
// a picture file whole into memory for it. Nothing attaches a library: the
// one in force by default answers 0 to everything, so no picture is ever
// decoded. Tests install a fake. Picture handles are the library's own
// numbers, 0 for none. Qt-free; GUI thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Window.h"

using HandleImagen = std::intptr_t;
using BloqueImagen = std::shared_ptr<const std::vector<unsigned char>>;

class BibliotecaImagen {
 public:
  virtual ~BibliotecaImagen() = default;
  virtual int IMGPREPARA(int modo) { (void)modo; return 0; }
  // The decoded picture, 0 when nothing was decoded.
  virtual HandleImagen IMGLEEMEMORIA(const BloqueImagen& bloque, std::size_t largo) {
    (void)bloque;
    (void)largo;
    return 0;
  }
  // Above 0: the last read failed.
  virtual int IMGESTADO() { return 0; }
  // The picture's header laid out as a Windows BITMAPINFOHEADER (width:
  // 32-bit little-endian at offset 4, height at offset 8); null for none.
  // Valid until the picture is freed.
  virtual const unsigned char* IMGCABECERA(HandleImagen imagen) { (void)imagen; return nullptr; }
  virtual int IMGPINTA(HandleImagen imagen, ui::Window* ventana) {
    (void)imagen;
    (void)ventana;
    return 0;
  }
  virtual int IMGPINTAESCALA(HandleImagen imagen, ui::Window* ventana, int ancho, int alto, double factor) {
    (void)imagen;
    (void)ventana;
    (void)ancho;
    (void)alto;
    (void)factor;
    return 0;
  }
  virtual int IMGLIBERA(HandleImagen imagen) { (void)imagen; return 0; }
  // Writes the picture as a BMP file at ruta (the printing's conversion of
  // other picture kinds); its answer is not used.
  virtual int IMGGRABABMP(HandleImagen imagen, const std::string& ruta) {
    (void)imagen;
    (void)ruta;
    return 0;
  }
};

// The library in force (never null).
BibliotecaImagen& HLIBIMAGEN();
// Installs a library (null: the one that answers 0); answers the previous.
BibliotecaImagen* ponBibliotecaImagen(BibliotecaImagen* biblioteca);

// Files above this are refused before anything is read.
inline constexpr std::uint64_t kMaximoImagen = 64ull * 1024 * 1024;

struct ImagenLeida {
  BloqueImagen bloque;
  HandleImagen imagen = 0;
};
// The file whole in memory and the library's answer to it; none when the
// file cannot be opened, is too large, or reads short.
std::optional<ImagenLeida> ZDIBLEEPTR(const std::string& ruta);

// Width and height of a picture's header; none without a header.
std::optional<std::pair<int, int>> medidasImagen(HandleImagen imagen);

// The viewer's window for a picture of w x h with the frame's share cx, cy:
// at the picture's size, or once stretched, at the window's width with the
// height scaled by the same factor.
struct VistaImagen {
  int ancho = 0, alto = 0;  // frame included
  bool escalada = false;
  double factor = 1;
};
VistaImagen vistaImagen(int w, int h, int cx, int cy, bool estirada, int anchoVentana);
