/*
 * Builds BMP pictures in memory, damages some of them, and checks what the reader makes of each. A
 * Bmp description goes through escribe to become file bytes; compruebaBmp accepts or refuses those
 * bytes and gives back a header, and ImagenBmp needs both the bytes and that header to decode
 * pixels. The last test sends the same kind of bytes through files on disk to QOZREADBMPFILE2DIB,
 * where a refusal is a null result instead of an empty optional.
 */
#include "printing/LectorBmp.h"

#include <gtest/gtest.h>

#include "BmpPrueba.h"
#include "support/TempDir.h"

using bmpprueba::Bmp;
using bmpprueba::escribe;

namespace {

std::vector<unsigned char> bytesDe(const std::string& s) { return {s.begin(), s.end()}; }

// The decoder gives opaque pixels with 0xFF in the top byte, while the tables here leave that byte
// out: 0x112233 becomes 0xFF112233 before comparing.
std::vector<std::uint32_t> opacos(std::vector<std::uint32_t> v) {
  for (auto& p : v) p |= 0xFF000000u;
  return v;
}

struct CasoValido {
  const char* nombre;
  Bmp bmp;
  std::vector<std::uint32_t> esperado;  // 0xRRGGBB, top row first
};

// Rows are listed top first both in the picture and in the expected colours, so a reader that
// forgot the bottom-up order of BMP rows would swap them and fail the cases of two rows.
std::vector<CasoValido> casosValidos() {
  const std::vector<std::uint32_t> dos = {0x000000, 0xFFFFFF};
  std::vector<std::uint32_t> dieciseis(16);
  // Steps of 0x101010 let the index be read off the colour: 8 gives 0x808080 and 15 gives
  // 0xF0F0F0.
  for (int i = 0; i < 16; ++i) dieciseis[i] = static_cast<std::uint32_t>(i * 0x101010);
  std::vector<std::uint32_t> gris(256);
  for (int i = 0; i < 256; ++i) gris[i] = static_cast<std::uint32_t>(i * 0x010101);
  // In each Bmp come header size, bit count, width, height, the top-down flag, the colour table,
  // the pixels (indexes, or colours at 24 bits), the gap before the pixels and the colours-used
  // field. Width 9 at 1 bit pushes the last pixel of a row into a second byte, and width 3 at 4
  // bits leaves half a byte over.
  return {
      {"1 bit", Bmp{40, 1, 9, 2, false, dos, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0, 0},
       {0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFF}},
      {"4 bits", Bmp{40, 4, 3, 1, false, dieciseis, {15, 1, 8}, 0, 0}, {0xF0F0F0, 0x101010, 0x808080}},
      {"8 bits", Bmp{40, 8, 2, 2, false, gris, {0, 255, 7, 200}, 0, 0}, {0, 0xFFFFFF, 0x070707, 0xC8C8C8}},
      {"24 bits", Bmp{40, 24, 3, 2, false, {}, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xABCDEF, 0x000001}, 0, 0},
       {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xABCDEF, 0x000001}},
      {"24 bits top-down", Bmp{40, 24, 2, 2, true, {}, {0xFF0000, 0x00FF00, 0x0000FF, 0x010203}, 0, 0},
       {0xFF0000, 0x00FF00, 0x0000FF, 0x010203}},
      {"core header", Bmp{12, 1, 2, 1, false, {0x112233, 0x445566}, {1, 0}, 0, 0}, {0x445566, 0x112233}},
      {"124-byte header with a gap", Bmp{124, 24, 2, 1, false, {}, {0x0000FF, 0xFF00FF}, 84, 0},
       {0x0000FF, 0xFF00FF}},
      {"108-byte header, two colours used", Bmp{108, 8, 2, 1, false, {0x00FF00, 0xFF0000}, {1, 0}, 0, 2},
       {0xFF0000, 0x00FF00}},
  };
}

TEST(LectorBmp, ValidPicturesDecodeToTheirColours) {
  for (const CasoValido& c : casosValidos()) {
    SCOPED_TRACE(c.nombre);
    const auto b = std::make_shared<const std::vector<unsigned char>>(bytesDe(escribe(c.bmp)));
    const auto cab = compruebaBmp(*b);
    // An ASSERT, because the lines below dereference cab; a failure here ends the whole test, so
    // the later cases are not run.
    ASSERT_TRUE(cab.has_value());
    EXPECT_EQ(cab->ancho, c.bmp.ancho);
    // For the top-down case this expects a plain 2, although the format marks such a picture with
    // a negative height.
    EXPECT_EQ(cab->alto, c.bmp.alto);
    const auto pix = ImagenBmp(b, *cab).decodifica();
    ASSERT_TRUE(pix.has_value());
    EXPECT_EQ(*pix, opacos(c.esperado));
  }
}

