// The print commands of the report engine: the data table or the totals
// table through the list printer, on the dialog's device.

#include "core/JServer.h"
#include "core/MensEspera.h"
#include "core/Mensajes.h"
#include "platform/runtime/Error.h"
#include "printing/JImpReport.h"
#include "printing/JImpReportPrinter.h"
#include "printing/SalidaPdf.h"

namespace {

struct CierraEspera {
  ~CierraEspera() { FINMENSESPERA(); }
};

}  // namespace

// True when a job went to the device. The user is told every other end
// but a PDF file not chosen.
static bool imprimeTabla(ui::Window* owner, DialogoImpresion& dialogo, const std::string& fichero,
                         const std::vector<COLUMNAINFORME>& columnas, const std::vector<TRAMOIMPRESION>& tramos,
                         bool conLineas, bool marcoCompleto) {
  ui::PrintDevice* dispositivo = dialogo.dispositivo();
  if (!dispositivo) {
    MUESTRAERROR(owner, kMensajeImpresoraNoValida);
    return false;
  }
  ResultadoImpresion resultado = ResultadoImpresion::Fallido;
  bool sinLineas = false;
  try {
    JSERVER tabla(fichero);
    {
      JIMPREPORTPRINTER impresora(dialogo.ajustes(), *dispositivo, columnas, tramos, tabla, conLineas, marcoCompleto);
      if (!impresora.ISVALID()) {
        tabla.CLOSE();
        if (!salidaCancelada(dispositivo)) MUESTRAERROR(owner, kMensajeImpresoraNoValida);
        return false;
      }
      MENSESPERA(dialogo.ventana(), "", false, 0);
      CierraEspera cierra;
      MENSESPERAPRINCIPAL(dialogo.ajustes().CTITULOTRABAJO);
      resultado = impresora.START();
      impresora.DESTROY();
      sinLineas = impresora.sinLineas();
    }
    tabla.CLOSE();
  } catch (const Error& e) {
    // A job that failed half way leaves nothing behind (no half PDF).
    dispositivo->abortJob();
    MUESTRAERROR(owner, e.DESCRIPTION);
    return false;
  }
  if (sinLineas) {
    MUESTRAERROR(owner, kMensajeSinLineas);
    return false;
  }
  if (resultado == ResultadoImpresion::Fallido) MUESTRAERROR(owner, kMensajeImpresoraNoValida);
  return resultado == ResultadoImpresion::Impreso;
}

bool JIMPREPORT::ORDENIMPRIMIR(DialogoImpresion& dialogo) {
  return imprimeTabla(owner_, dialogo, ficheroDatos_, columnasImpresion_, tramos_, conLineas_, marcoCompleto_);
}

bool JIMPREPORT::ORDENTOTIMPRIMIR(DialogoImpresion& dialogo) {
  if (!conTotales()) return false;
  return imprimeTabla(owner_, dialogo, ficheroTotales_, columnasTotales_, tramosTotales_, true, false);
}
