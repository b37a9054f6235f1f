#pragma once
// Number text of the runtime. Numbers are doubles; rounding is half away from
// zero on the decimal value a person reads (2.675 rounds to 2.68), not on the
// binary approximation.

#include <string>
#include <string_view>

double Round(double n, int decimals);
// Right-aligned text of n. Without width: 10 integer positions, and for a
// number with a fraction 2 decimals. A number that does not fit in width
// gives width asterisks. Decimal point is always ".".
std::string Str(double n);
std::string Str(double n, int width);
std::string Str(double n, int width, int decimals);
// Str with leading zeros; the sign, if any, comes first ("-005").
std::string StrZero(double n, int width, int decimals = 0);
// The leading number of a text (blanks skipped, optional sign, digits, "."
// and decimals); 0 when there is none.
double Val(std::string_view text);
// The number of decimals Val's text carries (as the original keeps it).
int valDecimals(std::string_view text);
