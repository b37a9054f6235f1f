/*
 * Gives each ledger test its own product folder, plus helpers that append journal lines, journal
 * texts and accounts through the table registry. SetUp registers the table classes before it
 * builds the product, and TearDown undoes this in reverse, so the product lives only while its
 * classes are known. Each helper commits its record before returning, so a test can run ledger
 * code on the data at once.
 */
#pragma once
// A company made by code with the core's, the ledger's and the
// administration's table classes registered, for the ledger windows' logic.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "admin/TablasAdmin.h"
#include "core/Globals.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "core/tablas/TablasCore.h"
#include "ledger/TablasLedger.h"
#include "platform/runtime/Date.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/producto/ProductoPrueba.h"

namespace pruebaconta {

class EmpresaConta : public ::testing::Test {
 protected:
  void SetUp() override {
    olvidaClasesTabla();
    registraTablasCore();
    registraTablasLedger();
    registraTablasAdmin();
    producto = std::make_unique<testsupport::ProductoPrueba>();
  }
  void TearDown() override {
    producto.reset();
    olvidaClasesTabla();
  }

  // One journal record.
  void apunteDiario(const std::string& tipo, double numero, Date fecha, const std::string& tpasiento,
                    const std::string& cuenta, double importe, const std::string& multi = " ") {
    auto d = GSERVIDORES->N<FDIARIO>(17);
    // A failed ASSERT only leaves this helper: the calling test goes on unless it checks for a
    // fatal failure.
    ASSERT_TRUE(d->APPEND());
    d->TIPO(tipo);
    d->NUMERO(numero);
    d->FECHA(fecha);
    d->TPASIENTO(tpasiento);
    d->CUENTA(cuenta);
    d->IMPORTE(importe);
    d->MULTI(multi);
    d->COMMIT();
  }
  void textoDiario(const std::string& tipo, double numero, const std::string& cuenta, const std::string& texto,
                   const std::string& docu = "", const std::string& multi = " ") {
    auto x = GSERVIDORES->N<FDIARIOTXT>(18);
    ASSERT_TRUE(x->APPEND());
    x->TIPO(tipo);
    x->NUMERO(numero);
    x->CUENTA(cuenta);
    x->TEXTO(texto);
    x->DOCU(docu);
    x->MULTI(multi);
    x->COMMIT();
  }
  void cuenta(const std::string& codigo, const std::string& titulo) {
    auto c = GSERVIDORES->N<FCUENTAS>(3);
    ASSERT_TRUE(c->APPEND());
    c->CUENTA(codigo);
    c->TEXTO(titulo);
    c->COMMIT();
  }

  ui::ScriptedUi ui;
  std::unique_ptr<testsupport::ProductoPrueba> producto;
};

// Takes the day first: fecha(1, 3, 2024) calls fromYmd(2024, 3, 1), the first of March.
inline Date fecha(int d, int m, int y) { return Date::fromYmd(y, m, d); }

}  // namespace pruebaconta
