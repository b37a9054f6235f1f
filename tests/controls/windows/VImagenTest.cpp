// VIMAGEN offscreen, and ZDIBLEEPTR: without a library, and with a fake one
// that decodes any file of at least 8 bytes into a picture of 40 x 30.
#include <gmock/gmock.h>

#include <QFile>
#include <QResizeEvent>
#include <algorithm>
#include <cstring>
#include <functional>

#include "controls/windows/EntornoDialogos.h"
#include "controls/windows/VImagen.h"
#include "platform/ui/Presenter.h"

using ::testing::ElementsAre;

namespace {

// Installs itself when built and puts the previous library back when destroyed. Tests declare it
// before the VIMAGEN, so it outlives the window that still has to release its picture through it.
class BibliotecaFalsa : public BibliotecaImagen {
 public:
  BibliotecaFalsa() : anterior_(ponBibliotecaImagen(this)) {
    std::memset(cabecera_, 0, sizeof cabecera_);
    // Width is read at offset 4 and height at offset 8. With the other bytes zero they come out as
    // 40 and 30, the size the resizing test counts on.
    cabecera_[4] = 40;
    cabecera_[8] = 30;
  }
  ~BibliotecaFalsa() override { ponBibliotecaImagen(anterior_); }

  std::vector<std::string> llamadas;
  // Left at 0 the reads succeed; a test sets 1 to make them fail even though a handle was
  // returned.
  int estado = 0;
  double ultimoFactor = 0;

  int IMGPREPARA(int m) override { return nota("IMGPREPARA " + std::to_string(m)); }
  HandleImagen IMGLEEMEMORIA(const BloqueImagen& b, std::size_t n) override {
    nota("IMGLEEMEMORIA " + std::to_string(n));
    // The handle is 7 for any accepted block, and 0 stands for nothing decoded.
    return b && b->size() >= 8 ? 7 : 0;
  }
  int IMGESTADO() override { return estado; }
  const unsigned char* IMGCABECERA(HandleImagen) override { return cabecera_; }
  int IMGPINTA(HandleImagen, ui::Window*) override { return nota("IMGPINTA"); }
  int IMGPINTAESCALA(HandleImagen, ui::Window*, int w, int h, double f) override {
    // Kept apart from the log so that it can be compared as a floating-point number.
    ultimoFactor = f;
    return nota("IMGPINTAESCALA " + std::to_string(w) + "x" + std::to_string(h));
  }
  int IMGLIBERA(HandleImagen h) override { return nota("IMGLIBERA " + std::to_string(h)); }

 private:
  // Equal calls in a row are logged once, because the number of repaints is not fixed. An entry
  // therefore stands for a run of equal calls, not for a single one.
  int nota(const std::string& s) {
    if (llamadas.empty() || llamadas.back() != s) llamadas.push_back(s);
    return 0;
  }
  unsigned char cabecera_[40];
  BibliotecaImagen* anterior_;
};

class VImagenTest : public EntornoDialogos {
 protected:
  // The content is mere filler, as the fake library looks at the size alone.
  std::string fichero(const std::string& nombre, std::size_t bytes) {
    const std::string ruta = producto.enEmpresa(nombre);
    QFile f(QString::fromStdString(ruta));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(static_cast<int>(bytes), 'x'));
    return ruta;
  }
  static void pinta(VIMAGEN& v) {
    v.repaint();
    // Runs whatever the repaint left in the queue, such as a change of size, before the checks.
    QApplication::processEvents();
  }
};

// A failed load reports the error but does not spoil the window: it keeps the file's name without
// extension as title, and can be shown and closed.
TEST_F(VImagenTest, NoLibraryGivesTheErrorAndAnEmptyTitledWindow) {
  VIMAGEN v(nullptr, nullptr, fichero("Foto.bmp", 100));
  EXPECT_THAT(pantalla.texts(ui::MessageKind::Error), ElementsAre("Error leyendo imagen"));
  EXPECT_EQ(v.windowTitle(), "Foto");
  EXPECT_FALSE(v.LBITMAP());
  v.SHOW(false);
  EXPECT_TRUE(v.isVisible());
  v.close();
  EXPECT_TRUE(v.SICERRADA());
}

