#pragma once
// What a grid cell shows for a field's value by the column's display type,
// the amount picture and the darkened colours: plain functions the row
// cache and the painter share.

#include <cstdint>
#include <string>

#include "platform/runtime/Value.h"

// Each of red, green and blue times (100 - porcentaje) / 100, rounded half
// away from zero; the fourth byte is 0.
std::uint32_t VTDARKCOLOR(std::uint32_t color, int porcentaje);

// "999,999,999,999", then "." and one "9" per decimal when there are any.
std::string PICTUREIMPORTES(int decimales);

// The cell value of display type `tipo` (2 to 10; 8 and 12 are the
// grid's) for the raw field value: a text for the text types, the value
// unchanged for the others.
Value TEXTOCELDA(int tipo, const Value& valor, const std::string& pictureImportes);
