/*
 * Saves and restores a table's position, and builds on that to find free numbers without
 * disturbing whoever is using the table. Both numbering routines follow one path: mark the
 * position, drop filter and scopes so that no record is hidden from the search, read the last
 * number, restore. The slot versions only fetch the table from GSERVIDORES and delegate. The
 * remaining routines copy records to and from arrays and open or name loose files.
 */
#include "core/Registros.h"

#include <algorithm>

#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/Parametros.h"
#include "core/Servidores.h"

POSICIONTABLA MARCAPOSICION(DBSERVER& tabla) {
  POSICIONTABLA p;
  p.orden = tabla.INDEXORD();
  p.registro = tabla.RECNO();
  p.filtro = tabla.FILTER();
  p.ambitoSuperior = tabla.ORDERSCOPE(DBSERVER::TOPSCOPE);
  p.ambitoInferior = tabla.ORDERSCOPE(DBSERVER::BOTTOMSCOPE);
  return p;
}

// The order goes first because scopes are read and set on the current order. The record goes last,
// so that any movement caused by the earlier steps is undone.
bool RECUPERAPOSICION(DBSERVER& tabla, const POSICIONTABLA& p) {
  bool cambiado = false;
  if (tabla.INDEXORD() != p.orden) {
    tabla.SETORDER(p.orden);
    cambiado = true;
  }
  if (!(tabla.ORDERSCOPE(DBSERVER::TOPSCOPE) == p.ambitoSuperior)) {
    tabla.ORDERSCOPE(DBSERVER::TOPSCOPE, p.ambitoSuperior);
    cambiado = true;
  }
  if (!(tabla.ORDERSCOPE(DBSERVER::BOTTOMSCOPE) == p.ambitoInferior)) {
    tabla.ORDERSCOPE(DBSERVER::BOTTOMSCOPE, p.ambitoInferior);
    cambiado = true;
  }
  if (tabla.FILTER() != p.filtro) {
    if (p.filtro.empty()) tabla.CLEARFILTER();
    else tabla.SETFILTER(p.filtro);
    cambiado = true;
  }
  if (tabla.RECNO() != p.registro) {
    tabla.GOTO(p.registro);
    cambiado = true;
  }
  return cambiado;
}

namespace {

long numeroDe(DBSERVER& tabla) { return static_cast<long>(tabla.FIELDGET("NUMERO").toNumber()); }

// From the last record of the current order backwards, the NUMERO of the
// first live record with a positive one; 0 when there is none. Deleted
// records may be visible here: the walk skips them itself.
long ultimoNumeroVivo(DBSERVER& tabla) {
  // An empty table ends the loop at once through EOF; otherwise BOF ends it once the first record
  // has been passed.
  for (tabla.GOBOTTOM(); !tabla.EOF_() && !tabla.BOF(); tabla.SKIP(-1)) {
    if (!tabla.DELETED() && numeroDe(tabla) > 0) return numeroDe(tabla);
  }
  return 0;
}

}  // namespace

// Example: the last live record has NUMERO 7, the highest in the order is 12 and the file holds 10
// records. The candidates are 8, 13 and 11, so the result is 13; with 20 records in the file it
// would be 21.
long NUEVONUMERO(DBSERVER& tabla) {
  const POSICIONTABLA p = MARCAPOSICION(tabla);
  tabla.SETORDER(0);
  tabla.CLEARFILTER();
  tabla.CLEARORDERSCOPE();
  long n = ultimoNumeroVivo(tabla) + 1;

  // A table without this order keeps the candidate found in record order.
  if (tabla.SETORDER(std::string_view("numero")) && tabla.INDEXORD() > 0) {
    // Scopes belong to the order: that order's own must not hide its last
    // number, and must be there again afterwards.
    const Value arriba = tabla.ORDERSCOPE(DBSERVER::TOPSCOPE, Value());
    const Value abajo = tabla.ORDERSCOPE(DBSERVER::BOTTOMSCOPE, Value());
    n = std::max(n, ultimoNumeroVivo(tabla) + 1);
    tabla.ORDERSCOPE(DBSERVER::TOPSCOPE, arriba);
    tabla.ORDERSCOPE(DBSERVER::BOTTOMSCOPE, abajo);
  }

  if (tabla.RECCOUNT() >= n) n = tabla.RECCOUNT() + 1;
  RECUPERAPOSICION(tabla, p);
  return n;
}

long NUEVONUMERO(int slot) {
  if (!GSERVIDORES) throw Error(EG_ARG, "NUEVONUMERO", "No hay ninguna empresa abierta");
  return NUEVONUMERO(*GSERVIDORES->N(slot));
}

long NUEVOCNUMERO(JSERVER& tabla, const std::string& tipo, int anio) {
  const POSICIONTABLA p = MARCAPOSICION(tabla);
  tabla.SETORDER(std::string_view("CNUMERO"));
  tabla.CLEARFILTER();
  tabla.CLEARORDERSCOPE();
  long n = 1;
  // The key sought is the year followed by the type, such as 2024A. A last match numbered 41 gives
  // 42; without a match n stays 1.
  if (tabla.SEEK(Value(std::to_string(anio) + tipo), true, true) && tabla.FOUND())
    n = static_cast<long>(tabla.FIELDGET(std::string_view("CNUMERO")).asNumber()) + 1;
  RECUPERAPOSICION(tabla, p);
  return n;
}

long NUEVOCNUMERO(int slot, const std::string& tipo, int anio) {
  if (!GSERVIDORES || !GPARAMETROS) throw Error(EG_ARG, "NUEVOCNUMERO", "No hay ninguna empresa abierta");
  const std::string serie = tipo.empty() ? GPARAMETROS->TIPONUMDEFECTO(slot) : tipo;
  return NUEVOCNUMERO(*GSERVIDORES->N(slot), serie, anio);
}

// The record number takes element 1, so field i sits at element i + 1, the shift ARRAY2DBF undoes.
Array ADBF2ARRAY(DataServer& tabla) {
  Array a;
  a.add(Value(tabla.RECNO()));
  for (int i = 1; i <= tabla.FCOUNT(); ++i) a.add(tabla.FIELDGET(i));
  return a;
}

// The array's length sets how many fields are written: a shorter array leaves the last fields
// untouched, and an empty one writes nothing.
void ARRAY2DBF(DataServer& tabla, const Array& registro) {
  for (std::size_t i = 1; i < registro.size(); ++i) tabla.FIELDPUT(static_cast<int>(i), registro.at(i + 1));
}

std::unique_ptr<JSERVER> ABREDBFDUDOSO(const std::string& fichero) {
  std::unique_ptr<JSERVER> t;
  guarded([&] { t = std::make_unique<JSERVER>(fichero); });
  return t;
}

std::string DBFTEMPORAL() { return FICHEROTEMPORAL(GDIRTEMPORAL, "DBF"); }
