#pragma once
// Renders a window, as it would show on screen, to a PNG file, so that what a
// window shows can be looked at after an offscreen test, or saved by a
// program's capture. snapshotPath() puts
// the file under the build folder ("snapshots/") when the test program knows
// it (VRK_BINARY_DIR), else under the current folder.

#include <QWidget>
#include <string>

namespace gui {

// Shows the widget first when it is hidden; true when the file was written.
bool renderToPng(QWidget* widget, const std::string& path);
// The same, saying why not: empty when the file was written, otherwise the
// cause as os::failureCause gives it. The picture is made in memory, then
// goes the one way of os/Replacement.h: a file another program holds is
// not replaced, a name the tables keep for themselves or a file of a table
// is refused, and a picture that cannot be written whole (a full disk)
// leaves the old file as it was.
std::string savePng(QWidget* widget, const std::string& path);

std::string snapshotFolder(const std::string& buildFolder);

#ifdef VRK_BINARY_DIR
inline std::string snapshotPath(const std::string& name) {
  return snapshotFolder(VRK_BINARY_DIR) + "/" + name + ".png";
}
#else
inline std::string snapshotPath(const std::string& name) { return snapshotFolder(".") + "/" + name + ".png"; }
#endif

}  // namespace gui
