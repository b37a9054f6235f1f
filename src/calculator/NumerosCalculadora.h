#pragma once
// The calculator's number texts. Every text is written and read with the
// general parameters' decimal sign (GSIGNODECIMAL); nothing here reads or
// changes the runtime's process-wide signs or default decimals, so several
// calculators never disturb each other nor the rest of the program.

#include <string>
#include <string_view>

// n rounded to dec decimals (half away from zero), right-aligned in `ancho`
// positions with GSIGNODECIMAL; `ancho` asterisks when it does not fit.
std::string numeroEnTexto(double n, int dec, int ancho);
// n with up to 12 decimals, trailing zeros and a bare decimal sign dropped,
// no blanks and no thousands signs ("12,5", "-3", "0"): the memory's text in
// the state file and in formulas.
std::string numeroSinCeros(double n);
// A text read as a number: GSIGNODECIMAL is the decimal sign, thousands signs
// (GSIGNOMILES, as in a text copied from an edit) are dropped; an empty text,
// or one that is no number, reads as 0, and so does a value that is not finite.
double textoEnNumero(std::string_view texto);
// The first character of GSIGNODECIMAL ("," when it is empty).
std::string signoDecimal();
