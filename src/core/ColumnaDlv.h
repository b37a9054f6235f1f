#pragma once
// CLDLVCOLUMNA: the definition of one column a grid owner offers, the ten
// items a grid owner used to pass as a positional list. "Absent" is kept
// apart from "empty" where the grid acts on it: a definition of fewer than
// ten items has no ROTULO of its own (the grid makes one), and an empty or
// absent colour takes the grid's. An owner and its grid share one vector of
// these; TRADDLV changes CABECERA in place.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

struct CLDLVCOLUMNA {
  std::string SIMBOLO;            // the field shown (display type 8: the name handed to COLUMNA)
  int TIPO = 0;                   // display type
  std::uint32_t LONGITUD = 0;     // width in characters
  std::string CABECERA;           // header caption (may be empty)
  int ALINEACION = 0;             // alignment or drawing code
  std::optional<int> EDICION;     // in-place edit kind; none: not editable
  Value EDICIONVARIOS;            // the edit kind's argument
  std::optional<std::uint32_t> COLORTEXTO;  // none: the grid's text colour
  std::optional<std::uint32_t> COLORFONDO;  // none: the grid's background
  std::optional<std::string> ROTULO;        // none: made by the grid (rotulo())

  // From the positional list: items 1 to 5 required, 6 to 10 optional; an
  // empty item 6, 8 or 9 counts as absent, item 10 only when all ten are
  // given. Error (EG_ARG) for fewer than five items.
  static CLDLVCOLUMNA deArray(const Array& items);
  // The edit kind in force: 5 (not editable) when none was given.
  int edicion() const { return EDICION.value_or(5); }
  // The column's own name: ROTULO when given, else CABECERA, else the
  // field's name with its first letter upper case and the rest lower case.
  std::string rotulo() const;
};

using COLUMNASDLV = std::vector<CLDLVCOLUMNA>;
