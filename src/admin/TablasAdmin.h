#pragma once
// The typed classes of the administration tables, generated from their rows
// in admin/tablas. registraTablasAdmin() registers them for abreTabla.

#include "core/tablas/TablaCatalogo.h"

#define VRK_DEF "admin/tablas/FETICOD.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "admin/tablas/FETIDAT.def"
#include "core/tablas/ClaseTabla.inc"

void registraTablasAdmin();
