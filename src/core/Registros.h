#pragma once
// Record, position and numbering routines that work on any open table: the
// next free internal number, a table's whole position saved and restored, a
// record copied to an array and back, a doubtful file opened as a table and
// a scratch table's name. None shows a message of its own.

#include <memory>
#include <string>

#include "platform/dbf/DbServer.h"
#include "platform/runtime/Value.h"

class JSERVER;

// Where a table stands: enough to put it back exactly there.
struct POSICIONTABLA {
  int orden = 0;           // order number; 0 the natural record order
  long registro = 0;       // record number (count + 1 at end of file)
  std::string filtro;      // the filter's text; empty without a filter
  Value ambitoSuperior;    // top scope of that order; NIL without one
  Value ambitoInferior;    // bottom scope of that order; NIL without one
};

POSICIONTABLA MARCAPOSICION(DBSERVER& tabla);
// Puts the table back where MARCAPOSICION found it: order, scopes, filter,
// record, each only when it differs now. True when anything changed.
bool RECUPERAPOSICION(DBSERVER& tabla, const POSICIONTABLA& posicion);

// The next free NUMERO of a table: the largest of one more than the NUMERO
// of the physically last live record with a positive number, one more than
// the highest live NUMERO of the order "NUMERO" (whatever its scopes), and
// one more than the records in the file, deleted ones included; at least 1.
// The table's position is left as it was; nothing is written, so two calls
// without a record stored in between give the same number.
long NUEVONUMERO(DBSERVER& tabla);
// The same on the table of a slot of GSERVIDORES.
long NUEVONUMERO(int slot);

// The next CNUMERO of a year and numbering type: one more than that of the
// last record of the order "CNUMERO" (year, type, number) whose key begins
// with the year and the type; 1 when there is none. The position is left as
// it was; nothing is written.
long NUEVOCNUMERO(JSERVER& tabla, const std::string& tipo, int anio);
// The same on the table of a slot of GSERVIDORES; an empty type is the
// default series of the slot's numbering plan (TIPONUMDEFECTO).
long NUEVOCNUMERO(int slot, const std::string& tipo, int anio);

// The current record as {record number, field 1, ..., field n}, the values
// as stored (texts padded, account codes whole).
Array ADBF2ARRAY(DataServer& tabla);
// Writes elements 2.. of such an array into fields 1.. of the current
// record through the table's own FIELDPUT (a read-only JSERVER writes
// nothing); element 1 is ignored and the record pointer does not move.
void ARRAY2DBF(DataServer& tabla, const Array& registro);


// A plain JSERVER (no orders declared) on the file, or null when it cannot
// be opened: the opening's own retries and diagnostic box run first.
std::unique_ptr<JSERVER> ABREDBFDUDOSO(const std::string& fichero);

// A scratch table name no file holds yet: GDIRTEMPORAL + "T_" + n + ".DBF".
// Nothing deletes it but the clean-up of the scratch folder at start.
std::string DBFTEMPORAL();
