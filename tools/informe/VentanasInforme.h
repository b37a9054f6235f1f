#pragma once
// The surroundings of a job run with its windows, as the program gives
// them: the core presenter, the print windows installed, GVIDEO over the
// common folder (without one, a temporary folder of its own). The job's
// dialogs stand on their own, owned by no window: nothing of the tool shows
// behind them.
// INFORME_CAPTURA=PNG: the column chooser goes on by itself, "Control de
// impresión" is saved as a picture and closed, any other dialog is
// cancelled, so a script ends alone.

#include <functional>
#include <string>

// 0 done; 1 failed, its message in a box and on standard error, or the
// capture could not be saved.
int conVentanas(const std::string& comun, const std::function<void()>& trabajo);
