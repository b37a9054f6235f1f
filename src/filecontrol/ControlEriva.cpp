// The check of the VAT amounts of invoices against their invoices, the VAT
// types and the chart. Rows of no invoice are internal errors.

#include "core/Globals.h"
#include "core/MensEspera.h"
#include "core/Servidores.h"
#include "core/tablas/TablasCore.h"
#include "filecontrol/Avance.h"
#include "filecontrol/ControlComun.h"
#include "filecontrol/ControlFicheros.h"
#include "ledger/TablasLedger.h"
#include "platform/runtime/Number.h"

using namespace controlfich;

void CONTROLFICHEROS::ERIVA() {
  const std::string eti = etiIva();
  MENSESPERATEXTO("Comprobando el fichero de importes de " + eti);
  CTITULO = "Importes de " + eti;
  auto eriva = GSERVIDORES->N<FERIVA>(kEriva, Value(1));
  auto emitidas = GSERVIDORES->N<FEMITIDAS>(kEmitidas, Value(1));
  auto recibidas = GSERVIDORES->N<FRECIBIDAS>(kRecibidas, Value(1));
  auto iva = GSERVIDORES->N<FIVA>(kIva, Value(1));
  eriva->GOTOP();
  AvanceControl avance(static_cast<std::int32_t>(eriva->RECCOUNT()));
  // Must come before the first INTERNOSERROR, which asserts that a table is set and dumps that
  // table's current record.
  INTERNOSINICIO(eriva);
  std::int32_t i = 0;
  while (!eriva->EOF_()) {
    avance.registro(++i);
    const std::string tipo = eriva->TIPO();
    const std::string registro = "el registro num. " + digitos(eriva->RECNO());
    if (tipo != "R" && tipo != "S") {
      INTERNOSERROR(registro, "no tiene un tipo de factura válido [" + tipo + "]");
      // Moves on only now, since INTERNOSERROR dumps and notes the record the table stands on.
      eriva->SKIP(1);
      continue;
    }
    const double factura = eriva->FACTURA();
    const bool existe = tipo == "R" ? emitidas->SEEK(Value(factura)) : recibidas->SEEK(Value(factura));
    // Made only for an entry: most rows need none.
    std::string hecha;
    // Reads the invoice table where the SEEK above left it, so it may be called only once existe
    // is known to be true. The text is kept for further entries of the same row.
    const auto donde = [&]() -> const std::string& {
      if (hecha.empty())
        hecha = tipo == "R" ? "la factura emitida " + digitos(emitidas->NUMERO()) + " de " + DToC(emitidas->FECHA())
                            : "la factura recibida " + digitos(recibidas->NUMERO()) + " de " + DToC(recibidas->FECHA());
      return hecha;
    };
    if (!existe) {
      INTERNOSERROR(registro, "no tiene un número de factura válido");
      eriva->SKIP(1);
      continue;
    }
    // A negative type number names the input-VAT type of its absolute value.
    double numero = eriva->NUMERO();
    std::string letra = tipo;
    if (numero < 0) {
      numero = -numero;
      letra = "S";
    }
    // The key is the letter and the number padded to three places: TIPO "R" with NUMERO -4 seeks
    // "S  4", while NUMERO 4 seeks "R  4".
    if (!iva->SEEK(Value(clave(letra, numero, 3))))
      ERROR(donde(), "tiene un tipo de " + eti + " inexistente", "modificar el " + eti + " de la factura");
    const std::string ctaIva = eriva->IVA_CTA();
    // A blank account is accepted; only a filled one must be in the chart.
    if (!RTrim(ctaIva).empty()) {
      OCUENTAS->SEEK(Value(ctaIva));
      if (OCUENTAS->EOF_())
        ERROR(donde(), "tiene una cuenta de " + eti + " inexistente = " + ctaIva, "modificar el " + eti + " de la factura");
    }
    const std::string ctaRe = eriva->RE_CTA();
    if (!RTrim(ctaRe).empty()) {
      OCUENTAS->SEEK(Value(ctaRe));
      if (OCUENTAS->EOF_())
        ERROR(donde(), "tiene una cuenta de req. equiv. inexistente = " + ctaRe, "modificar el iva de la factura");
    }
    eriva->SKIP(1);
  }
  // Deletion waits until the walk is over, so no record goes while SKIP still moves from it. The
  // table is closed only afterwards, as INTERNOSFINAL works on the same open table.
  INTERNOSFINAL();
  eriva->CLOSE();
}
