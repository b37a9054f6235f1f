/*
 * Builds the text of a journal entry from its source document, chosen by kind. Invoices find the
 * names of their customer or supplier and fill a template from the parameters; kinds "X" and "B"
 * return the document's own TEXTO. A document that is not found, or another kind, gives an empty
 * text.
 */
#include "ledger/RegeneraAsientos.h"

#include "core/Globals.h"
#include "core/Parametros.h"
#include "core/Plantillas.h"
#include "core/Servidores.h"
#include "ledger/Exportar.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

namespace {

// The document table of a slot in order 1, on document n; null when it
// does not exist.
std::shared_ptr<JSERVER> documento(int slot, double numero) {
  if (!GSERVIDORES) throw Error(EG_ARG, "DIARIOTEXTO", "No hay ninguna empresa abierta", "");
  std::shared_ptr<JSERVER> t = GSERVIDORES->N(slot, Value(1));
  if (!t->SEEK(Value(numero))) return nullptr;
  return t;
}

}  // namespace

std::string DIARIOTEXTO(std::string_view tipo, double numero) {
  if (tipo == "E") {
    std::shared_ptr<JSERVER> e = documento(4, numero);
    if (!e) return "";
    const double cliente = e->FIELDGET("CLIENTE").toNumber();
    std::string nombre, comercial;
    // The sign of CLIENTE selects the table: 7 reads customer 7, -7 reads supplier 7. These
    // readers move slots 2 and 13, not slot 4, so the invoice is still current for the fields read
    // below.
    if (cliente >= 0) {
      const Array c = LEECLIENTE(static_cast<std::int32_t>(cliente)).asArray();
      nombre = c.at(3).toText();
      comercial = c.at(4).toText();
    } else {
      // A self-invoice: the supplier's names, marked.
      const Array p = LEEPROVEEDOR(static_cast<std::int32_t>(-cliente)).asArray();
      nombre = "Autofactura : " + p.at(3).toText();
      // A blank trade name stays empty, so that the prefix never stands alone.
      comercial = AllTrim(p.at(4).toText()).empty() ? std::string() : "Autofactura : " + p.at(4).toText();
    }
    return PLANTILLACON(GPARAMETROS->PLEMICON(), e->FIELDGET("CNUMERO").toNumber(),
                        e->FIELDGET("FECHA").toDate().year(), nombre, comercial, PLANTEMI(*e), "");
  }
  if (tipo == "R") {
    std::shared_ptr<JSERVER> r = documento(14, numero);
    if (!r) return "";
    const Array p = LEEPROVEEDOR(static_cast<std::int32_t>(r->FIELDGET("PROVEEDOR").toNumber())).asArray();
    // Received invoices also pass the supplier's own invoice number, without trailing blanks;
    // issued ones pass an empty text there.
    return PLANTILLACON(GPARAMETROS->PLRECCON(), r->FIELDGET("CNUMERO").toNumber(),
                        r->FIELDGET("FECHA").toDate().year(), p.at(3).toText(), p.at(4).toText(), PLANTREC(*r),
                        RTrim(r->FIELDGET("PRFACTURA").toText()));
  }
  if (tipo == "X" || tipo == "B") {
    std::shared_ptr<JSERVER> t = documento(tipo == "X" ? 7 : 9, numero);
    return t ? t->FIELDGET("TEXTO").toText() : std::string();
  }
  return "";
}