TEST_F(VImagenTest, ReadFailures) {
  BibliotecaFalsa lib;
  struct Caso {
    const char* nombre;
    std::function<std::string()> ruta;
  };
  const Caso casos[] = {
      {"missing file", [&] { return producto.enEmpresa("NoEsta.bmp"); }},
      {"nothing decoded", [&] { return fichero("Corta.bmp", 3); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Either outcome counts as a failure here: no result at all, or a result whose handle is 0.
    // The file of 3 bytes is below the fake's minimum of 8.
    EXPECT_FALSE(ZDIBLEEPTR(c.ruta()) && ZDIBLEEPTR(c.ruta())->imagen != 0);
  }
  EXPECT_FALSE(ZDIBLEEPTR(producto.enEmpresa("NoEsta.bmp")).has_value());
  lib.estado = 1;  // the library reports a failed read
  // Its 20 bytes are enough for a handle, so what makes this load fail is the reported state
  // alone.
  VIMAGEN v(nullptr, nullptr, fichero("Mala.bmp", 20));
  EXPECT_FALSE(v.LBITMAP());
  EXPECT_THAT(pantalla.texts(ui::MessageKind::Error), ElementsAre("Error leyendo imagen"));
}

TEST_F(VImagenTest, SizedToThePictureThenScaledToTheWidth) {
  BibliotecaFalsa lib;
  auto v = std::make_unique<VIMAGEN>(nullptr, nullptr, fichero("Logo.bmp", 64));
  EXPECT_TRUE(pantalla.texts(ui::MessageKind::Error).empty());
  EXPECT_TRUE(v->LBITMAP());
  EXPECT_EQ(v->PBITMAP(), 7);
  EXPECT_EQ(v->PDIB()->size(), 64u);
  EXPECT_EQ(v->windowTitle(), "Logo");
  v->SHOW(false);
  pinta(*v);
  EXPECT_FALSE(v->LSTRETCH());
  // CX() and CY() are what the window adds around the 40 x 30 picture.
  EXPECT_EQ(v->frameGeometry().size(), QSize(40 + v->CX(), 30 + v->CY()));
  EXPECT_EQ(lib.llamadas.back(), "IMGPINTA");
  // The user makes it twice as wide: twice as tall too.
  v->resize(80, v->height());
  pinta(*v);
  EXPECT_TRUE(v->LSTRETCH());
  // The width decides the scale: 80 / 40 = 2, so the height becomes 30 x 2 = 60. The library is
  // given the unscaled 40 x 30 together with the factor.
  EXPECT_EQ(v->size(), QSize(80, 60));
  EXPECT_DOUBLE_EQ(lib.ultimoFactor, 2.0);
  EXPECT_EQ(lib.llamadas.back(), "IMGPINTAESCALA 40x30");
  // And narrower.
  v->resize(20, v->height());
  pinta(*v);
  // Here 20 / 40 = 0.5, and 30 x 0.5 = 15.
  EXPECT_EQ(v->size(), QSize(20, 15));
  // Taken before closing, to compare with the position that FILECLOSE leaves in APOS().
  const QRect donde = v->frameGeometry();
  v->FILECLOSE();
  EXPECT_TRUE(v->SICERRADA());
  EXPECT_FALSE(v->LBITMAP());
  EXPECT_EQ(v->PBITMAP(), 0);
  EXPECT_EQ(v->PDIB(), nullptr);
  EXPECT_EQ(lib.llamadas.back(), "IMGLIBERA 7");
  ASSERT_EQ(v->APOS().size(), 4u);
  EXPECT_EQ(v->APOS().at(3).asNumber(), donde.width());
  EXPECT_EQ(lib.llamadas.front(), "IMGPREPARA 1");
  v.reset();
  EXPECT_EQ(std::count(lib.llamadas.begin(), lib.llamadas.end(), "IMGLIBERA 7"), 1);
}

}  // namespace
