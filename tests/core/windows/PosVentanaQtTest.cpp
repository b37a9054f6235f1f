// A window placed through the GUI seam reads back where it was put, its
// frame included, on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "core/PosVentana.h"
#include "core/windows/CorePresenter.h"
#include "platform/gui/QtWindow.h"

namespace {

TEST(PosVentanaQt, ReadAfterSetGivesTheRectangleBackFrameIncluded) {
  QWidget w;
  w.resize(200, 150);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  gui::WidgetWindow ventana(&w);

  const Array pos{100, 120, 400, 300};
  PONPOSWINDOW(ventana, pos);
  QApplication::processEvents();
  const Array leido = MIRAPOSWINDOW(ventana);
  EXPECT_EQ(rectDePosicion(leido), (ui::Rect{100, 120, 400, 300}));
  const QRect marco = w.frameGeometry();
  EXPECT_EQ(marco, QRect(100, 120, 400, 300));
  // Offscreen windows have a frame: the client area is smaller than what
  // was asked, so the frame was counted in.
  EXPECT_LT(w.geometry().width(), 400);
  EXPECT_LT(w.geometry().height(), 300);
  EXPECT_TRUE(marco.contains(w.geometry()));

  const Array negativo{-30, 40, 300, 200};
  PONPOSWINDOW(ventana, negativo);
  QApplication::processEvents();
  EXPECT_EQ(rectDePosicion(MIRAPOSWINDOW(ventana)), (ui::Rect{0, 40, 300, 200}));
}

TEST(PosVentanaQt, ScreenMetricsAreThePrimaryScreens) {
  CorePresenter presenter;
  const ui::ScreenMetrics m = presenter.screenMetrics();
  QScreen* screen = QApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(m.screenWidth, screen->geometry().width());
  EXPECT_EQ(m.workAreaHeight, screen->availableGeometry().height());
  EXPECT_GT(m.vScrollWidth, 0);
}

}  // namespace
