#pragma once
// The Windows MulDiv operation, on which progress percentages and dialog-unit
// conversions rely: (a * b) / c in 64 bits, rounded to the nearest integer
// with halves away from zero; -1 when c is 0 or the result does not fit in
// 32 bits.

#include <cstdint>

namespace ui {
std::int32_t mulDiv(std::int32_t a, std::int32_t b, std::int32_t c);
}  // namespace ui
