/*
 * Judges names and trims paths purely as text, without touching the disk.
 */
#include "platform/ui/FolderName.h"

namespace ui {

bool isValidFolderName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Unsigned, so that the bytes of accented UTF-8 letters compare above 0x7f and not as negatives
  // below 0x20.
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

std::string withoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

}  // namespace ui