// The colours-used field is 0 in these three, so the count has to come from the bit count: 2^8 =
// 256 at 8 bits, none at 24. An entry takes 4 bytes after a 40-byte header but 3 after a 12-byte
// one, hence the two table sizes.
TEST(LectorBmp, ColourTablesFollowTheBitCountAndTheHeader) {
  Bmp ocho{40, 8, 1, 1, false, std::vector<std::uint32_t>(256), {0}, 0, 0};
  EXPECT_EQ(compruebaBmp(bytesDe(escribe(ocho)))->colores, 256u);  // 1024 bytes
  Bmp nucleo{12, 8, 1, 1, false, std::vector<std::uint32_t>(256), {0}, 0, 0};
  EXPECT_EQ(compruebaBmp(bytesDe(escribe(nucleo)))->colores, 256u);  // 768 bytes
  Bmp veinticuatro{40, 24, 1, 1, false, {}, {0}, 0, 0};
  EXPECT_EQ(compruebaBmp(bytesDe(escribe(veinticuatro)))->colores, 0u);
}

// Every damaged file is refused before anything reads past it.
TEST(LectorBmp, DamagedFilesAreRefused) {
  const Bmp base{40, 8, 4, 4, false, std::vector<std::uint32_t>(256), std::vector<std::uint32_t>(16, 1), 0, 0};
  const std::string buena = escribe(base);
  // The undamaged file must pass first; otherwise the refusals below would prove nothing about the
  // damage.
  ASSERT_TRUE(compruebaBmp(bytesDe(buena)).has_value());
  struct Caso {
    const char* nombre;
    std::string datos;
  };
  // Works on a fresh copy of the good file each time, so a case carries just its own damage.
  auto cambia = [&](auto f) {
    std::string s = buena;
    f(s);
    return s;
  };
  // The offsets are those of the BMP headers: 10 pixel offset, 14 header size, 18 width, 22
  // height, 28 bit count, 30 compression, 46 colours used. Some values aim at arithmetic: 2^31
  // colours of 4 bytes wrap to 0 in 32 bits, and INT_MIN has no positive int. Offset 60 falls in
  // the table, which starts at 14 + 40 = 54.
  const std::vector<Caso> casos = {
      {"rows cut short", buena.substr(0, buena.size() - 1)},
      {"colour count 2^31", cambia([](std::string& s) { bmpprueba::pon32(s, 46, 0x80000000u); })},
      {"257 colours on 8 bits", cambia([](std::string& s) { bmpprueba::pon32(s, 46, 257); })},
      {"height 0", cambia([](std::string& s) { bmpprueba::pon32(s, 22, 0); })},
      {"width 0", cambia([](std::string& s) { bmpprueba::pon32(s, 18, 0); })},
      {"width negative", cambia([](std::string& s) { bmpprueba::pon32(s, 18, 0xFFFFFFFFu); })},
      {"height 32768", cambia([](std::string& s) { bmpprueba::pon32(s, 22, 32768); })},
      {"height INT_MIN", cambia([](std::string& s) { bmpprueba::pon32(s, 22, 0x80000000u); })},
      {"pixel offset past the end", cambia([](std::string& s) { bmpprueba::pon32(s, 10, 0x7FFFFFF0u); })},
      {"pixel offset inside the table", cambia([](std::string& s) { bmpprueba::pon32(s, 10, 60); })},
      {"header size 64", cambia([](std::string& s) { bmpprueba::pon32(s, 14, 64); })},
      {"header size huge", cambia([](std::string& s) { bmpprueba::pon32(s, 14, 0xFFFFFFF0u); })},
      {"bit count 7", cambia([](std::string& s) { bmpprueba::pon16(s, 28, 7); })},
      {"unknown compression", cambia([](std::string& s) { bmpprueba::pon32(s, 30, 9); })},
      {"14 bytes", buena.substr(0, 14)},
      {"not BM", cambia([](std::string& s) { s[0] = 'M'; s[1] = 'B'; })},
      {"empty", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_FALSE(compruebaBmp(bytesDe(c.datos)).has_value());
  }
}

TEST(LectorBmp, ReadsFilesByNameAndRefusesWhatItCannotUse) {
  testsupport::TempDir dir;
  const std::string bmp = escribe(Bmp{40, 24, 1, 1, false, {}, {0x0A0B0C}, 0, 0});
  dir.write("foto.BMP", bmp);
  dir.write("corta.bmp", bmp.substr(0, 20));
  dir.write("vacia.bmp", "");
  dir.write("texto.bmp", "no es una imagen");
  // Three things at once: outer blanks are dropped, a missing extension is supplied, and the file
  // is found although its extension is in capitals.
  const auto foto = QOZREADBMPFILE2DIB("  " + dir.file("foto") + "  ");
  ASSERT_NE(foto, nullptr);
  EXPECT_EQ(foto->bytes()->size(), bmp.size());
  EXPECT_NE(QOZREADBMPFILE2DIB(dir.file("FOTO.bmp")), nullptr);
  dir.write("datos.2024/logo.bmp", bmp);  // a dot in a folder's name is no extension
  EXPECT_NE(QOZREADBMPFILE2DIB(dir.file("datos.2024/logo")), nullptr);
  EXPECT_EQ(QOZREADBMPFILE2DIB(dir.file("corta.bmp")), nullptr);
  EXPECT_EQ(QOZREADBMPFILE2DIB(dir.file("vacia.bmp")), nullptr);
  EXPECT_EQ(QOZREADBMPFILE2DIB(dir.file("texto.bmp")), nullptr);
  EXPECT_EQ(QOZREADBMPFILE2DIB(dir.file("falta.bmp")), nullptr);
  EXPECT_EQ(QOZREADBMPFILE2DIB(dir.path()), nullptr);
}

}  // namespace
