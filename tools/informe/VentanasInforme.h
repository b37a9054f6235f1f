#pragma once
// The surroundings of a job run with its windows, as the program gives
// them: the core presenter, the print windows installed, GVIDEO over the
// common folder (without one, a temporary folder of its own) and a small
// owner window captioned with the title, shown before the job and closed
// after it.
// INFORME_CAPTURA=PNG: the column chooser goes on by itself, "Control de
// impresión" is saved as a picture and closed, any other dialog is
// cancelled, so a script ends alone.

#include <functional>
#include <string>

namespace ui {
class Window;
}

// 0 done; 1 failed, its message in a box over the job's window and on
// standard error.
int conVentanas(const std::string& comun, const std::string& titulo,
                const std::function<void(ui::Window& propietario)>& trabajo);
