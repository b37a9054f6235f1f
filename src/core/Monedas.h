#pragma once
// The two currencies of the system (one without decimals, one with two) and
// the fixed rate between them. The names and the rate live in the globals
// GMONEDA0, GMONEDA2 and GCAMBIO02 (core/Globals.h), set by MONEDAS when the
// general parameters are read or saved.

#include <string>

// Sets GMONEDA0, GMONEDA2 and GCAMBIO02, in that order.
void MONEDAS(const std::string& moneda0, const std::string& moneda2, double cambio);
// An amount of the second currency in the first: x * GCAMBIO02, no decimals.
double EUROPTS(double x);
// An amount of the first currency in the second, two decimals; a rate below
// 0.001 in magnitude leaves x unchanged rather than divide by it.
double PTSEURO(double x);
