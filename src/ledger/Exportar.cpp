/*
 * Positions a shared table on the wanted record and copies that record into an array, so the
 * result no longer depends on where the table stands. Customers and suppliers share one reader
 * that differs only by slot, while accounts and VAT lines seek in their own orders. Each reader
 * goes through registro, which raises an error when no company is open.
 */
#include "ledger/Exportar.h"

#include "core/Globals.h"
#include "core/Registros.h"
#include "core/Servidores.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Number.h"

namespace {

BASESERVIDORES& registro() {
  if (!GSERVIDORES) throw Error(EG_ARG, "LEECLIENTE", "No hay ninguna empresa abierta", "");
  return *GSERVIDORES;
}

Value elementoDe(const Array& registro, std::uint16_t elemento) {
  return elemento == 0 ? Value(registro) : registro.at(elemento);
}

Value leeTercero(int slot, std::int32_t numero, std::uint16_t elemento) {
  std::shared_ptr<JSERVER> t = registro().N(slot);
  if (t->FIELDGET("NUMERO").toNumber() != numero) {
    // The order is changed and put back inside this branch only, so the two calls stay paired when
    // the seek is skipped.
    t->SETORDER("NUMERO");
    t->SEEK(Value(numero));
    t->POPORDER();
  }
  return elementoDe(ADBF2ARRAY(*t), elemento);
}

}  // namespace

Value LEECLIENTE(std::int32_t numero, std::uint16_t elemento) { return leeTercero(2, numero, elemento); }

Value LEEPROVEEDOR(std::int32_t numero, std::uint16_t elemento) { return leeTercero(13, numero, elemento); }

Value LEECUENTA(std::string_view codigo, std::uint16_t elemento) {
  std::shared_ptr<JSERVER> t = registro().N(3);
  t->SETORDER("CUENTA");
  t->SEEK(Value(std::string(codigo)));
  // The record is copied while the seek's position still holds, before the order is put back.
  const Array r = ADBF2ARRAY(*t);
  t->POPORDER();
  return elementoDe(r, elemento);
}

Array LEEIVAFACTURA(std::string_view tipo, std::int32_t numero) {
  const std::string letra = tipo == "E" ? "R" : "S";
  Array lineas;
  if (numero <= 0) return lineas;
  std::shared_ptr<JSERVER> t = registro().N(22);
  t->SETORDER("FACTURA");
  // The key is the letter and the number right-aligned in six places: an issued invoice 42 seeks
  // "R", four blanks and "42".
  t->SEEK(Value(letra + Str(numero, 6)));
  const int pTipo = t->FIELDPOS("TIPO"), pFactura = t->FIELDPOS("FACTURA");
  // Both fields are tested on each record, so the walk ends at the first line of another invoice,
  // and a seek without a match adds nothing.
  while (!t->EOF_() && t->FIELDGET(pTipo).toText() == letra && t->FIELDGET(pFactura).toNumber() == numero) {
    lineas.add(ADBF2ARRAY(*t));
    t->SKIP();
  }
  return lineas;
}
