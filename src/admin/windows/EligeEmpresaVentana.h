#pragma once
// ELIGEEMPRESA with its pick list: ALTLISTA captioned "Elige una empresa",
// one column of width 60, single choice. The choice itself is
// admin/EligeEmpresa.h. GUI thread only.

#include <optional>

#include "admin/EligeEmpresa.h"

std::optional<EmpresaElegida> ELIGEEMPRESA(ui::Window* owner, bool conBaseYModelos);
