#pragma once
// Checks of a new folder's name and the form of a chosen folder's path, for
// the folder chooser. A name must be one path component: not empty, not "."
// or "..", no "/" or "\", no control character; blanks are kept as typed.

#include <string>
#include <string_view>

namespace ui {

inline constexpr const char* kInvalidFolderName = "El nombre de la carpeta no es válido";

bool isValidFolderName(std::string_view name);
// The path without a trailing separator, except the root "/" itself.
std::string withoutTrailingSeparator(std::string path);

}  // namespace ui
