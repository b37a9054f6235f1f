#pragma once
// The transfer's importers, beneath its window. Each reads one source file
// of the import folder (FicheroOrigen: checked whole before anything is
// written), converts every account code (Conversion.h) and writes through
// the company registry GSERVIDORES, one commit group per unit
// (Importacion.h). Messages go to MUESTRAERROR over the owner; progress to
// the progress window, which they open without a cancel button.

#include <string>

#include "transfer/EscritorAsientos.h"
#include "transfer/Importacion.h"

// MIRADIGITOS: the subaccount file exists, its CTA width is the source's
// account length, and the conversion is settled (no template when the
// lengths agree, the dialog's accepted template otherwise). True when the
// import may go on.
bool MIRADIGITOS(const OpcionesImportacion& opciones, EleccionesImportacion& elecciones);

// IMPORTARCUENTASFENTORIX: every source subaccount gives one FCUENTAS
// record, added when missing, its TEXTO the decoded name in capitals.
ResultadoImportacion IMPORTARCUENTASFENTORIX(const OpcionesImportacion& opciones);

// IMPORTARCLIPROVFENTORIX: kind "C" customers, any other suppliers.
ResultadoImportacion IMPORTARCLIPROVFENTORIX(const OpcionesImportacion& opciones, const std::string& tipo);

// IMPORTARASIENTOSFENTORIX: the source entries chosen by dates or numbers
// become Extra records with their lines, posted through a writer the
// factory makes once every check of the source has passed (so a refused
// import writes nothing and opens no journal).
ResultadoImportacion IMPORTARASIENTOSFENTORIX(const OpcionesImportacion& opciones, EleccionesImportacion& elecciones,
                                              const FabricaEscritor& fabrica = escritorRegenera);
