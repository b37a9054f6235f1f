#pragma once
// A record held in memory: field definitions and one value per field. For
// tests, benchmarks, the fuzz target and any caller that evaluates an
// expression on values it built itself. Text values are kept padded to the
// field's width, as a table delivers them.

#include <string>
#include <string_view>
#include <vector>

#include "platform/expr/RecordSource.h"

class MemoryRecord : public RecordSource {
 public:
  // Adds a field holding its blank value; returns its position (from 1).
  int addField(const FieldDef& def);
  // Sets a field's value; texts of a C field are padded or cut to its width.
  // Throws Error (EG_ARG) for an unknown position or name.
  void set(int pos, Value v);
  void set(std::string_view name, Value v);
  void setDeleted(bool on) { deleted_ = on; }
  void setRecordNumber(long n) { recno_ = n; }

  int fieldCount() const override { return static_cast<int>(defs_.size()); }
  int fieldIndex(std::string_view name) const override;
  const FieldDef& fieldDef(int pos) const override;
  Value fieldValue(int pos) const override;
  bool deleted() const override { return deleted_; }
  long recordNumber() const override { return recno_; }
  void appendFieldText(int pos, std::string& out) const override;

 private:
  std::vector<FieldDef> defs_;
  std::vector<Value> values_;
  bool deleted_ = false;
  long recno_ = 1;
};
