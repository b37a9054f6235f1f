// ZDIBLEEPTR's failures and the image viewer's sizes.
#include "controls/BibliotecaImagen.h"

#include <gtest/gtest.h>

#include "platform/os/File.h"

namespace {

// Counts what reaches the library.
class Contador : public BibliotecaImagen {
 public:
  // The library in use before is kept in anterior_ and put back by the destructor, so a Contador
  // replaces it just for its own scope. Nested ones must end in reverse order, or the wrong
  // library would be left in place.
  Contador() : anterior_(ponBibliotecaImagen(this)) {}
  ~Contador() override { ponBibliotecaImagen(anterior_); }
  HandleImagen IMGLEEMEMORIA(const BloqueImagen&, std::size_t) override {
    ++lecturas;
    return 1;
  }
  int lecturas = 0;

 private:
  BibliotecaImagen* anterior_;
};

TEST(ZDibLeePtrTest, WithoutALibraryNothingIsDecoded) {
  EXPECT_FALSE(ZDIBLEEPTR("/no/existe/foto.bmp").has_value());
}

// A file that says it is longer than what can be read from it.
class SistemaCorto : public os::FileSystem {
 public:
  class Corto : public os::FileBackend {
   public:
    int read(void*, std::size_t n, std::uint64_t, std::size_t& done) override {
      // Answers 0, the code for success, with half the bytes: of 100 asked for, 50. The reader has
      // to compare done with the size to notice.
      done = n / 2;
      return 0;
    }
    int write(const void*, std::size_t, std::uint64_t, std::size_t& done) override {
      done = 0;
      return 5;
    }
    int size(std::uint64_t& out) override {
      out = tamano;
      return 0;
    }
    int truncate(std::uint64_t) override { return 5; }
    int sync() override { return 0; }
    int stamp(os::FileStamp&) override { return 0; }
    std::uint64_t tamano = 100;
  };
  std::unique_ptr<os::FileBackend> open(const std::string&, const os::OpenOptions&, int&) override {
    auto b = std::make_unique<Corto>();
    // The size is copied at open, so a change to tamano counts from the next open on.
    b->tamano = tamano;
    return b;
  }
  std::uint64_t tamano = 100;
};

TEST(ZDibLeePtrTest, ShortReadAndOversizedFilesAreRefusedBeforeTheLibrary) {
  Contador lib;
  SistemaCorto corto;
  os::FileSystem* antes = os::setFileSystem(&corto);
  EXPECT_FALSE(ZDIBLEEPTR("/imaginario/foto.bmp").has_value());
  corto.tamano = kMaximoImagen + 1;
  EXPECT_FALSE(ZDIBLEEPTR("/imaginario/foto.bmp").has_value());
  os::setFileSystem(antes);
  EXPECT_EQ(lib.lecturas, 0);
}

// Unstretched, the extras are simply added, 40 + 8 and 30 + 27, and the 500 is ignored. Stretched,
// the factor is (ancho - cx) / w: (88 - 8) / 40 = 2 gives a height of 30 * 2 + 27 = 87.
TEST(VistaImagenTest, Sizes) {
  const struct {
    int w, h, cx, cy;
    bool estirada;
    int ancho;
    VistaImagen esperada;
  } casos[] = {
      {40, 30, 8, 27, false, 500, {48, 57, false, 1}},
      {40, 30, 8, 27, true, 88, {88, 87, true, 2}},
      {40, 30, 8, 27, true, 28, {28, 42, true, 0.5}},
      {3, 10, 0, 0, true, 4, {4, 13, true, 4.0 / 3}},  // the height's integer part
  };
  for (const auto& c : casos) {
    const VistaImagen v = vistaImagen(c.w, c.h, c.cx, c.cy, c.estirada, c.ancho);
    EXPECT_EQ(v.ancho, c.esperada.ancho);
    EXPECT_EQ(v.alto, c.esperada.alto);
    EXPECT_EQ(v.escalada, c.esperada.escalada);
    EXPECT_DOUBLE_EQ(v.factor, c.esperada.factor);
  }
}

}  // namespace
