// producto PRODUCT_FOLDER COMPANY: writes an empty product folder ("Comun",
// "Modelos", "tmp", "bin" and the company folder) as the tests make it.

#include <iostream>
#include <string>

#include "core/Globals.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "core/tablas/TablasCore.h"
#include "ledger/TablasLedger.h"
#include "platform/runtime/Error.h"
#include "support/producto/ProductoPrueba.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "uso: producto CARPETA_PRODUCTO EMPRESA\n";
    return 2;
  }
  const long empresa = std::strtol(argv[2], nullptr, 10);
  if (empresa < 1 || empresa > 999) {
    std::cerr << "producto: la empresa va de 1 a 999\n";
    return 2;
  }
  try {
    registraTablasCore();
    registraTablasLedger();
    testsupport::OpcionesProducto o;
    o.empresa = static_cast<unsigned>(empresa);
    std::cout << testsupport::escribeProducto(argv[1], o) << "\n";
    GSERVIDORES->CERRAR();
    resetCoreGlobals();
  } catch (const Error& e) {
    std::cerr << "producto: " << e.DESCRIPTION << "\n";
    return 1;
  }
  return 0;
}
