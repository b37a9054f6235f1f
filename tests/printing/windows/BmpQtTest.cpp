// The devices draw pictures with Qt's BMP decoder: every picture the reader
// accepts must decode there to the colours the reader sees.

#include <gtest/gtest.h>

#include <QImage>

#include "printing/BmpPrueba.h"
#include "printing/LectorBmp.h"

namespace {

// Each case goes through two decoders: the reader gives the expected colours, and Qt decodes the
// bytes that paraDispositivo prepares from the same file. The two must agree pixel by pixel.
TEST(BmpQt, EveryHeaderTheReaderAcceptsDrawsWithItsColours) {
  using bmpprueba::Bmp;
  // A grey ramp: multiplying by 0x010101 puts the index in all three channels, so entry 200 (0xC8)
  // is 0xC8C8C8.
  std::vector<std::uint32_t> gris(256);
  for (int i = 0; i < 256; ++i) gris[i] = static_cast<std::uint32_t>(i * 0x010101);
  const std::vector<Bmp> casos = {
      Bmp{40, 1, 9, 2, false, {0x000000, 0xFFFFFF}, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0, 0},
      Bmp{40, 4, 3, 1, false, std::vector<std::uint32_t>(16, 0x123456), {15, 1, 8}, 0, 0},
      Bmp{40, 8, 2, 2, false, gris, {0, 255, 7, 200}, 0, 0},
      Bmp{40, 24, 3, 2, false, {}, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xABCDEF, 0x000001}, 0, 0},
      Bmp{40, 24, 2, 2, true, {}, {0xFF0000, 0x00FF00, 0x0000FF, 0x010203}, 0, 0},
      Bmp{12, 1, 2, 1, false, {0x112233, 0x445566}, {1, 0}, 0, 0},
      Bmp{108, 24, 2, 1, false, {}, {0x0000FF, 0xFF00FF}, 0, 0},
      Bmp{124, 24, 2, 1, false, {}, {0x0000FF, 0xFF00FF}, 84, 0},
      Bmp{52, 24, 2, 1, false, {}, {0x0000FF, 0xFF00FF}, 0, 0},
      Bmp{56, 24, 2, 1, false, {}, {0x0000FF, 0xFF00FF}, 0, 0},
  };
  for (const Bmp& b : casos) {
    SCOPED_TRACE(::testing::Message() << "header " << b.cabecera << ", " << b.bits << " bits");
    const std::string s = bmpprueba::escribe(b);
    // One constant buffer shared by both ImagenBmp objects, so both work from identical bytes.
    const auto bytes = std::make_shared<const std::vector<unsigned char>>(s.begin(), s.end());
    const auto cab = compruebaBmp(*bytes);
    // Fatal checks here and below, because the following lines dereference the result.
    ASSERT_TRUE(cab.has_value());
    const auto pix = ImagenBmp(bytes, *cab).decodifica();
    ASSERT_TRUE(pix.has_value());
    const auto dibujo = ImagenBmp(bytes, *cab).paraDispositivo();
    const QImage img = QImage::fromData(
        QByteArray(reinterpret_cast<const char*>(dibujo->data()), static_cast<qsizetype>(dibujo->size())), "BMP");
    ASSERT_FALSE(img.isNull());
    // The sizes must agree before the loop, since the pixel index is worked out from Qt's width.
    ASSERT_EQ(img.width(), cab->ancho);
    ASSERT_EQ(img.height(), cab->alto);
    // The pixels lie row by row from the top: in a picture 3 wide, (1,1) is index 4. Qt's alpha is
    // forced to 0xFF, so decodifica must give opaque values.
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        EXPECT_EQ(img.pixel(x, y) | 0xFF000000u, (*pix)[static_cast<std::size_t>(y) * img.width() + x]) << x << "," << y;
  }
}

}  // namespace
