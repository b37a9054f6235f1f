#pragma once
// The operations by which the grid, the list window and the record routines
// drive a table without knowing what it is: a DBF table alone (DbfTable, in
// natural order), with its index (DBSERVER) and the in-memory table (JTABLA)
// all implement them. Positions follow the DBF
// rule: RECNO runs 1..count; a step past the last row leaves RECNO at
// count + 1 with EOF_() true; a step before the first leaves RECNO at 1 with
// BOF() true; an empty table is at both ends.
//
// Fields are numbered from 1. A field read at end of file gives the field's
// blank value. Single-threaded, like the rest of the program.

#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

class DbfTable;

class DataServer {
 public:
  virtual ~DataServer() = default;

  virtual bool GOTOP() = 0;
  virtual bool GOBOTTOM() = 0;
  virtual bool GOTO(long recno) = 0;
  virtual bool SKIP(long n = 1) = 0;
  virtual long RECNO() const = 0;
  virtual bool BOF() const = 0;
  virtual bool EOF_() const = 0;
  virtual bool DELETED() const = 0;
  virtual long RECCOUNT() const = 0;
  long LASTREC() const { return RECCOUNT(); }
  // True when positioned on a live record: not at either end and not deleted.
  virtual bool ESTAENUNREGISTRO() const { return !EOF_() && !BOF() && !DELETED(); }

  virtual int FCOUNT() const = 0;
  // 0 when there is no such field. A name is found without regard to case
  // and to trailing blanks ("nombre  " finds NOMBRE), in every server.
  virtual int FIELDPOS(std::string_view name) const = 0;
  virtual std::string FIELDNAME(int pos) const = 0;
  // Rows {name, type letter, length, decimals}.
  virtual Array DBSTRUCT() const = 0;

  virtual Value FIELDGET(int pos) = 0;
  virtual bool FIELDPUT(int pos, const Value& value) = 0;
  Value FIELDGET(std::string_view name) { return FIELDGET(FIELDPOS(name)); }
  bool FIELDPUT(std::string_view name, const Value& value) { return FIELDPUT(FIELDPOS(name), value); }

  virtual bool APPEND() = 0;
  // Deletes (on) or recalls the current record; false where rows carry no
  // deleted mark (the in-memory table) or on the phantom.
  virtual bool markDeleted(bool) { return false; }
  // The DBF table under this server, when there is one: whole-table routines
  // (dbf::copyTo, dbf::appendFrom) read its record bytes and its file name
  // from it, and write pending changes; they never write fields through it.
  virtual DbfTable* dbfTable() { return nullptr; }

  // Orders: 0 is natural order. Key count, number and goto work within the
  // current order's scopes and filter.
  virtual int INDEXORD() const = 0;
  virtual bool SETORDER(int order) = 0;
  virtual bool SETORDER(std::string_view tagName) = 0;
  virtual long ORDERKEYCOUNT() = 0;
  virtual long ORDERKEYNO() = 0;
  virtual bool ORDERKEYGOTO(long position) = 0;

  // Seek in the current order. A text shorter than the key matches the first
  // key that begins with it; softSeek stops on the next greater key; last
  // finds the last matching key. A miss without softSeek goes to end of file.
  virtual bool SEEK(const Value& key, bool softSeek = false, bool last = false) = 0;
  virtual bool FOUND() const = 0;
};
