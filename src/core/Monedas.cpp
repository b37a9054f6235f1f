/*
 * Stores the rate and converts with it: at 166.386, EUROPTS(10) gives 1664 and PTSEURO(1000) gives
 * 6.01.
 */
#include "core/Monedas.h"

#include <cmath>

#include "core/Globals.h"
#include "platform/runtime/Number.h"

void MONEDAS(const std::string& moneda0, const std::string& moneda2, double cambio) {
  GMONEDA0 = moneda0;
  GMONEDA2 = moneda2;
  GCAMBIO02 = cambio;
}

double EUROPTS(double x) { return Round(x * GCAMBIO02, 0); }

double PTSEURO(double x) {
  if (std::fabs(GCAMBIO02) < 0.001) return x;
  return Round(x / GCAMBIO02, 2);
}
