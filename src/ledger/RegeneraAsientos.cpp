/*
 * Turns source documents into journal entries. UNEXTRA and unaFactura read the current record of a
 * shared table and build lists of accounts with signed amounts, debit positive and credit
 * negative; grabaDocumento then reads the old records of each entry and passes old and new to
 * GRABA inside one unit. The loops over whole tables only position the record, call those
 * functions and skip on, while PorLotes sets how often the writer commits. The current record is
 * therefore the hidden argument of the one-document functions.
 */
#include "ledger/RegeneraAsientos.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "core/Globals.h"
#include "core/MensEspera.h"
#include "core/Mensajes.h"
#include "core/Parametros.h"
#include "core/Registros.h"
#include "core/Servidores.h"
#include "core/Texto.h"
#include "ledger/ApunteContable.h"
#include "ledger/BaseApunteSer.h"
#include "ledger/Exportar.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

namespace {

constexpr int kEmitidas = 4, kExapun = 5, kExtras = 7, kRecibidas = 14;
// MULTI holds one character: " " and "1" to "9".
constexpr std::uint32_t kMaxAsientos = 10;

// Raises an Error when no company is open, so callers can use the reference without a null test.
BASESERVIDORES& registroServidores() {
  if (!GSERVIDORES) throw Error(EG_ARG, "REGENERAASIENTOS", "No hay ninguna empresa abierta", "");
  return *GSERVIDORES;
}

// The records of TIPO t and NUMERO n from the current one on, as record arrays.
Array recogeDocumento(JSERVER& t, std::string_view tipo, double numero) {
  Array r;
  const int pTipo = t.FIELDPOS("TIPO"), pNumero = t.FIELDPOS("NUMERO");
  // MULTI is not tested: starting at sub-entry "1" collects "1" and every later one of the
  // document. The active order must keep a document's records together, since the first different
  // record ends the loop.
  while (!t.EOF_() && t.FIELDGET(pTipo).toText() == tipo && t.FIELDGET(pNumero).toNumber() == numero) {
    r.add(ADBF2ARRAY(t));
    t.SKIP();
  }
  return r;
}

// Caps a record count at the 32-bit maximum, where a plain cast could turn a large one negative in
// the progress window.
std::int32_t total32(long n) {
  return static_cast<std::int32_t>(std::min<long>(n, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

REGENERAASIENTOS& REGENERAASIENTOS::LEEANTIGUO(std::string_view tipo, double numero, std::string_view multi) {
  FDIARIO& d = diario();
  FDIARIOTXT& x = diatxt();
  const std::string clave = CLAVEASIENTO(tipo, numero, multi);
  d.PONORDEN(Value(2));
  d.SEEK(Value(clave), true);
  diaAntiguos_ = recogeDocumento(d, tipo, numero);
  x.PONORDEN(Value(1));
  x.SEEK(Value(clave), true);
  txtAntiguos_ = recogeDocumento(x, tipo, numero);
  return *this;
}

// Deletes the document's texts from sub-entry `multi` to its last one; the seek is soft, so that
// sub-entry itself need not exist.
void REGENERAASIENTOS::borraTextosDesde(std::string_view tipo, double numero, std::string_view multi) {
  FDIARIOTXT& x = diatxt();
  x.PONORDEN(Value(1));
  x.SEEK(Value(CLAVEASIENTO(tipo, numero, multi)), true);
  // Collected first: the blanking delete empties the key of what it deletes.
  std::vector<long> registros;
  const int pTipo = x.FIELDPOS("TIPO"), pNumero = x.FIELDPOS("NUMERO");
  while (!x.EOF_() && x.FIELDGET(pTipo).toText() == tipo && x.FIELDGET(pNumero).toNumber() == numero) {
    registros.push_back(x.RECNO());
    x.SKIP();
  }
  // Record numbers still find the records after their keys have been emptied, which stepping
  // through the order would not.
  for (long r : registros)
    if (x.GOTO(r)) x.BORRAREGISTRO();
}

void REGENERAASIENTOS::grabaDocumento(std::string_view tipo, double numero, Date fecha, std::string_view tpasiento,
                                      std::string_view claveOri, std::vector<AsientoDocumento>& asientos) {
  diario();
  diatxt();
  enUnidad([&] {
    for (AsientoDocumento& a : asientos) {
      // Read again for each entry, so the old records given to GRABA start at the sub-entry being
      // written and reflect what earlier turns of this loop wrote.
      LEEANTIGUO(tipo, numero, a.multi);
      GRABA(tipo, numero, fecha, tpasiento, claveOri, a.apuntes, txtAntiguos_, diaAntiguos_, a.multi);
    }
    // Three entries use the codes " ", "1" and "2", so leftovers start at "3", which is the size.
    // With ten entries the last code is "9" and no later one exists, so there is nothing to
    // delete.
    if (asientos.size() < kMaxAsientos) borraTextosDesde(tipo, numero, std::to_string(asientos.size()));
  });
}

REGENERAASIENTOS& REGENERAASIENTOS::UNEXTRA() {
  std::shared_ptr<FEXTRAS> extra = registroServidores().N<FEXTRAS>(kExtras);
  const double numero = extra->NUMERO();
  std::vector<AsientoDocumento> asientos;
  // An Extra has a single entry, so grabaDocumento also clears texts from sub-entry "1" on.
  asientos.push_back({std::string(1, ' '), apuntesExtra()});
  const std::string tipo = extra->TIPO();
  std::string claveOri = tipo;
  claveOri += extra->CLAVE();
  // The journal TIPO is the fixed "X"; the record's own TIPO travels as the entry type and as the
  // start of the origin key.
  grabaDocumento("X", numero, extra->FECHA(), tipo, claveOri, asientos);
  return *this;
}

bool REGENERAASIENTOS::unaFactura(bool emitida, Rehuso& rehuso) {
  const std::string tipo = emitida ? "E" : "R";
  double numero = 0, cnumero = 0, total = 0;
  Date fecha;
  std::string cuentaBase1, cuentaBase2;  // the postings at positions 1 and 2
  if (emitida) {
    std::shared_ptr<FEMITIDAS> f = registroServidores().N<FEMITIDAS>(kEmitidas);
    numero = f->NUMERO();
    cnumero = f->CNUMERO();
    fecha = f->FECHA();
    total = f->TOTAL();
    cuentaBase1 = f->CLCUENTA();
    cuentaBase2 = f->TOCUENTA();
  } else {
    std::shared_ptr<FRECIBIDAS> f = registroServidores().N<FRECIBIDAS>(kRecibidas);
    numero = f->NUMERO();
    cnumero = f->CNUMERO();
    fecha = f->FECHA();
    total = f->TOTAL();
    cuentaBase1 = f->TOCUENTA();
    cuentaBase2 = f->PRCUENTA();
  }

  BASEAPUNTESER ajustes(tipo);
  ajustes.LEE(numero);
  // The count includes the main entry: 0 or 1 means no further entry, and 10 is the most that
  // fits. It is tested before any posting is built, so a refused invoice keeps its old entries.
  const std::uint32_t nAsientos = ajustes.NUMASIENTOS();
  if (nAsientos > kMaxAsientos) {
    rehuso = {tipo + " " + LTrim(Str(numero)), fecha, nAsientos};
    return false;
  }

  // Non-deductible VAT stays in the net amount and gets no line.
  const Array ivas = LEEIVAFACTURA(tipo, static_cast<std::int32_t>(numero));
  // A total of 121 with 21 of VAT leaves 100: issued posts 121, -100 and -21, received 100, -121
  // and 21, both adding up to zero. If that VAT is marked "S", the net stays 121 and only two
  // postings are made.
  double neto = total;
  for (const Value& v : ivas.items()) {
    const Array& l = v.asArray();
    if (l.at(12).toText() == "S") continue;
    neto -= l.at(7).toNumber() + l.at(10).toNumber();
  }
  // Issued: customer debit, income credit, VAT credit; received: expense
  // debit, supplier credit, VAT debit.
  const double signoIva = emitida ? -1 : 1;
  std::vector<AsientoDocumento> asientos(1);
  asientos[0].multi = " ";
  std::vector<APUNTECONTABLE>& principal = asientos[0].apuntes;
  if (emitida) {
    principal.push_back({cuentaBase1, total});
    principal.push_back({cuentaBase2, -neto});
  } else {
    principal.push_back({cuentaBase1, neto});
    principal.push_back({cuentaBase2, -total});
  }
  for (const Value& v : ivas.items()) {
    const Array& l = v.asArray();
    // Must skip the same lines as the loop that computed the net amount; otherwise the entry would
    // no longer balance.
    if (l.at(12).toText() == "S") continue;
    const double iva = l.at(7).toNumber(), re = l.at(10).toNumber();
    // Zero amounts get no posting, so an exempt line adds nothing.
    if (iva != 0) principal.push_back({l.at(6).toText(), signoIva * iva});
    if (re != 0) principal.push_back({l.at(9).toText(), signoIva * re});
  }
  // Applied after the VAT postings are in place, because the adjustments work on the finished list
  // of the main entry.
  if (ajustes.NUMAPUNTES() > 0) ajustes.CONTABILIDAD(principal, 1);
  for (std::uint32_t k = 2; k <= nAsientos; ++k) {
    AsientoDocumento a;
    // Entry 2 gets code "1" and entry 10 gets "9", keeping the code to one character.
    a.multi = std::to_string(k - 1);
    // The two base accounts keep positions 1 and 2 as in the main entry, at zero until the
    // adjustments of entry k are applied.
    a.apuntes = {{cuentaBase1, 0}, {cuentaBase2, 0}};
    ajustes.CONTABILIDAD(a.apuntes, k);
    asientos.push_back(std::move(a));
  }
  grabaDocumento(tipo, numero, fecha, "M", NUMEROC4(static_cast<std::int32_t>(cnumero)), asientos);
  return true;
}

// Turns a refusal into an Error for the one-document calls; todasFacturas uses the other overload
// so that it can note the invoice and continue.
REGENERAASIENTOS& REGENERAASIENTOS::unaFactura(bool emitida) {
  Rehuso r;
  if (!unaFactura(emitida, r))
    throw Error(EG_ARG, "REGENERAASIENTOS",
                "La factura " + r.factura + " necesitaría " + std::to_string(r.asientos) +
                    " asientos y el diario admite diez por documento: no se contabiliza",
                "");
  return *this;
}

REGENERAASIENTOS& REGENERAASIENTOS::UNAEMITIDA() { return unaFactura(true); }
REGENERAASIENTOS& REGENERAASIENTOS::UNARECIBIDA() { return unaFactura(false); }

namespace {
// A rebuild of every document commits its postings in batches, as a long
// job does, and commits the last ones before its caller reads anything
// through other instances.
class PorLotes {
 public:
  // The caller's settings are read in the initializer list, before the body replaces them.
  explicit PorLotes(ASIENTOS& a) : a_(a), cada_(a.CONFIRMARCADA()), intervalo_(a.INTERVALOCONFIRMA()) {
    a_.CONFIRMARCADA(250, std::chrono::milliseconds(250));
  }
  // The caller's figure again; what is pending after an Error stays for
  // the writer's next commit.
  ~PorLotes() {
    // An exception leaving a destructor would end the program, above all while another Error is
    // already unwinding.
    try {
      a_.CONFIRMARCADA(cada_, intervalo_);
    } catch (const Error&) {
    }
  }
  // A copy would put the caller's settings back while the other object is still at work.
  PorLotes(const PorLotes&) = delete;
  PorLotes& operator=(const PorLotes&) = delete;
  // Kept apart from the destructor so that a failed last commit reaches the caller as an
  // exception.
  void fin() { a_.CONFIRMA(); }

 private:
  ASIENTOS& a_;
  long cada_;
  std::chrono::milliseconds intervalo_;
};
}  // namespace

REGENERAASIENTOS& REGENERAASIENTOS::TODOSEXTRAS() {
  PorLotes lotes(*this);
  std::shared_ptr<JSERVER> extra = registroServidores().N(kExtras, Value(3));
  registroServidores().N(kExapun, Value(2));
  MENSESPERATOTAL(total32(extra->RECCOUNT()));
  MENSESPERATEXTO("Procesando Extras ...");
  extra->GOTOP();
  // UNEXTRA reads this same shared instance, so the record must not move between its call and
  // SKIP, or entries would be missed or posted twice.
  for (long i = 1; !extra->EOF_(); ++i) {
    MENSESPERAPOSICION(total32(i));
    UNEXTRA();
    extra->SKIP();
  }
  lotes.fin();
  return *this;
}

REGENERAASIENTOS& REGENERAASIENTOS::TODOSEMITIDAS() { return todasFacturas(true); }
REGENERAASIENTOS& REGENERAASIENTOS::TODOSRECIBIDAS() { return todasFacturas(false); }

REGENERAASIENTOS& REGENERAASIENTOS::todasFacturas(bool emitida) {
  // Emptied at the start rather than the end, because REHUSADAS must still give the list after the
  // call.
  rehusadas_.clear();
  PorLotes lotes(*this);
  std::shared_ptr<JSERVER> t = emitida ? registroServidores().N(kEmitidas, Value(GPARAMETROS->NORDENEMITIDAS()))
                                       : registroServidores().N(kRecibidas, Value(GPARAMETROS->NORDENRECIBIDAS()));
  t->GOTOP();
  MENSESPERATOTAL(total32(t->RECCOUNT()));
  MENSESPERATEXTO(emitida ? "Procesando Facturas Emitidas ..." : "Procesando Facturas Recibidas ...");
  for (long i = 1; !t->EOF_(); ++i) {
    MENSESPERAPOSICION(total32(i));
    Rehuso r;
    // Only a refusal for too many entries is noted here; an Error from the posting itself ends the
    // loop.
    if (!unaFactura(emitida, r))
      rehusadas_.push_back(r.factura + " del " + DToC(r.fecha) + ": " + std::to_string(r.asientos) + " asientos");
    t->SKIP();
  }
  lotes.fin();
  // Shown after the final commit, so the accepted invoices are already stored when the message
  // appears.
  if (!rehusadas_.empty()) {
    std::string texto = "No se han contabilizado estas facturas: necesitarían más de diez asientos y el diario "
                        "admite diez por documento.";
    for (const std::string& r : rehusadas_) texto += "\r\n" + r;
    MUESTRAERROR(nullptr, texto);
  }
  return *this;
}
