#pragma once
// The user column file of a report dictionary (GDIRCOMUN + the dictionary's
// base name + "Usuario.dbf"): the dictionary's structure, one record per
// column of each job whose choice was saved, printed columns first in print
// order (PORDEFECTO "S"), then the available ones ("N"). Shared by every
// user of the installation.

#include <string>
#include <vector>

#include "platform/runtime/Value.h"
#include "printing/ColumnaInforme.h"

namespace ui {
class Window;
}

// The chooser's "Guardar" without its window: the rows take the columns'
// heading, sum, width and alignment, and the job's records of the user file
// (the job of the first row) are replaced by the rows of the two lists, in
// one commit: a failure or a killed process leaves the old choice or the
// new one, and other jobs' records as they were. With no column, nothing is
// written and the user is told. True when the choice was saved; the caller
// says "Grabado".
bool GRABACOLUMNASUSUARIO(ui::Window* owner, const std::string& ficheroUsuario,
                          const std::vector<COLUMNAINFORME>& columnas, std::vector<Array>& filas,
                          const std::vector<int>& impresas, const std::vector<int>& disponibles);
