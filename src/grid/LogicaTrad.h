#pragma once
// The caption editor's rules apart from its window: its memory table and
// column definitions, the rows made from a list's definitions and the
// registry's overrides, and the override text built from the edited rows.
// A stored caption is one line of "field·caption", so a caption loses its
// control characters and its "·" becomes "." before it is stored.

#include <string>
#include <vector>

#include "core/ColumnaDlv.h"
#include "platform/runtime/Value.h"

// FSTRAD: type "C", length 64, 64 "X".
Array fsTrad();
// {CLAVE C 25, NOMBRE C 64}.
Array estructuraTrad();
// "Cabecera" (CLAVE, not editable) and "Cambiar a" (NOMBRE, masked edit).
COLUMNASDLV definicionesTrad();

struct FILASTRAD {
  Array filas;                   // {CLAVE, NOMBRE} per definition
  std::vector<bool> conTraduccion;  // the definition had an override
};
FILASTRAD filasTrad(const COLUMNASDLV& defs, const std::vector<std::pair<std::string, std::string>>& pares);

// A caption as it may be stored.
std::string limpiaRotulo(const std::string& texto);
// The override text of the edited rows (NOMBRE per definition, in order);
// empty names add nothing.
std::string textoTrad(const COLUMNASDLV& defs, const std::vector<std::string>& nombres);
// A cleared override gives the header back its ROTULO.
void restauraCabeceras(COLUMNASDLV& defs, const std::vector<std::string>& nombres,
                       const std::vector<bool>& conTraduccion);
