#pragma once
// RECREARINTERNOS: renumbers the internal numbers (NUMERO) of a registry
// table from 1 and then rewrites the references other tables hold to them.
// The caller picks the tables: one PROCESA on the table whose numbers
// change, one DEPENDIENTE or DEPENDIENTEMENOS per referring field, then
// FINAL. It runs under the caller's progress window (MENSESPERA) and every
// operation leaves the table it touched closed, its filter and order gone.
// Errors opening a table propagate as the registry throws them.

#include <memory>
#include <string>

#include "platform/runtime/Value.h"

class LISTAORDENADA;

class RECREARINTERNOS {
 public:
  // INIT: the empty map {NUMERO, REGISTRO, NUEVO}, indexed on the old number.
  RECREARINTERNOS();
  ~RECREARINTERNOS();

  // Numbers the visible records of the slot's table in record order and
  // maps old to new. With a filter, the records outside it keep their
  // numbers and a filtered record never takes one of those: they are
  // skipped, so NUMERO stays unique. True when any number changed.
  bool PROCESA(int slot, const std::string& filtro = {});
  // Positive references in the field (a name or a position) become their
  // new numbers; numbers the map lacks stay as they are.
  RECREARINTERNOS& DEPENDIENTE(int slot, const Value& campo, const std::string& filtro = {});
  // References stored as minus the number become minus the new number.
  RECREARINTERNOS& DEPENDIENTEMENOS(int slot, const Value& campo);
  RECREARINTERNOS& FINAL();
  // The records the last PROCESA numbered.
  long procesados() const { return procesados_; }

 private:
  void corrige(int slot, const Value& campo, const std::string& filtro, bool negativos);

  std::unique_ptr<LISTAORDENADA> mapa_;
  long procesados_ = 0;
};
