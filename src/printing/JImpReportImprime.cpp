// The print commands of the report engine: the data table or the totals
// table through the list printer, on the dialog's device.

#include "core/JServer.h"
#include "printing/JImpReport.h"
#include "printing/JImpReportPrinter.h"

// The data or totals table through the list printer. The table stays open
// until the printer that reads it is gone.
static bool imprimeTabla(ui::Window* owner, DialogoImpresion& dialogo, const std::string& fichero,
                         const std::vector<COLUMNAINFORME>& columnas, const std::vector<TRAMOIMPRESION>& tramos,
                         bool conLineas, bool marcoCompleto) {
  std::unique_ptr<JSERVER> tabla;
  return imprimeTrabajo(owner, dialogo, [&](ui::PrintDevice& dispositivo) {
    // Closed before it opens again: a second printer of the command (the
    // page count measured first) reads it anew.
    tabla.reset();
    tabla = std::make_unique<JSERVER>(fichero);
    return std::make_unique<JIMPREPORTPRINTER>(dialogo.ajustes(), dispositivo, columnas, tramos, *tabla, conLineas,
                                               marcoCompleto);
  });
}

bool JIMPREPORT::ORDENIMPRIMIR(DialogoImpresion& dialogo) {
  return imprimeTabla(owner_, dialogo, ficheroDatos_, columnasImpresion_, tramos_, conLineas_, marcoCompleto_);
}

bool JIMPREPORT::ORDENTOTIMPRIMIR(DialogoImpresion& dialogo) {
  if (!conTotales()) return false;
  return imprimeTabla(owner_, dialogo, ficheroTotales_, columnasTotales_, tramosTotales_, true, false);
}
