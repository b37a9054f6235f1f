#pragma once
// Number text of the runtime. Numbers are doubles; rounding is half away from
// zero on the decimal value a person reads (2.675 rounds to 2.68), not on the
// binary approximation.

#include <string>
#include <string_view>

double Round(double n, int decimals);
// Right-aligned text of n. Without width: 10 integer positions (20 from
// 1e10 on), and for a number with a fraction 2 decimals. A number that does not fit in width
// gives width asterisks. Decimal point is always ".".
std::string Str(double n);
std::string Str(double n, int width);
std::string Str(double n, int width, int decimals);
// Appends Str(n, width, decimals), byte for byte, without snprintf when the
// rounded value is an exact count of units of its last decimal (the common
// case of amounts, field values and keys); the one fast path of number text.
void appendStr(std::string& out, double n, int width, int decimals);
// The text of n with exactly `decimals` decimals and no fixed width: no
// blanks, no thousands signs, "." before the decimals ("-1234.50").
std::string StrFree(double n, int decimals);
// Str with leading zeros; the sign, if any, comes first ("-005").
std::string StrZero(double n, int width, int decimals = 0);
// The leading number of a text (blanks skipped, optional sign, digits, "."
// and decimals); 0 when there is none.
double Val(std::string_view text);
// The runtime's number text for people once the general parameters are
// read: Str with the settings' decimal sign ("  1234,50"). Str itself keeps
// "." because index keys and DBF fields are built with it.
std::string numberText(double n, int width, int decimals);
// Reads a number people wrote with the settings' signs: thousands signs
// between digits are skipped, the decimal sign ends the integer part
// ("-1.234,50" -> -1234.5); otherwise as Val.
double textNumber(std::string_view text);
// The number of decimals Val's text carries, kept with the number it gives.
int valDecimals(std::string_view text);
