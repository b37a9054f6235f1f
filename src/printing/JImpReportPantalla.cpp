#include "printing/JImpReport.h"

// The preview of the data and totals tables is not connected yet.
void JIMPREPORT::ORDENPANTALLA(DialogoImpresion& dialogo) { (void)dialogo; }

void JIMPREPORT::ORDENTOTPANTALLA(DialogoImpresion& dialogo) { (void)dialogo; }
