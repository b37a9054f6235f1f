#pragma once
// A test program's screen of a chosen size: the offscreen platform reads its
// screens from a configuration file named in QT_QPA_PLATFORM. Call before the
// QApplication is made. With QT_QPA_PLATFORM unset or "offscreen" the program
// runs offscreen on that screen; another platform asked for is kept.
// Include from tests only.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace gui::testing {

// Answers the configuration file written (empty when the platform was kept);
// it may be removed once the QApplication exists.
inline std::filesystem::path useVirtualScreen(int width, int height) {
  const char* asked = std::getenv("QT_QPA_PLATFORM");
  if (asked && std::string(asked) != "offscreen") return {};
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("vrk-screen-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({"screens": [{"name": "virtual", "x": 0, "y": 0, "width": )" << width
                      << R"(, "height": )" << height << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file.string()).c_str(), 1);
  return file;
}

}  // namespace gui::testing
