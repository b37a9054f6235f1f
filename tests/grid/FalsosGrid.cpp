/*
 * Builds the test tables and column definitions that the grid runs over. Both tables hold the same
 * NOMBRE and IMPORTE values and are handed over on their first record, so a case can run on either
 * server; the one on disk adds ORDEN for an optional index.
 */
#include "FalsosGrid.h"

#include "platform/runtime/Number.h"

std::unique_ptr<DataServer> tablaDbf(const testsupport::TempDir& dir, const std::string& nombre, int registros,
                                     bool clave) {
  const std::string path = dir.file(nombre + ".dbf");
  DBSERVER::DBCREATE(path, std::vector<FieldDef>{{"NOMBRE", 'C', 10, 0}, {"IMPORTE", 'N', 12, 2}, {"ORDEN", 'N', 8, 0}});
  auto s = std::make_unique<DBSERVER>(path);
  for (int i = 1; i <= registros; ++i) {
    s->APPEND();
    s->FIELDPUT(1, Value("R" + std::to_string(i)));
    s->FIELDPUT(2, Value(i));
    // With 20 records, record 1 gets 17 and record 17 gets 1; from 18 on the number is the
    // record's own.
    s->FIELDPUT(3, Value(i <= registros - 3 ? registros - 2 - i : i));
  }
  if (clave) {
    s->SETORDERCONDITION("", false);
    s->CREATEORDER("CLAVE", {}, "STR(ORDEN,8)");
  }
  // Creating the order may leave it active, so natural record order is set before going to the
  // top.
  s->SETORDER(0);
  s->GOTOP();
  return s;
}

std::unique_ptr<DataServer> tablaMemoria(int registros) {
  Array estructura;
  estructura.add(Value(Array{Value("NOMBRE"), Value("C"), Value(10), Value(0)}));
  estructura.add(Value(Array{Value("IMPORTE"), Value("N"), Value(12), Value(2)}));
  Array filas;
  for (int i = 1; i <= registros; ++i) filas.add(Value(Array{Value("R" + std::to_string(i)), Value(i)}));
  auto t = std::make_unique<JTABLA>(estructura, filas);
  t->GOTOP();
  return t;
}

COLUMNASDLV definicionesBasicas() {
  COLUMNASDLV d(2);
  d[0].SIMBOLO = "NOMBRE";
  d[0].TIPO = 2;
  d[0].LONGITUD = 10;
  d[0].CABECERA = "Nombre";
  d[1].SIMBOLO = "IMPORTE";
  d[1].TIPO = 4;
  d[1].LONGITUD = 12;
  d[1].CABECERA = "Importe";
  d[1].ALINEACION = 6;
  return d;
}
