/*
 * Loads a BMP file whole, checks its header against the real byte count, and turns its pixels into
 * 0xAARRGGBB values or a plain 24-bit BMP. QOZREADBMPFILE2DIB reads the bytes and builds an
 * ImagenBmp only from a header that compruebaBmp accepted. The decoder has no bounds checks of its
 * own for table, masks or rows: it relies on those checks, so the header and the bytes must stay
 * the pair that was checked together. paraDispositivo decodes and re-encodes only for the header
 * sizes that need it, and otherwise shares the loaded buffer.
 */
#include "printing/LectorBmp.h"

#include <bit>
#include <cstdlib>

#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

namespace {

constexpr std::uint32_t kMaximoLado = 32768;             // sides stay below this
constexpr std::uint64_t kMaximoFichero = 256ull << 20;  // read no further

// No bounds check here or in u32: the caller must know that the last byte read lies inside the
// buffer.
std::uint16_t u16(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// Each byte is widened to unsigned before its shift; a top byte of 0x80 or more shifted by 24 as
// an int would run into the sign bit.
std::uint32_t u32(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

bool cabeceraConocida(std::uint32_t n) {
  return n == 12 || n == 40 || n == 52 || n == 56 || n == 108 || n == 124;
}

bool bitsConocidos(std::uint16_t b) { return b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32; }

}  // namespace

// The checks run in dependency order: each field is read only once the size is known to cover it,
// and the offsets derived from it are then compared with the file's length.
std::optional<CabeceraBmp> compruebaBmp(const std::vector<unsigned char>& b) {
  const std::uint64_t size = b.size();
  // 18 bytes are the least that let the header size at 14 be read.
  if (size < 18 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  CabeceraBmp c;
  c.desplazamientoPixeles = u32(b, 10);
  c.tamanoCabecera = u32(b, 14);
  // From here every fixed field of the stated header can be read without another length check.
  if (!cabeceraConocida(c.tamanoCabecera) || 14ull + c.tamanoCabecera > size) return std::nullopt;
  std::uint32_t usados = 0;
  std::uint64_t entrada = 4;
  std::uint64_t mascaras = 0;  // bytes of RGB masks after a 40-byte header
  if (c.tamanoCabecera == 12) {
    c.ancho = u16(b, 18);
    c.alto = u16(b, 20);
    c.bits = u16(b, 24);
    entrada = 3;
  } else {
    c.ancho = static_cast<std::int32_t>(u32(b, 18));
    const std::int32_t alto = static_cast<std::int32_t>(u32(b, 22));
    // This value has no positive counterpart in 32 bits, so std::abs below would be undefined for
    // it.
    if (alto == INT32_MIN) return std::nullopt;
    c.deArribaAbajo = alto < 0;
    c.alto = std::abs(alto);
    c.bits = u16(b, 28);
    c.compresion = u32(b, 30);
    usados = u32(b, 46);
    if (c.compresion == 3 && c.tamanoCabecera == 40) mascaras = 12;
  }
  if (c.ancho <= 0 || c.alto <= 0) return std::nullopt;
  if (static_cast<std::uint32_t>(c.ancho) >= kMaximoLado || static_cast<std::uint32_t>(c.alto) >= kMaximoLado)
    return std::nullopt;
  if (!bitsConocidos(c.bits)) return std::nullopt;
  // Run lengths go with one depth each, 8 bits for kind 1 and 4 bits for kind 2; bit fields need
  // 16 or 32. A core header leaves the compression at 0.
  switch (c.compresion) {
    case 0: break;
    case 1: if (c.bits != 8) return std::nullopt; break;
    case 2: if (c.bits != 4) return std::nullopt; break;
    case 3: if (c.bits != 16 && c.bits != 32) return std::nullopt; break;
    default: return std::nullopt;
  }
  // The table a bit count allows: 2^bits entries at most (none are needed
  // above 8 bits, but some writers add one).
  const std::uint64_t permitidos = 1ull << c.bits;
  if (usados > permitidos) return std::nullopt;
  // A count of 0 means a full table up to 8 bits (256 entries at 8 bits) and no table above.
  c.colores = usados != 0 ? usados : (c.bits <= 8 ? static_cast<std::uint32_t>(permitidos) : 0);
  // Computed in 64 bits so that a huge colour count cannot wrap. With a 40-byte header, 8 bits and
  // a full table: 14 + 40 + 256 * 4 = 1078, the lowest pixel offset accepted.
  const std::uint64_t finTabla = 14ull + c.tamanoCabecera + mascaras + c.colores * entrada;
  if (finTabla > c.desplazamientoPixeles || c.desplazamientoPixeles > size) return std::nullopt;
  const std::uint64_t disponible = size - c.desplazamientoPixeles;
  if (c.compresion == 1 || c.compresion == 2) {
    // Compressed rows have no fixed length, so the stated image size is what must fit in the file.
    const std::uint32_t tamanoImagen = u32(b, 34);
    if (tamanoImagen == 0 || tamanoImagen > disponible) return std::nullopt;
  } else {
    // Bits rounded up to whole 32-bit words: 10 pixels at 24 bits are 240 bits, 8 words, 32 bytes,
    // of which 2 are padding.
    c.bytesFila = static_cast<std::uint32_t>(((static_cast<std::uint64_t>(c.ancho) * c.bits + 31) / 32) * 4);
    if (static_cast<std::uint64_t>(c.bytesFila) * c.alto > disponible) return std::nullopt;
  }
  return c;
}

std::optional<std::vector<std::uint32_t>> ImagenBmp::decodifica() const {
  const CabeceraBmp& c = cabecera_;
  if (c.compresion == 1 || c.compresion == 2) return std::nullopt;
  const std::vector<unsigned char>& b = *bytes_;
  // Must match the table position that compruebaBmp measured, including the 12 bytes of masks
  // after a 40-byte header.
  const std::size_t tabla = 14 + c.tamanoCabecera + (c.compresion == 3 && c.tamanoCabecera == 40 ? 12 : 0);
  const std::size_t entrada = c.tamanoCabecera == 12 ? 3 : 4;
  auto color = [&](std::uint32_t i) -> std::uint32_t {
    // A pixel may hold an index past a shortened table, such as 12 with 10 entries; it becomes
    // opaque black instead of reading beyond the table.
    if (i >= c.colores) return 0xFF000000u;
    const std::size_t at = tabla + i * entrada;
    return 0xFF000000u | (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           b[at];
  };
  // Masks: the header's own (52 and up), the three after a 40-byte header,
  // or the defaults of the bit count.
  std::uint32_t mr = 0, mg = 0, mb = 0;
  if (c.compresion == 3) {
    const std::size_t at = 14 + 40;
    mr = u32(b, at);
    mg = u32(b, at + 4);
    mb = u32(b, at + 8);
  } else if (c.bits == 16) {
    mr = 0x7C00; mg = 0x03E0; mb = 0x001F;
  } else {
    mr = 0xFF0000; mg = 0x00FF00; mb = 0x0000FF;
  }
  // Scales a masked field of any width to 0..255 with rounding. Mask 0x7C00 gives shift 10, width
  // 5 and top 31, so a field of 16 becomes (16 * 255 + 15) / 31 = 132. A zero mask returns early
  // because its shift would be 32, which is undefined.
  auto canal = [](std::uint32_t v, std::uint32_t m) -> std::uint32_t {
    if (m == 0) return 0;
    const int desde = std::countr_zero(m);
    const int ancho = std::popcount(m >> desde);
    const std::uint32_t x = (v & m) >> desde;
    const std::uint32_t tope = ancho >= 32 ? 0xFFFFFFFFu : ((1u << ancho) - 1);
    return tope == 0 ? 0 : static_cast<std::uint32_t>((static_cast<std::uint64_t>(x) * 255 + tope / 2) / tope);
  };
  std::vector<std::uint32_t> out(static_cast<std::size_t>(c.ancho) * c.alto);
  for (std::int32_t y = 0; y < c.alto; ++y) {
    // Output row 0 is the top one, so a bottom-up file is read from its last stored row.
    const std::int32_t filaFichero = c.deArribaAbajo ? y : c.alto - 1 - y;
    const std::size_t fila = c.desplazamientoPixeles + static_cast<std::size_t>(filaFichero) * c.bytesFila;
    for (std::int32_t x = 0; x < c.ancho; ++x) {
      std::uint32_t p = 0;
      switch (c.bits) {
        // The leftmost pixel sits in the highest bit, and at 4 bits in the high half of the byte.
        case 1: p = color((b[fila + x / 8] >> (7 - x % 8)) & 1); break;
        case 4: p = color((b[fila + x / 2] >> (x % 2 ? 0 : 4)) & 0xF); break;
        case 8: p = color(b[fila + x]); break;
        case 16: {
          const std::uint32_t v = u16(b, fila + 2 * x);
          p = 0xFF000000u | (canal(v, mr) << 16) | (canal(v, mg) << 8) | canal(v, mb);
          break;
        }
        case 24: {
          const std::size_t at = fila + 3 * static_cast<std::size_t>(x);
          p = 0xFF000000u | (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
              b[at];
          break;
        }
        default: {
          const std::uint32_t v = u32(b, fila + 4 * static_cast<std::size_t>(x));
          p = 0xFF000000u | (canal(v, mr) << 16) | (canal(v, mg) << 8) | canal(v, mb);
          break;
        }
      }
      out[static_cast<std::size_t>(y) * c.ancho + x] = p;
    }
  }
  return out;
}

std::vector<unsigned char> codificaBmp24(int ancho, int alto, const std::vector<std::uint32_t>& pixeles) {
  const std::size_t fila = ((static_cast<std::size_t>(ancho) * 24 + 31) / 32) * 4;
  // The zero fill supplies the row padding and every header field not set below, compression and
  // colour count among them.
  std::vector<unsigned char> b(54 + fila * alto, 0);
  auto pon32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  pon32(2, static_cast<std::uint32_t>(b.size()));
  pon32(10, 54);
  pon32(14, 40);
  pon32(18, static_cast<std::uint32_t>(ancho));
  pon32(22, static_cast<std::uint32_t>(alto));
  b[26] = 1;
  b[28] = 24;
  pon32(34, static_cast<std::uint32_t>(fila * alto));
  for (int y = 0; y < alto; ++y)
    for (int x = 0; x < ancho; ++x) {
      const std::uint32_t p = pixeles[static_cast<std::size_t>(y) * ancho + x];
      // The top row of the input goes to the last row of the file, matching the positive height
      // written above.
      const std::size_t at = 54 + static_cast<std::size_t>(alto - 1 - y) * fila + 3 * static_cast<std::size_t>(x);
      b[at] = static_cast<unsigned char>(p & 0xFF);
      b[at + 1] = static_cast<unsigned char>((p >> 8) & 0xFF);
      b[at + 2] = static_cast<unsigned char>((p >> 16) & 0xFF);
    }
  return b;
}

std::shared_ptr<const std::vector<unsigned char>> ImagenBmp::paraDispositivo() const {
  if (cabecera_.tamanoCabecera != 52 && cabecera_.tamanoCabecera != 56) return bytes_;
  const auto pixeles = decodifica();
  // Run-length pictures decode to nothing, so they go out with their original bytes.
  if (!pixeles) return bytes_;
  return std::make_shared<const std::vector<unsigned char>>(codificaBmp24(cabecera_.ancho, cabecera_.alto, *pixeles));
}

std::shared_ptr<const ImagenBmp> QOZREADBMPFILE2DIB(const std::string& fichero) {
  std::string nombre = AllTrim(fichero);
  // Only the file's own name says whether it has an extension: a folder
  // above it may have a dot in its name.
  const std::size_t barra = nombre.find_last_of('/');
  if (nombre.find('.', barra == std::string::npos ? 0 : barra + 1) == std::string::npos) nombre += ".BMP";
  try {
    os::File f(os::resolve(nombre), os::OpenOptions{});
    const std::uint64_t largo = f.size();
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (largo > kMaximoFichero) return nullptr;
    auto bytes = std::make_shared<std::vector<unsigned char>>(static_cast<std::size_t>(largo));
    if (f.readAt(bytes->data(), bytes->size(), 0) < largo) return nullptr;
    const auto cabecera = compruebaBmp(*bytes);
    if (!cabecera) return nullptr;
    return std::make_shared<const ImagenBmp>(std::move(bytes), *cabecera);
  } catch (const Error&) {
    return nullptr;
  }
}
