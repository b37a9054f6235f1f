#pragma once
// Lists kept in a scratch table of their own, for lists that may outgrow
// memory: LISTANUMEROS, numbers by position (the n-th added is record n),
// and LISTAORDENADA, records of several fields indexed on the first one
// (tag "base", current from creation) that can be searched and summed.
// Each list owns its table from creation to CERRAR; CERRAR also deletes the
// scratch files, and the destructor closes a list still open. The tables
// are plain JSERVERs: no registry slot, no marker, never read-only.
// After CERRAR only the destructor may be called. Single GUI thread.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/expr/RecordSource.h"
#include "platform/runtime/Value.h"

class JSERVER;

class LISTANUMEROS {
 public:
  // INIT: a scratch table (DBFTEMPORAL) with the one field NUMERO N
  // longitud,decimales. Throws Error when it cannot be created or opened.
  LISTANUMEROS(int longitud, int decimales);
  ~LISTANUMEROS();
  LISTANUMEROS(const LISTANUMEROS&) = delete;
  LISTANUMEROS& operator=(const LISTANUMEROS&) = delete;

  LISTANUMEROS& NUEVO(double numero);
  // The number at that position (1 = first added); the table stands there.
  double NUMERO(long posicion);
  long ELEMENTOS() const;
  LISTANUMEROS& ZAP();
  LISTANUMEROS& CERRAR();
  bool abierta() const { return tabla_ != nullptr; }
  const std::string& fichero() const { return fichero_; }

 private:
  std::unique_ptr<JSERVER> tabla_;
  std::string fichero_;
};

class LISTAORDENADA {
 public:
  // INIT: a scratch table of that structure with the tag "base" on the
  // first field's name. REQUIRES: at least one field. Throws Error.
  explicit LISTAORDENADA(const std::vector<FieldDef>& estructura);
  ~LISTAORDENADA();
  LISTAORDENADA(const LISTAORDENADA&) = delete;
  LISTAORDENADA& operator=(const LISTAORDENADA&) = delete;

  // Appends a record with the values in field order; the new record stays
  // current. REQUIRES: at least as many values as fields.
  LISTAORDENADA& NUEVO(const std::vector<Value>& valores);
  // Seeks the key in the order "base"; when absent the table stands where
  // the seek leaves it.
  bool BUSCA(const Value& clave);
  Value VALOR(std::string_view campo);
  Value VALOR(int campo);
  // Adds to the field of the current record (the last BUSCA or NUEVO).
  LISTAORDENADA& SUMA(std::string_view campo, double importe);
  LISTAORDENADA& SUMA(int campo, double importe);
  JSERVER& DBF() const;
  long ELEMENTOS() const;
  LISTAORDENADA& ZAP();
  LISTAORDENADA& CERRAR();
  bool abierta() const { return tabla_ != nullptr; }
  const std::string& fichero() const { return fichero_; }

 private:
  std::unique_ptr<JSERVER> tabla_;
  std::string fichero_;
  int campos_ = 0;
};
