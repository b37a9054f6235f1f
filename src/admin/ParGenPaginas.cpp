/*
 * Supplies the choices of the drop-down lists, converts the exchange rate between number and text,
 * and sets the default values of the invoices page.
 */
#include "admin/ParGenPaginas.h"

#include <charconv>
#include <system_error>

#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

ListaValores ERCONTRAS(const std::string& tipo) {
  // The empty kind is ruled out before At looks for the kind inside "CE", so it gets the
  // received-invoice list.
  if (!tipo.empty() && At(tipo, "CE") > 0) return {{"Cuenta Cliente", "C"}, {"Cuenta de Ingreso", "I"}};
  return {{"Cuenta de Gasto", "G"}, {"Cuenta Proveedor", "P"}};
}

ListaValores listaSeparadores() { return {{"La coma : 1.000.000,00", ","}, {"El punto : 1,000,000.00", "."}}; }

std::string valorEnLista(const ListaValores& lista, const std::string& valor) {
  for (const auto& [rotulo, v] : lista)
    if (v == valor) return v;
  return {};
}

double leeCambio(const std::string& texto) { return Val(LTrim(StrTran(texto, ",", "."))); }

std::string textoCambio(double cambio, const std::string& signoDecimal) {
  // Fixed notation can be long: 1e308 has 309 digits and 5e-324 takes 326 characters, so 400 holds
  // any finite rate.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, cambio, std::chars_format::fixed);
  const std::string t = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
  return signoDecimal == "." ? t : StrTran(t, ".", signoDecimal);
}

void FORMPARGENFACTURAS::DEFECTO() {
  FACTNUEPAGOS = RECNUEFECHA = ERVENCIMIENTOS = false;
  EMIAJUSTE = "C";
  RECAJUSTE = "G";
  RECAJUSTEIRPF = "G";
  IVA = {"25", "25", "25", "25"};
}
