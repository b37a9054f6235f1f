#pragma once
// What a company needs before the transfer's imports run in it: the import
// folder in its parameters and the default VAT and operation types of every
// kind the importers look up, with the accounts they name. Works on the
// company that escribeProducto (or the start-up) left open: GPARAMETROS and
// GSERVIDORES set, the ledger's classes registered.

#include <string>

namespace testsupport {

// Stores "FENTORIX_DIRIMPORT" (with a trailing separator added when
// missing) and saves the company parameters.
void ponDirImportacion(const std::string& carpeta);

// VAT types R 1 and S 1 (21 %) and operation types E 1 (sales), R 1
// (purchases), C 1 ("430") and P 1 ("400"), each marked default, and the
// accounts of the VAT and invoice types in the chart. Committed.
void escribeTiposPorDefecto();

}  // namespace testsupport
