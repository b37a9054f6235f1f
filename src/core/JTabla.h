#pragma once
// JTABLA: a table held wholly in memory, answering the data-server
// operations so that grids, list windows and pick lists can show rows that
// live in no file. No index, filter, deleted rows or notifications; one
// order (the row order). The row array and the structure given to it are
// shared with the caller, not copied (Array semantics).
//
// Invariant: RECNO in 1..RECCOUNT()+1; EOF_() exactly when RECNO is
// RECCOUNT()+1 or the table is empty after a set-up; at most 65535 rows can
// be reached through APPEND and INSERT.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/DataServer.h"
#include "platform/runtime/Value.h"

class JTABLA : public DataServer {
 public:
  static constexpr long kMaxRows = 65535;

  // Structure rows {name, type, length, decimals}; both optional.
  JTABLA();
  explicit JTABLA(const Array& structure);
  JTABLA(const Array& structure, const Array& rows);

  bool SOLOLECTURA = false;  // public flag; the table itself never reads it

  // Set-up.
  JTABLA& PONSTRU(const Array& structure);
  JTABLA& PONDATOS(const Array& rows);
  const Array& DATA() const { return rows_; }
  Array DBSTRUCT() const override { return structure_; }

  // Navigation (DataServer).
  bool GOTOP() override;
  bool GOBOTTOM() override;
  bool GOTO(long n) override;
  bool SKIP(long n = 1) override;
  long RECNO() const override { return recno_; }
  long RECNO(long n) { GOTO(n); return recno_; }
  bool BOF() const override { return bof_; }
  bool EOF_() const override { return eof_; }
  bool DELETED() const override { return false; }
  long RECCOUNT() const override { return static_cast<long>(rows_.size()); }
  long COUNT() const { return RECCOUNT(); }

  // Fields. Lookup by number (1..FCOUNT), by name or by symbol
  // (SYMFIELDGET/SYMFIELDPUT): trailing blanks removed, without regard to
  // case. A position out of range, like a name not found, gives 0.
  int FCOUNT() const override { return static_cast<int>(structure_.size()); }
  int FIELDPOS(std::string_view name) const override;
  int FIELDPOS(const Value& field) const;
  int FIELDPOS(const char* name) const { return FIELDPOS(std::string_view(name)); }
  std::string FIELDNAME(int pos) const override;
  int FIELDLEN(const Value& field) const;
  Value FIELDGET(int pos) override;
  bool FIELDPUT(int pos, const Value& value) override;
  using DataServer::FIELDGET;
  using DataServer::FIELDPUT;
  Value SYMFIELDGET(std::string_view symbol) const;
  Value SYMFIELDPUT(std::string_view symbol, const Value& value);
  // The write step: stores at position p of the current row unless at the
  // end or p is 0; answers the value stored or the field's default.
  Value XFIELDPUT(int p, const Value& value);
  // The blank value of the field's type; NIL when there is no such field.
  Value DEFAULTVALUE(int pos) const;
  Value DEFAULTVALUE(const Value& field) const;  // by number, name or symbol
  Array EMPTYROW() const;

  // Rows.
  bool APPEND() override;
  bool INSERT();
  JTABLA& DELETE();
  JTABLA& BORRADESDE(long n);
  JTABLA& ZAP();
  bool SUBIR();
  bool BAJAR();
  bool SORT(const Value& field);

  // Key or predicate over a row's values; searches from row 1.
  bool SEEK(const Value& key, bool softSeek = false, bool last = false) override;
  bool SEEK(const std::function<bool(const Array&)>& predicate);
  bool FOUND() const override { return found_; }

  // One order only.
  int INDEXORD() const override { return 1; }
  bool SETORDER(int) override { return true; }
  bool SETORDER(std::string_view) override { return true; }
  long ORDERKEYCOUNT() override { return RECCOUNT(); }
  long ORDERKEYNO() override { return recno_; }
  bool ORDERKEYGOTO(long n) override { GOTO(n); return true; }

  bool CLOSE() { return COMMIT(); }
  bool COMMIT() { return true; }

  // Conversions between text and a field's values (by position 1..FCOUNT).
  Value STRING2USUAL(const std::string& text, int pos) const;
  std::string USUAL2STRING(const Value& value, int pos) const;

 private:
  void setStructure(const Array& structure);
  void goForward(long n);
  void goBackward(long n);
  char fieldType(int pos) const;
  Array& row(long n) const;

  Array structure_;
  Array rows_;
  std::vector<std::string> symbols_;  // field names, trailing blanks removed, upper case
  Array template_;
  long recno_ = 1;
  bool bof_ = true;
  bool eof_ = true;
  bool found_ = false;
};

// JTABLANUM: the one-column form, a list of numbers in the field NUMERO.
class JTABLANUM : public JTABLA {
 public:
  JTABLANUM(int length, int decimals);
  double NUMERO(long n);
  long ELEMENTOS() const { return RECCOUNT(); }
  // Appends the number; on a full table stores nothing and answers false
  // (the current row is never overwritten).
  bool NUEVO(double number);
};
