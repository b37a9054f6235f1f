#pragma once
// Help of the dialogs and list windows: a topic's local page under the
// product's "bin/ayuda" folder, opened with the desktop's default
// application; nothing is run by name. Without a page (or a topic) the
// user is told there is no help for the screen.

#include <string>

#include "platform/ui/Window.h"

// The folder of the help pages: GDIRPROGRAMA + "bin/ayuda".
std::string carpetaAyuda();
// True when a page opened; otherwise the no-help box has shown.
bool LANZAAYUDA(ui::Window* owner, const std::string& tema);
// The information box "No hay ayuda disponible para esta pantalla".
void SINAYUDA(ui::Window* owner);
