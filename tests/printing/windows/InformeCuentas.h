/*
 * Prepares a small accounting product on disk and hands the tests a report engine that reads it.
 * The constructor sets the video data, installs the print windows, then writes the accounts table
 * and the four-column dictionary, all before the test body starts; the destructor puts the
 * previous dialogs back and clears the globals. A test opens the accounts table itself and passes
 * it to motorCuentas, whose engine keeps a reference to it, so the table must outlive the engine's
 * run. Files the report produces are read back by outside programs through salidaDeOrden.
 */
#pragma once
// The accounts report of the end-to-end print tests: a product folder whose
// chart holds three accounts, a dictionary job "CUENTAS" over it, the real
// print windows installed, and the job's engine.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "core/DatosVideo.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "printing/DialogosInforme.h"
#include "printing/GlobalsInforme.h"
#include "printing/JImpReport.h"
#include "printing/windows/DialogosImpresion.h"
#include "support/DiccionarioInforme.h"
#include "support/producto/ProductoPrueba.h"

// What a shell command writes; nothing when it exits 77 (its reader is missing).
inline std::optional<std::string> salidaDeOrden(const std::string& orden) {
  // Only standard output comes through the pipe; a caller that also wants the error text adds 2>&1
  // to its order.
  FILE* p = ::popen(orden.c_str(), "r");
  if (!p) return std::nullopt;
  std::string salida;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) salida.append(buf, n);
  const int estado = ::pclose(p);
  // Any other failing exit still returns its text, so the test's comparison shows what went wrong
  // instead of skipping.
  if (WIFEXITED(estado) && WEXITSTATUS(estado) == 77) return std::nullopt;
  return salida;
}

class InformeCuentas : public ::testing::Test {
 protected:
  InformeCuentas() {
    GVIDEO = std::make_unique<DATOSVIDEO>(producto.comun() + "Video");
    // The dialogs in force before are kept for the destructor to reinstall.
    antes_ = instalaDialogosImpresion();
    {
      JSERVER cuentas(producto.enEmpresa("Cuentas.dbf"));
      // The rows are not in account order: 4300001 is appended before 4000001, so a report that
      // starts with 4000001 proves the index order is used.
      const std::tuple<const char*, const char*, double, double> filas[] = {
          {"4300001", "CLIENTE UNO", 1234.5, 0}, {"4000001", "PROVEEDOR DOS", 0, 800}, {"5700000", "CAJA", 99.99, 10}};
      for (const auto& [cuenta, texto, debe, haber] : filas) {
        cuentas.APPEND();
        cuentas.FIELDPUT(cuentas.FIELDPOS("CUENTA"), Value(cuenta));
        cuentas.FIELDPUT(cuentas.FIELDPOS("TEXTO"), Value(texto));
        cuentas.FIELDPUT(cuentas.FIELDPOS("DEBE"), Value(debe));
        cuentas.FIELDPUT(cuentas.FIELDPOS("HABER"), Value(haber));
      }
      cuentas.CLOSE();
    }
    diccionario_ = producto.comun() + "Listados.dbf";
    testsupport::escribeDiccionario(
        diccionario_,
        {{.id = 1, .trabajo = "CUENTAS", .origen = "C", .descripcion = "Cuenta", .cabecera = "Cuenta",
          .clave = "CUENTA", .ancho = 12},
         {.id = 2, .trabajo = "CUENTAS", .origen = "C", .descripcion = "Nombre", .cabecera = "Nombre",
          .clave = "TEXTO", .ancho = 30},
         {.id = 3, .trabajo = "CUENTAS", .origen = "C", .descripcion = "Debe", .cabecera = "Debe", .clave = "DEBE",
          .tipo = "N", .decimales = "2", .miles = "S", .suma = "S", .ancho = 14, .alineacion = "D"},
         {.id = 4, .trabajo = "CUENTAS", .origen = "C", .descripcion = "Haber", .cabecera = "Haber",
          .clave = "HABER", .tipo = "N", .decimales = "2", .miles = "S", .suma = "S", .ancho = 14,
          .alineacion = "D"}});
  }
  ~InformeCuentas() override {
    instalaDialogosInforme(antes_);
    GVIDEO.reset();
    resetGlobalesInforme();
  }

  // The job over the chart of accounts, in account order, from the dictionary.
  std::unique_ptr<JIMPREPORT> motorCuentas(JSERVER& cuentas) {
    // The row block below depends on this order: GOTOP and SKIP follow it.
    cuentas.SETORDER(1);
    auto motor = std::make_unique<JIMPREPORT>(
        nullptr, "Empresa de prueba", "Listado de cuentas",
        [&cuentas](bool primero) {
          // The first call goes to the top, later ones advance one record. The answer is 1 on a
          // record and 0 past the end: three accounts give 1, 1, 1, 0, and an empty table gives 0
          // at once.
          if (primero) cuentas.GOTOP();
          else cuentas.SKIP(1);
          return Value(cuentas.EOF_() ? 0 : 1);
        },
        JIMPREPORT::BloqueValor{}, 2, &cuentas);
    motor->LEEDICCIONARIO(diccionario_, "CUENTAS");
    return motor;
  }

  testsupport::ProductoPrueba producto;
  ui::ScriptedUi pantalla;
  std::string diccionario_;

 private:
  DialogosInforme* antes_ = nullptr;
};
