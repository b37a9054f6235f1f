#pragma once
// The exports of the print engines are never half written under their name:
// the file is written in a work folder of the export's own beside the chosen
// name (os/ScratchFolder.h, which also removes what killed exports left
// there), a file it replaces goes to the desktop trash, then the rename puts
// it in place. A chosen name that no file can take (a folder, a missing
// folder, a name too long) is refused before anything is written. GUI
// thread only.

#include <functional>
#include <string>

namespace ui {
class Window;
}

// False, the user told ("No se puede grabar el fichero X: es una
// carpeta"), when no file can take the chosen name (os::unwritableTarget):
// asked before the question about replacing a file, which a folder is not.
bool destinoEscribible(ui::Window* owner, const std::string& fichero);

// escribe gets the scratch name and throws Error on failure. False, the
// user told with the cause, on failure: the chosen name is left as it was.
bool escribeEnSuSitio(ui::Window* owner, const std::string& fichero,
                      const std::function<void(const std::string&)>& escribe);
