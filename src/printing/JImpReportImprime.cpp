#include "printing/JImpReport.h"

// The page printer of the data and totals tables is not connected yet:
// nothing is sent, and the dialog asks nothing afterwards.
bool JIMPREPORT::ORDENIMPRIMIR(DialogoImpresion& dialogo) {
  (void)dialogo;
  return false;
}

bool JIMPREPORT::ORDENTOTIMPRIMIR(DialogoImpresion& dialogo) {
  (void)dialogo;
  return false;
}
