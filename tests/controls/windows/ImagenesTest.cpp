/*
 * Checks the pictures that the windows use as pixmaps: their sizes, how their greys take the
 * application palette, and which cells of the toolbar strip hold a drawing. imagenesConocidas()
 * lists the pictures with a name, a size and a function that makes them, while celdaToolbar(n)
 * gives one strip cell by its number. The pixel tests turn the pixmaps into QImage and compare
 * single pixels with the palette's colours. That palette is shared by the whole application, so
 * the test that changes it puts the old one back. The last test draws the pictures and cells on
 * one sheet and saves it as a PNG.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <map>
#include <set>

#include "controls/windows/Imagenes.h"
#include "platform/gui/Snapshot.h"

namespace {

// Whether some pixel of the picture is "near" the colour wanted.
bool tieneColor(const QImage& im, bool (*es)(QColor)) {
  // One matching pixel is enough and ends the scan; a null or empty image has no pixels and gives
  // false.
  for (int y = 0; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x)
      if (es(im.pixelColor(x, y))) return true;
  return false;
}
// No colour can satisfy both predicates, since green needs a green part above 120 and red one
// below 60.
bool verde(QColor c) { return c.green() > 120 && c.red() < 60 && c.blue() < 60; }
bool rojo(QColor c) { return c.red() > 170 && c.green() < 60 && c.blue() < 60; }

TEST(Imagenes, EachPictureHasItsSize) {
  // Sizes by name; a picture that is not in this table has to be 16 by 16.
  const std::map<std::string, QSize> esperado{
      {"BMPABAJO", {16, 16}},        {"BMPMASPQ", {16, 16}},        {"BMPEURO", {32, 32}},
      {"BMPINFO", {17, 16}},         {"BMPORIAPAISADO", {32, 32}},  {"BMPORINORMAL", {32, 32}},
      {"BMPTOOLIMPRIMIR", {47, 34}}, {"BMPTOOLTERMINAR", {46, 31}}, {"ICOCALC", {32, 32}},
      {"ICOCALCPEQUE", {16, 16}},    {"ICOLIBRETA", {32, 32}},      {"VRKV", {64, 64}},
      {"IJDD", {32, 32}},
  };
  std::set<std::string> nombres;
  for (const auto& im : imagenesConocidas()) {
    // insert() reports false in second when the name is already there, so a repeated name fails
    // here.
    EXPECT_TRUE(nombres.insert(im.nombre).second) << im.nombre;
    const QPixmap pm = im.crea();
    EXPECT_EQ(pm.size(), im.tamano) << im.nombre;
    if (auto it = esperado.find(im.nombre); it != esperado.end()) EXPECT_EQ(im.tamano, it->second) << im.nombre;
    else EXPECT_EQ(im.tamano, QSize(16, 16)) << im.nombre;
  }
  // Fails when a picture is added to or dropped from the list, so the number has to change
  // together with it.
  EXPECT_EQ(nombres.size(), 43u);
  // 2000 pixels are 125 cells of 16, which agrees with the cell numbers 1 to 125 accepted in
  // StripCells.
  EXPECT_EQ(BMPTOOLBAR().size(), QSize(2000, 16));
}

// A scheme whose face is not light grey: the button pictures take its face,
// shadow and light where the picture has the greys.
TEST(Imagenes, GreysFollowThePalette) {
  const QPalette antes = QApplication::palette();
  QPalette pal = antes;
  pal.setColor(QPalette::Button, QColor(200, 220, 255));
  pal.setColor(QPalette::Dark, QColor(20, 40, 120));
  pal.setColor(QPalette::Light, QColor(250, 250, 200));
  // The palette must be in place before the pictures are made, because the colours expected below
  // are the new ones.
  QApplication::setPalette(pal);
  const QImage abajo = BMPABAJO().toImage();
  EXPECT_EQ(abajo.pixelColor(0, 0), QColor(200, 220, 255));
  EXPECT_EQ(abajo.pixelColor(15, 15), QColor(200, 220, 255));
  const QImage liso = BMPNUEVO().toImage();  // a picture no window shows: framed in the shadow
  EXPECT_EQ(liso.pixelColor(0, 0), QColor(20, 40, 120));
  EXPECT_EQ(liso.pixelColor(8, 8), QColor(200, 220, 255));
  const QImage lupa = BMPBUSCAR().toImage();  // the lens is the light colour
  EXPECT_EQ(lupa.pixelColor(6, 6), QColor(250, 250, 200));
  const QImage tira = BMPTOOLBAR().toImage();
  EXPECT_EQ(tira.pixelColor(1999, 0), QColor(200, 220, 255));
  // Later tests run in the same QApplication and would otherwise draw with these colours.
  QApplication::setPalette(antes);
}

TEST(Imagenes, StripCells) {
  // Image 9 is the tick and the tenth cell the cross.
  EXPECT_TRUE(tieneColor(celdaToolbar(9).toImage(), verde));
  EXPECT_FALSE(tieneColor(celdaToolbar(9).toImage(), rojo));
  EXPECT_TRUE(tieneColor(celdaToolbar(10).toImage(), rojo));
  EXPECT_FALSE(tieneColor(celdaToolbar(10).toImage(), verde));
  // Read from the current palette, not written as a constant, so the comparison holds under
  // whatever style the tests run.
  const QColor cara = QApplication::palette().color(QPalette::Button);
  // An unused cell stays the face; a used one does not.
  for (int n : {1, 3, 4, 13, 100, 124}) {
    const QImage celda = celdaToolbar(n).toImage();
    bool todoCara = true;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) todoCara = todoCara && celda.pixelColor(x, y) == cara;
    EXPECT_TRUE(todoCara) << n;
  }
  for (int n : celdasToolbar()) {
    const QImage celda = celdaToolbar(n).toImage();
    int distintos = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) distintos += celda.pixelColor(x, y) != cara;
    // More than 10 of the 256 pixels must differ from the face, so a stray dot does not count as a
    // drawing.
    EXPECT_GT(distintos, 10) << n;
  }
  // Cells count from 1: 0 and 126 lie just outside the range and give a null pixmap, while 125 is
  // the last real one.
  EXPECT_TRUE(celdaToolbar(0).isNull());
  EXPECT_TRUE(celdaToolbar(126).isNull());
  EXPECT_EQ(celdaToolbar(125).size(), QSize(16, 16));
}

// The sheet: every picture four times its size with its name, then the
// strip's used cells with their numbers.
TEST(Imagenes, Snapshot) {
  const int escala = 4, columnas = 6, ancho = 150, alto = 150;
  const auto& todas = imagenesConocidas();
  // Rounds up so that a part-filled last row gets its space: 43 pictures in 6 columns give (43 +
  // 5) / 6 = 8 rows.
  const int filas = (static_cast<int>(todas.size()) + columnas - 1) / columnas;
  const int altoTira = 110;
  QImage hoja(columnas * ancho, filas * alto + altoTira + 20, QImage::Format_RGB32);
  hoja.fill(Qt::white);
  QPainter p(&hoja);
  QFont f = QApplication::font();
  f.setPixelSize(11);
  p.setFont(f);
  p.setPen(Qt::black);
  for (std::size_t i = 0; i < todas.size(); ++i) {
    const int x = static_cast<int>(i % columnas) * ancho, y = static_cast<int>(i / columnas) * alto;
    QPixmap pm = todas[i].crea();
    const QSize s = pm.size() * escala;
    // Four times the size may not fit the box: a 64 by 64 picture grows to 256, is bounded to 140
    // by 126 and ends as 126 by 126, keeping its shape. A 16 by 16 one becomes 64 and is not cut.
    const QSize caben = s.boundedTo(QSize(ancho - 10, alto - 24));
    p.drawPixmap(QRect(QPoint(x + 5, y + 5), s.scaled(caben, Qt::KeepAspectRatio)), pm);
    p.drawText(QRect(x, y + alto - 18, ancho, 16), Qt::AlignCenter, QString::fromStdString(todas[i].nombre));
  }
  const int y0 = filas * alto + 10;
  p.drawText(QRect(0, y0, hoja.width(), 16), Qt::AlignLeft, QStringLiteral("BMPTOOLBAR"));
  int x = 0;
  for (int n : celdasToolbar()) {
    p.drawPixmap(QRect(x + 5, y0 + 20, 16 * 2, 16 * 2), celdaToolbar(n));
    p.drawText(QRect(x, y0 + 56, 42, 16), Qt::AlignCenter, QString::number(n));
    x += 48;
  }
  // The painter has to finish with the image before it is saved.
  p.end();
  EXPECT_TRUE(hoja.save(QString::fromStdString(gui::snapshotPath("imagenes")), "PNG"));
}

}  // namespace
