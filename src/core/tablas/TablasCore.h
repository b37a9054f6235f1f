#pragma once
// The typed classes of the core's tables, generated from their rows.
// registraTablasCore() registers them for abreTabla.

#include "core/tablas/TablaCatalogo.h"

#define VRK_DEF "core/tablas/FPARAMETROS.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FPARGEN.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FEMPRESAS.def"
#include "core/tablas/ClaseTabla.inc"
#define VRK_DEF "core/tablas/FCUENTAS.def"
#include "core/tablas/ClaseTabla.inc"

void registraTablasCore();
