#pragma once
// What an expression sees of a record: the table's fields (names and types,
// for compiling) and the current record's values, deleted flag and number
// (for evaluating). A DBF table and the in-memory table both provide it.
// Fields are numbered from 1; names compare without regard to case.

#include <string>
#include <string_view>

#include "platform/runtime/Codec.h"
#include "platform/runtime/Value.h"

struct FieldDef {
  std::string name;  // upper case, no trailing blanks
  char type = 'C';   // C N D L M (F is read as N)
  int length = 0;
  int decimals = 0;
};

class RecordSource {
 public:
  virtual ~RecordSource() = default;
  virtual int fieldCount() const = 0;
  virtual int fieldIndex(std::string_view name) const = 0;  // 0 when there is none
  virtual const FieldDef& fieldDef(int pos) const = 0;
  // The field's value on the current record: C and M as UTF-8 text (C keeps its
  // trailing blanks, full width), N as number, D as date, L as logic. At end of
  // file, the blank value of the field.
  virtual Value fieldValue(int pos) const = 0;
  virtual bool deleted() const = 0;
  virtual long recordNumber() const = 0;
  // The code page of the table's stored text: character keys are built in
  // it, and the text functions that deal in bytes or case (ASC, CHR, UPPER,
  // LOWER) work in its terms.
  virtual CodePage codePage() const { return CodePage::Windows1252; }

  // A C or M field's value appended to out, byte for byte the UTF-8 text that
  // fieldValue(pos).asText() gives (C at full width with its trailing blanks).
  // UTF-8, not the table's bytes: keys are built in UTF-8 from fields,
  // literals and functions alike and turned into the table's code page once,
  // at the end (Expression::evaluateKey). Building keys calls this for every text
  // field of the key, so an override should append without building a Value;
  // a table may copy its stored bytes as they are when they are all ASCII
  // (the same bytes in every code page) and must decode them otherwise.
  // Only called for fields of type C or M.
  virtual void appendFieldText(int pos, std::string& out) const {
    out += fieldValue(pos).asText();  // a non-text value throws Error (EG_ARG)
  }
  // An N field's number and a D field's date, equal to what fieldValue(pos)
  // holds; keys call them for every record, so a table may decode its bytes
  // without building a Value. Only called for fields of those types.
  virtual double fieldNumber(int pos) const { return fieldValue(pos).asNumber(); }
  virtual Date fieldDate(int pos) const { return fieldValue(pos).asDate(); }
};
