/*
 * Keeps one process-wide pointer to a picture library, reads picture files whole for it and works
 * out picture and window sizes. Library calls go through HLIBIMAGEN(), so a library must be
 * installed before the first read to have a say in it.
 */
#include "controls/BibliotecaImagen.h"

#include "platform/os/File.h"
#include "platform/runtime/Error.h"

namespace {

BibliotecaImagen*& instalada() {
  static BibliotecaImagen* b = nullptr;
  return b;
}

// Joined as unsigned so the top byte's shift cannot overflow; the bytes 80 02 00 00 (hex) give
// 640.
std::int32_t leeLE32(const unsigned char* p) {
  return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                   std::uint32_t(p[3]) << 24);
}

}  // namespace

BibliotecaImagen& HLIBIMAGEN() {
  static BibliotecaImagen ninguna;
  return instalada() ? *instalada() : ninguna;
}

BibliotecaImagen* ponBibliotecaImagen(BibliotecaImagen* biblioteca) {
  BibliotecaImagen* anterior = instalada();
  instalada() = biblioteca;
  return anterior;
}

std::optional<ImagenLeida> ZDIBLEEPTR(const std::string& ruta) {
  std::shared_ptr<std::vector<unsigned char>> bloque;
  try {
    os::File f(ruta, os::OpenOptions{});
    const std::uint64_t largo = f.size();
    if (largo > kMaximoImagen) return std::nullopt;
    bloque = std::make_shared<std::vector<unsigned char>>(largo);
    if (f.readAt(bloque->data(), bloque->size(), 0) < largo) return std::nullopt;
  } catch (const Error&) {
    return std::nullopt;
  }
  ImagenLeida r;
  r.bloque = bloque;
  // An undecoded picture still answers a result, with imagen 0; an empty optional means the file
  // itself failed.
  r.imagen = HLIBIMAGEN().IMGLEEMEMORIA(r.bloque, bloque->size());
  return r;
}

std::optional<std::pair<int, int>> medidasImagen(HandleImagen imagen) {
  const unsigned char* cabecera = HLIBIMAGEN().IMGCABECERA(imagen);
  if (!cabecera) return std::nullopt;
  return std::pair<int, int>(leeLE32(cabecera + 4), leeLE32(cabecera + 8));
}

// With w 200, h 100, cx 10, cy 30 and a window 410 wide, the factor is 2 and the view 410 x 230.
VistaImagen vistaImagen(int w, int h, int cx, int cy, bool estirada, int anchoVentana) {
  if (!estirada || w <= 0) return {w + cx, h + cy, false, 1};
  const double factor = static_cast<double>(anchoVentana - cx) / w;
  return {anchoVentana, static_cast<int>(h * factor) + cy, true, factor};
}
