#pragma once
// The source package of the demonstration: a small trading company's year
// in a DOS package of 6-digit accounts (code page 850, empty mark), with
// Spanish names that carry ñ, á, ç, ü and º. Every entry balances and
// every account it uses is in the subaccounts, so each import runs whole.

#include <cstdint>
#include <string>
#include <vector>

#include "support/PaqueteOrigen.h"

namespace testsupport {

// Writes pscue, pscu2 and pscon + `empresa` + ".dbf" into `carpeta` (ending
// in a separator): the chart, the customers and suppliers with their
// addresses, and `n` entries of 2024 (sales, purchases, collections,
// payments, payroll). The same `semilla` gives the same bytes. Returns the
// journal lines.
std::vector<ApunteOrigen> escribePaqueteDemostracion(const std::string& carpeta, const std::string& empresa, int n,
                                                     std::uint32_t semilla);

}  // namespace testsupport
