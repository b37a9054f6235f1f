#pragma once
// The command line split into arguments, searches in arrays, and the global
// result array GRESULTADO through which choosers and lookups hand back their
// result. main() hands over the command line once with ponArgumentos (or the
// raw line with ponLineaComandos); ALINEACOMANDOS splits it at blanks outside
// double quotes, the quotes kept.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

// The whole command line, executable path first, as one text.
void ponLineaComandos(const std::string& linea);
// Builds the line from main()'s arguments: joined by one blank, an argument
// holding a blank wrapped in double quotes (so ALINEACOMANDOS keeps it whole).
void ponArgumentos(int argc, const char* const* argv);

// The command line split into arguments; element 1 is the executable path.
std::vector<std::string> ALINEACOMANDOS();
// The n-th argument after the executable path ("" when there is none);
// LEECOMANDO(0) is the path itself.
std::string LEECOMANDO(std::uint16_t n);

// 1-based position of the first element strictly equal to value; 0 when none.
std::size_t ABUSCA(const Array& a, const Value& value);
// 1-based position of the first row whose element `column` is strictly equal
// to value; rows that are not arrays or are too short never match.
std::size_t ABUSCA2(const Array& rows, const Value& value, std::size_t column);
// Removes element n in place (the caller's array shrinks).
// REQUIRES: 1 <= n <= a.size(); otherwise throws Error (EG_BOUND).
void AKILL(const Array& a, std::size_t n);

// GRESULTADO := {0}, "no result".
void GR_LIMPIA();
// GRESULTADO holds a result: not empty, and not the one-element {0}.
bool GR_CONDATOS();
