#pragma once
// A company in euros for the importers: the product folder of tests/support with the
// core's and the ledger's classes, default VAT and operation types of every
// kind an import looks up, an import folder and the scripted presenter.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Globals.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "core/tablas/TablasCore.h"
#include "ledger/TablasLedger.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/PaqueteOrigen.h"
#include "support/TempDir.h"
#include "support/producto/ProductoPrueba.h"
#include "transfer/Conversion.h"
#include "transfer/Importacion.h"

namespace testtransfer {

// Accepts the texts it is given in turn through the dialog's ACEPTAR; none
// left: cancels.
class EleccionesGuion : public EleccionesImportacion {
 public:
  std::vector<std::string> plantillas;
  std::vector<std::string> rechazos;  // the messages ACEPTAR gave
  int dialogos = 0;
  std::optional<std::string> plantilla(ConversionCtas& dlg) override {
    ++dialogos;
    while (!plantillas.empty()) {
      const std::string t = plantillas.front();
      plantillas.erase(plantillas.begin());
      if (auto m = dlg.ACEPTAR(t))
        rechazos.push_back(*m);
      else
        return t;
    }
    return std::nullopt;
  }
};

class EmpresaTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    resetGlobalesConversion();
    olvidaClasesTabla();
    registraTablasCore();
    registraTablasLedger();
    // In euros: the packages' amounts carry cents.
    testsupport::OpcionesProducto o;
    o.euros = true;
    producto = std::make_unique<testsupport::ProductoPrueba>(o);
    opciones.carpeta = origen.path() + "/";
    opciones.empresa = "01";
    tipos();
  }
  void TearDown() override {
    producto.reset();
    olvidaClasesTabla();
    resetGlobalesConversion();
    GDIGITOSCUENTA = 7;
  }
  // Default VAT types R and S, operation types E and R marked default, and
  // the account prefixes of kinds C (430) and P (400).
  void tipos() {
    auto iva = GSERVIDORES->N<FIVA>(8);
    for (const char* t : {"R", "S"}) {
      iva->APPEND();
      iva->TIPO(t);
      iva->NUMERO(t[0] == 'R' ? 3 : 4);
      iva->PORDEFECTO(true);
    }
    auto ops = GSERVIDORES->N<FOPERACIONES>(10);
    const struct {
      const char* tipo;
      int numero;
      const char* cuenta;
    } filas[] = {{"E", 1, ""}, {"R", 2, ""}, {"C", 5, "4300000"}, {"P", 6, "4000000"}};
    for (const auto& f : filas) {
      ops->APPEND();
      ops->TIPO(f.tipo);
      ops->NUMERO(f.numero);
      ops->TEXTO(std::string("Tipo ") + f.tipo);
      ops->CUENTA(f.cuenta);
      ops->PORDEFECTO(true);
    }
    ops->COMMIT();
    iva->COMMIT();
  }
  std::string fichero(const std::string& prefijo) const { return opciones.carpeta + prefijo + "01.dbf"; }
  // Every FCUENTAS record as {CUENTA, TEXTO}, in account order.
  std::vector<std::pair<std::string, std::string>> cuentas() {
    auto t = GSERVIDORES->N<FCUENTAS>(3);
    t->SETORDER("CUENTA");
    std::vector<std::pair<std::string, std::string>> v;
    for (t->GOTOP(); !t->EOF_(); t->SKIP()) v.emplace_back(t->CUENTA(), RTrim(t->TEXTO()));
    return v;
  }

  ui::ScriptedUi ui;
  testsupport::TempDir origen;
  std::unique_ptr<testsupport::ProductoPrueba> producto;
  OpcionesImportacion opciones;
  EleccionesGuion elecciones;
};

}  // namespace testtransfer
