/*
 * Builds the help folder's path from GDIRPROGRAMA and passes it, with the topic and owner window,
 * to the presenter layer.
 */
#include "controls/Ayuda.h"

#include "core/Globals.h"
#include "core/Mensajes.h"
#include "platform/os/Path.h"
#include "platform/ui/Presenter.h"

std::string carpetaAyuda() { return os::join(os::join(GDIRPROGRAMA, "bin"), "ayuda"); }

bool LANZAAYUDA(ui::Window* owner, const std::string& tema) { return ui::showHelp(owner, carpetaAyuda(), tema); }

void SINAYUDA(ui::Window* owner) { MENSAJE(owner, ui::kNoHelpText); }
