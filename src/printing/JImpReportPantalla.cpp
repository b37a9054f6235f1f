// The previews of a run's data and totals tables. The preview may correct
// cells of the table it shows; later prints and exports of the run read
// the corrected table.
#include "core/JServer.h"
#include "printing/DialogosInforme.h"
#include "printing/JImpReport.h"

void JIMPREPORT::ORDENPANTALLA(DialogoImpresion& dialogo) {
  JSERVER datos(ficheroDatos_);
  dialogosInforme().muestraTabla(dialogo.ventana(), tituloTrabajo_, datos, columnasImpresion_);
  datos.CLOSE();
}

void JIMPREPORT::ORDENTOTPANTALLA(DialogoImpresion& dialogo) {
  if (!hayTotales_) return;
  // The totals are the sums of the data table, which the page totals also
  // add up: a total corrected alone would disagree with them.
  std::vector<COLUMNAINFORME> columnas = columnasTotales_;
  for (std::size_t i = 1; i < columnas.size(); ++i) columnas[i].suma = true;
  JSERVER totales(ficheroTotales_);
  dialogosInforme().muestraTabla(dialogo.ventana(), tituloTrabajo_, totales, columnas);
  totales.CLOSE();
}
