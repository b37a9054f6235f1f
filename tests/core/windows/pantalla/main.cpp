/*
 * Runs this folder's tests on a small virtual screen, set up before QApplication is built because
 * Qt chooses its screens there.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/gui/testing/VirtualScreen.h"
#include "core/windows/pantalla/PantallaPequena.h"

int main(int argc, char** argv) {
  const std::filesystem::path screen = gui::testing::useVirtualScreen(kAnchoPantalla, kAltoPantalla);
  QApplication app(argc, argv);
  if (!screen.empty()) std::filesystem::remove(screen);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
