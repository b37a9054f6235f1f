// VJBUSCAR offscreen: the owner's flag, the trimmed search text, the place
// over the owner's corner and the ways out.
#include <gmock/gmock.h>

#include <QPainter>
#include <QPushButton>

#include "controls/windows/EntornoDialogos.h"
#include "controls/windows/VJBuscar.h"
#include "platform/gui/Snapshot.h"

using ::testing::ElementsAre;

namespace {

// Acts as both parent window and search owner, which is why the tests pass the same object twice
// to VJBUSCAR.
class DuenoBusqueda : public QWidget, public PropietarioBusqueda {
 public:
  DuenoBusqueda() { resize(420, 260); }
  bool abierta = false;
  std::vector<std::string> buscados;
  void SIBUSCARABIERTA(bool a) override { abierta = a; }
  void BUSCAR(const std::string& t) override { buscados.push_back(t); }
};

class VJBuscarTest : public EntornoDialogos {
 protected:
  void SetUp() override {
    EntornoDialogos::SetUp();
    // The owner must be on screen first, since the bar takes its place from the owner's corner.
    muestra(&dueno);
  }
  DuenoBusqueda dueno;
};

TEST_F(VJBuscarTest, OpenBarSetsTheFlagAndSearchesTrimmed) {
  auto* b = new VJBUSCAR(&dueno, &dueno);
  // The flag is already set by the constructor, before the bar is shown.
  EXPECT_TRUE(dueno.abierta);
  b->SHOW(false);
  b->TEXTO()->setText("  Garcia ");
  qobject_cast<QPushButton*>(b->control("BUSCAR"))->click();
  b->TEXTO()->setFocus();
  tecla(b->TEXTO(), Qt::Key_Return);  // the default button
  // One entry from the click and one from Return, both without the surrounding blanks. Searching
  // leaves the bar open for another go.
  EXPECT_THAT(dueno.buscados, ElementsAre("Garcia", "Garcia"));
  EXPECT_TRUE(b->isVisible());
  EXPECT_TRUE(dueno.abierta);
  b->close();
  // Checked before the delete, so it is closing that clears the flag and not the destructor.
  EXPECT_FALSE(dueno.abierta);
  delete b;
}

TEST_F(VJBuscarTest, EscAndXCloseAndClearTheFlag) {
  for (bool conEsc : {true, false}) {
    SCOPED_TRACE(conEsc ? "Esc" : "X");
    // A new bar on each pass sets the flag again, so the second way out is tested from the same
    // start.
    VJBUSCAR b(&dueno, &dueno);
    b.SHOW(false);
    QApplication::setActiveWindow(&b);
    b.TEXTO()->setFocus();
    if (conEsc)
      tecla(b.TEXTO(), Qt::Key_Escape);
    else
      qobject_cast<QPushButton*>(b.control("TERMINAR"))->click();
    EXPECT_FALSE(b.isVisible());
    EXPECT_FALSE(dueno.abierta);
    // Leaving by either way must not start a search.
    EXPECT_TRUE(dueno.buscados.empty());
  }
}

TEST_F(VJBuscarTest, SitsInTheOwnersTopRightCornerAndStays) {
  VJBUSCAR b(&dueno, &dueno);
  EXPECT_TRUE(b.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(b.windowType(), Qt::Tool);  // not a popup
  EXPECT_EQ(b.windowTitle(), "Búsqueda");
  EXPECT_TRUE(b.control("BUSCAR")->font().bold());
  b.SHOW(false);
  const QPoint esquina = dueno.mapToGlobal(QPoint(dueno.width(), 0));
  // The bar sits 5 pixels inside the right and top edges. With the corner at (520, 100) and a bar
  // 200 wide, it goes to (315, 105).
  EXPECT_EQ(b.pos(), QPoint(esquina.x() - b.width() - 5, esquina.y() + 5));
  // The owner keeps working: a click on it leaves the bar open.
  QTest::mouseClick(&dueno, Qt::LeftButton, {}, QPoint(10, 200));
  EXPECT_TRUE(b.isVisible());
  // Placed on the first show only.
  b.move(b.pos() + QPoint(-30, 40));
  // Read back after the move, so the comparison uses the position the window really took.
  const QPoint movida = b.pos();
  b.hide();
  b.show();
  EXPECT_EQ(b.pos(), movida);
  b.close();
}

TEST_F(VJBuscarTest, Snapshot) {
  dueno.setAutoFillBackground(true);
  VJBUSCAR b(&dueno, &dueno);
  b.SHOW(false);
  b.TEXTO()->setText("Martínez");
  QApplication::processEvents();
  QPixmap imagen = dueno.grab();
  QPainter p(&imagen);
  // The bar is a window of its own and is missing from the owner's grab, so it is painted on top,
  // with its screen position converted to the owner's coordinates.
  p.drawPixmap(b.pos() - dueno.mapToGlobal(QPoint(0, 0)), b.grab());
  // The painter must let go of the pixmap before it is saved.
  p.end();
  EXPECT_TRUE(imagen.save(QString::fromStdString(gui::snapshotPath("VJBUSCAR"))));
  b.close();
}

}  // namespace
