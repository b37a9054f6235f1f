#pragma once
// ELIGEDIRECTORIO: asks for a folder through the presenter's folder chooser
// (caption "Elige una carpeta", the title above the tree, the start folder
// selected). Answers the chosen folder's full path, without a trailing
// separator except the root; "" when the user cancelled.

#include <string>

#include "platform/ui/Window.h"

inline constexpr const char* kCaptionEligeDirectorio = "Elige una carpeta";

std::string ELIGEDIRECTORIO(ui::Window* owner, const std::string& titulo, const std::string& inicio);
