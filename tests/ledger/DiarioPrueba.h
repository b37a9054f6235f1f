#pragma once
// A company made by code for the entry engine's tests: the product folder
// fixture with the core's and the ledger's table classes registered, and
// helpers that write documents and read the journal back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "core/tablas/TablasCore.h"
#include "ledger/TablasLedger.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Value.h"
#include "support/producto/ProductoPrueba.h"

namespace pruebadiario {

// One live Diario record as the tests look at it.
struct Fila {
  long recno = 0;
  std::string tipo;
  double numero = 0;
  std::string multi;
  std::string cuenta;  // without trailing blanks
  double importe = 0;
  double asiento = 0;
  Date fecha;
  std::string tpasiento;
  std::string claveOri;
};

// A live Diatxt record.
struct Texto {
  long recno = 0;
  std::string tipo;
  double numero = 0;
  std::string multi;
  std::string cuenta;  // without trailing blanks
  std::string texto;
  std::string docu;
  std::string notas;
};

class EmpresaPrueba : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Live records in natural order.
  std::vector<Fila> diario();
  std::vector<Texto> textos();
  long registrosDiario();  // RECCOUNT, deleted ones included

  // A new text record for GRABA's text list (record number 0).
  static Array textoNuevo(const std::string& cuenta, const std::string& texto, const std::string& docu = "",
                          const std::string& notas = "");

  // An Extra with its lines {account, "D"/"H", amount}; the Extra is left
  // current.
  struct LineaExtra {
    std::string cuenta;
    std::string dh;
    double importe;
  };
  void extra(double numero, Date fecha, const std::vector<LineaExtra>& lineas, const std::string& tipo = "M",
             const std::string& clave = "001");
  // An adjustment line of invoice `factura` of kind `tipo` ("E"/"R").
  void ajuste(const std::string& tipo, double factura, const std::string& cuenta, double importe,
              const std::string& contra, const std::string& cambio, const std::string& afecta = "S");

  std::unique_ptr<testsupport::ProductoPrueba> producto;
};

Date fecha(int d, int m, int y);

}  // namespace pruebadiario
