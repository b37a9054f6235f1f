#pragma once
// Amount comparisons with the system's tolerance of 0.001 (strict: a
// difference of exactly 0.001 is neither zero nor different), and the number
// texts of templates, reports and lists, written with the general
// parameters' decimal sign (GSIGNODECIMAL) and the runtime's thousands sign.
// The runtime's separators are the same after each call as before it.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

inline constexpr double kTolerancia = 0.001;

bool ESCERO3(double x);
bool NOCERO3(double x);
bool ESIGUAL3(double a, double b);
bool ESDISTINTO3(double a, double b);
// |x| < 10^-n; a value that is not a number counts as 0.
bool ESCERO(const Value& x, int n);

// x with the picture "999,999,999,999" (plus "." and dec nines when dec > 0),
// leading blanks removed, then widened on the left to width. Not a number,
// or zero at one decimal more than shown, gives width blanks.
std::string CPNUMERO(const Value& x, unsigned width, int dec);
// An amount of the company's currency: two decimals in euros, none in
// pesetas; "" within the tolerance of zero.
std::string PNUMERO(double x);
// x with at most dec decimals, trailing zeros and a bare decimal sign
// dropped, no thousands signs; "" within the tolerance of zero.
std::string PONDEC(double x, unsigned dec);

// The calculator's formula: numbers, + - * /, parentheses and a few numeric
// functions (the expression language's restricted formula mode) give
// {"N", value}; anything else, including comparisons, texts, names and a
// formula that does not compile or has no finite value, gives {"U"}.
// Never raises.
Array EVALUACADENA(std::string_view expression);
