/*
 * Prepares a company's settings and default tables through the program's own globals, which must
 * be set up before either function is called. One function stores the import folder as a
 * parameter; the other appends VAT types, operation types and the accounts they use, committing
 * each table before opening the next.
 */
#include "support/producto/EmpresaDemostracion.h"

#include "core/Globals.h"
#include "core/Parametros.h"
#include "core/Servidores.h"
#include "core/tablas/TablasCore.h"
#include "ledger/TablasLedger.h"

namespace testsupport {

void ponDirImportacion(const std::string& carpeta) {
  // Makes the path end in a slash; an empty one becomes "/".
  std::string c = carpeta;
  if (c.empty() || c.back() != '/') c += '/';
  GPARAMETROS->LEER();
  GPARAMETROS->ESCRIBIRCOMANDO("FENTORIX_DIRIMPORT", c);
  GPARAMETROS->GRABAR(false);
}

void escribeTiposPorDefecto() {
  // Rows are appended without looking for existing ones, so a second call would add them again.
  auto iva = GSERVIDORES->N<FIVA>(8);
  const struct {
    const char* tipo;
    const char* texto;
    const char* cuenta;
  } ivas[] = {{"R", "IVA general repercutido", "4770000"}, {"S", "IVA general soportado", "4720000"}};
  for (const auto& f : ivas) {
    iva->APPEND();
    iva->TIPO(f.tipo);
    iva->NUMERO(1);
    iva->TEXTO(f.texto);
    iva->IVA(21.0);
    iva->CTA_IVA(f.cuenta);
    iva->PORDEFECTO(true);
    iva->ABREVIA("GEN");
  }
  iva->COMMIT();

  auto ops = GSERVIDORES->N<FOPERACIONES>(10);
  const struct {
    const char* tipo;
    const char* texto;
    const char* cuenta;
  } tipos[] = {{"E", "Ventas", "7000000"},
               {"R", "Compras", "6000000"},
               {"C", "Clientes", "430"},
               {"P", "Proveedores", "400"}};
  for (const auto& f : tipos) {
    ops->APPEND();
    ops->TIPO(f.tipo);
    ops->NUMERO(1);
    ops->TEXTO(f.texto);
    ops->CUENTA(f.cuenta);
    ops->PORDEFECTO(true);
    // The 1 matches the NUMERO of both VAT rows above, not a percentage.
    ops->IVA(1);
  }
  ops->COMMIT();

  // The accounts the types name must be in the chart.
  auto cuentas = GSERVIDORES->N<FCUENTAS>(3);
  // Covers the four seven-digit codes only; the short 430 and 400 are not added.
  const std::pair<const char*, const char*> plan[] = {{"4720000", "H.P. IVA soportado"},
                                                      {"4770000", "H.P. IVA repercutido"},
                                                      {"6000000", "Compras de mercaderías"},
                                                      {"7000000", "Ventas de mercaderías"}};
  for (const auto& [cuenta, texto] : plan) {
    cuentas->APPEND();
    cuentas->CUENTA(cuenta);
    cuentas->TEXTO(texto);
  }
  cuentas->COMMIT();
}

}  // namespace testsupport
