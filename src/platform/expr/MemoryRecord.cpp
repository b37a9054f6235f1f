/*
 * Keeps definitions and values in two parallel vectors that grow together in addField, so position
 * pos is index pos - 1 in both. Access by position passes through fieldDef, which throws when the
 * position is out of range; access by name first goes through fieldIndex, where 0 means not found.
 */
#include "platform/expr/MemoryRecord.h"

#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

namespace {

Value blankOf(const FieldDef& def) {
  switch (def.type) {
    case 'C': return Space(def.length);
    case 'N':
    case 'F': return 0.0;
    case 'D': return Date{};
    case 'L': return false;
    default: return std::string();
  }
}

}  // namespace

int MemoryRecord::addField(const FieldDef& def) {
  defs_.push_back(def);
  values_.push_back(blankOf(def));
  return static_cast<int>(defs_.size());
}

// Ignores case and trailing blanks in the wanted name; with duplicate names the first field added
// wins.
int MemoryRecord::fieldIndex(std::string_view name) const {
  const std::string wanted = Upper(RTrim(name));
  for (std::size_t i = 0; i < defs_.size(); ++i)
    if (Upper(defs_[i].name) == wanted) return static_cast<int>(i) + 1;
  return 0;
}

const FieldDef& MemoryRecord::fieldDef(int pos) const {
  if (pos < 1 || pos > fieldCount()) throw Error(EG_ARG, "FIELDDEF", "No existe el campo " + std::to_string(pos));
  return defs_[static_cast<std::size_t>(pos - 1)];
}

Value MemoryRecord::fieldValue(int pos) const {
  // Called only for its range check, which must come before the indexing.
  fieldDef(pos);
  return values_[static_cast<std::size_t>(pos - 1)];
}

void MemoryRecord::appendFieldText(int pos, std::string& out) const {
  fieldDef(pos);
  out += values_[static_cast<std::size_t>(pos - 1)].asText();
}

void MemoryRecord::set(int pos, Value v) {
  const FieldDef& def = fieldDef(pos);
  // Only text going into a C field is reshaped; any other value is stored as given, without a type
  // check.
  if (def.type == 'C' && v.isText()) v = PadR(v.asText(), def.length);
  values_[static_cast<std::size_t>(pos - 1)] = std::move(v);
}

void MemoryRecord::set(std::string_view name, Value v) {
  const int pos = fieldIndex(name);
  if (pos == 0) throw Error(EG_ARG, "FIELDPUT", "No existe el campo " + std::string(name));
  set(pos, std::move(v));
}
