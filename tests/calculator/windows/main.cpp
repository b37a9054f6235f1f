#include <gtest/gtest.h>

#include <QApplication>

#include "platform/gui/testing/VirtualScreen.h"

int main(int argc, char** argv) {
  // The screen the placement tests tell the calculator about.
  const std::filesystem::path screen = gui::testing::useVirtualScreen(1024, 768);
  QApplication app(argc, argv);
  if (!screen.empty()) std::filesystem::remove(screen);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
