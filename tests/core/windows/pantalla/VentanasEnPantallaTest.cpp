// Windows the program places itself stay on a small screen: the progress
// window centred over an owner near a border, a dialog put where a larger
// screen had room for it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>

#include "core/Globals.h"
#include "core/MensEspera.h"
#include "core/PosVentana.h"
#include "core/windows/CorePresenter.h"
#include "core/windows/VMENSESPERA.h"
#include "core/windows/pantalla/PantallaPequena.h"
#include "platform/gui/QtWindow.h"

namespace {

const QRect kPantalla(0, 0, kAnchoPantalla, kAltoPantalla);

TEST(VentanasEnPantalla, TheProgramRunsOnTheSmallScreen) {
  ASSERT_NE(QApplication::primaryScreen(), nullptr);
  EXPECT_EQ(QApplication::primaryScreen()->availableGeometry(), kPantalla);
}

// Centred over a 607-pixel owner at the left border, the 781-pixel progress
// window stood at x = -87.
TEST(VentanasEnPantalla, TheProgressWindowCentredOverItsOwnerStaysOnTheScreen) {
  CorePresenter presenter;
  ui::install(&presenter);
  QDialog owner;
  gui::WidgetWindow ownerWindow(&owner);
  owner.show();
  struct Case {
    ui::Rect owner;
    int left, top;  // of the progress window, by its width w and height h; -1: centred
  };
  const Case cases[] = {
      {{0, 40, 607, 300}, 0, -1},
      {{500, 20, 600, 200}, kAnchoPantalla, -1},  // partly past the right border
      {{100, 460, 700, 300}, -1, kAltoPantalla},  // partly past the bottom border
      {{50, 50, 800, 400}, -1, -1},               // room enough: centred
  };
  for (const Case& c : cases) {
    ownerWindow.setFrameRect(c.owner);
    QApplication::processEvents();
    MENSESPERA(&ownerWindow, "Importando", true, 0);
    auto* w = dynamic_cast<VMENSESPERA*>(GMENSESPERA.get());
    ASSERT_NE(w, nullptr);
    const QRect f = w->frameGeometry();
    ASSERT_LE(f.width(), kAnchoPantalla);
    EXPECT_TRUE(kPantalla.contains(f)) << c.owner.left << "," << c.owner.top << ": " << f.x() << "," << f.y();
    const QRect o = owner.frameGeometry();
    if (c.left == -1) EXPECT_EQ(f.center().x(), o.center().x());
    else EXPECT_EQ(c.left == 0 ? f.left() : f.right() + 1, c.left);
    if (c.top == -1) EXPECT_EQ(f.center().y(), o.center().y());
    else EXPECT_EQ(f.bottom() + 1, c.top);
    FINMENSESPERA();
  }
  resetCoreGlobals();
  ui::uninstall(&presenter);
}

TEST(VentanasEnPantalla, ADialogPlacedPastABorderIsKeptOnTheScreen) {
  QDialog dialog;
  dialog.show();
  gui::WidgetWindow ventana(&dialog);
  struct Case {
    Array pos;
    ui::Rect want;
  };
  const Case cases[] = {
      {Array{700, 100, 400, 300}, {500, 100, 400, 300}},
      {Array{100, 500, 400, 300}, {100, 260, 400, 300}},
      {Array{-40, 900, 400, 300}, {0, 260, 400, 300}},
      {Array{300, 200, 1200, 700}, {0, 0, 1200, 700}},  // larger than the screen: its corner shows
      {Array{100, 100, 400, 300}, {100, 100, 400, 300}},
  };
  for (const Case& c : cases) {
    PONPOSWINDOW(ventana, c.pos);
    QApplication::processEvents();
    EXPECT_EQ(rectDePosicion(MIRAPOSWINDOW(ventana)), c.want);
    EXPECT_EQ(rectDePosicion(c.pos), c.want) << "the caller's array holds the place";
  }
  // A control inside a window is the window's business.
  QWidget* hijo = new QWidget(&dialog);
  gui::WidgetWindow control(hijo);
  PONPOSWINDOW(control, Array{850, 10, 100, 20});
  EXPECT_EQ(rectDePosicion(MIRAPOSWINDOW(control)), (ui::Rect{850, 10, 100, 20}));
}

}  // namespace
