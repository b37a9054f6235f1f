#pragma once
// A company made by code with the core's and the ledger's classes
// registered, and small helpers to fill and walk its tables.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/Globals.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "core/tablas/TablasCore.h"
#include "ledger/TablasLedger.h"
#include "support/producto/ProductoPrueba.h"

namespace testledger {

class FixtureLedger : public ::testing::Test {
 protected:
  void SetUp() override {
    olvidaClasesTabla();
    registraTablasCore();
    registraTablasLedger();
    producto = std::make_unique<testsupport::ProductoPrueba>();
  }
  void TearDown() override {
    producto.reset();
    olvidaClasesTabla();
  }

  // The slot's table as its class, in the order given (none: as it is).
  template <class T>
  std::shared_ptr<T> tabla(int slot, const Value& orden = Value()) {
    return GSERVIDORES->N<T>(slot, orden);
  }

  std::unique_ptr<testsupport::ProductoPrueba> producto;
};

// Appends a record and lets `rellena` write its fields.
template <class T>
void agrega(T& t, const std::function<void(T&)>& rellena) {
  ASSERT_TRUE(t.APPEND());
  rellena(t);
}

// What `campo` reads on every record, in the current order and scopes.
template <class T, class F>
auto recorre(T& t, F campo) {
  std::vector<decltype(campo(t))> v;
  for (t.GOTOP(); !t.EOF_(); t.SKIP()) v.push_back(campo(t));
  return v;
}

}  // namespace testledger
