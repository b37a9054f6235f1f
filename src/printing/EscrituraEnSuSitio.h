#pragma once
// The exports of the print engines are never half written under their name:
// the file is written in a work folder of the export's own beside the chosen
// name (os/ScratchFolder.h, which also removes what killed exports left
// there), a file it replaces goes to the desktop trash, then the rename puts
// it in place. GUI thread only.

#include <functional>
#include <string>

namespace ui {
class Window;
}

// escribe gets the scratch name and throws Error on failure. False, the
// user told, on failure: the chosen name is left as it was.
bool escribeEnSuSitio(ui::Window* owner, const std::string& fichero,
                      const std::function<void(const std::string&)>& escribe);
