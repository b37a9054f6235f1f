#pragma once
// The five user formulas F2 to F6 of the calculator: each an expression of
// the restricted formula language (core's EVALUACADENA) written with the
// calculator's decimal sign, ";" between arguments, "TOTAL" for the current
// value, "MEMORIA" for the memory and "F2".."F6" for another formula.

#include <array>
#include <string>

#include "platform/runtime/Value.h"

// Slots 2 to 6 hold F2 to F6; 0 and 1 stay empty.
using FormulasCalculadora = std::array<std::string, 7>;

// Longest text a substitution may build; one that would pass it gives no number.
inline constexpr std::size_t kMaxLargoFormula = 65535;

// Formula n (2..6) with every name replaced, evaluated: {"N", value} or
// {"U", 0}. `total` is the current value already as a number text with the
// decimal sign GSIGNODECIMAL. At most four passes may replace formula names;
// a set that goes on replacing (a circle) gives {"U", 0}, as does a formula
// that refers to itself, whose name the evaluator does not know.
Array FUNCIONEVALUA(const FormulasCalculadora& formulas, int n, const std::string& total, double memoria);
