/*
 * Hands out a DEFECTOSGRID made by its default constructor, from PORDEFECTO's values.
 */
#include "grid/DefectosGrid.h"

DEFECTOSGRID defectosGrid() { return DEFECTOSGRID{}; }
