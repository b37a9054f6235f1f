/*
 * Compiles index key and condition expressions and evaluates them against records to produce key
 * bytes. An existing tag dictates its key type and length through forTag, while planOrder derives
 * both from the expression for a new order; either way the result is an OrderKey, whose write does
 * the evaluation and whose keyOf wraps it. RecordBytes lets the same compiled expressions run over
 * a raw record, finding each field by the table's offsets and lengths.
 */
#include "platform/dbf/OrderKeys.h"

#include <algorithm>

#include "platform/dbf/FieldCodec.h"
#include "platform/runtime/AsciiCase.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Error.h"

namespace dbf {

namespace {

// The binary search relies on fieldsUsed being in ascending order; in an unsorted list a field
// that is present could be missed.
bool reads(const Expression& e, int field) {
  const auto& f = e.fieldsUsed();
  return std::binary_search(f.begin(), f.end(), field);
}

}  // namespace

// Result types other than N, D and L all fall to Character, 'U' included, so planOrder turns 'U'
// away before it asks for the key type.
dbf::KeyType keyTypeOf(const Expression& e) {
  switch (e.resultType()) {
    case 'N': return dbf::KeyType::Numeric;
    case 'D': return dbf::KeyType::Date;
    case 'L': return dbf::KeyType::Logical;
    default: return dbf::KeyType::Character;
  }
}

int keyLengthOf(const Expression& e) {
  switch (e.resultType()) {
    case 'N':
    case 'D': return 8;
    case 'L': return 1;
    default: return e.resultLength();
  }
}

OrderKey OrderKey::forTag(const dbf::TagInfo& info, const RecordSource& fields) {
  Expression key = Expression::compile(info.keyExpr, fields);
  std::optional<Expression> cond;
  if (!info.forExpr.empty()) cond = Expression::compile(info.forExpr, fields);
  // A text key may be shorter or longer than the tag's: it is padded or cut.
  if (keyLengthOf(key) != info.keyLength && key.resultType() != 'C')
    throw Error(EG_CORRUPTION, "OPEN", "longitud de clave " + std::to_string(info.keyLength));
  // Type and length come from the tag, not from the expression, so new text keys match the width
  // of those already stored.
  return OrderKey(std::move(key), std::move(cond), info.keyType, info.keyLength);
}

bool OrderKey::uses(int field) const { return reads(key_, field) || (cond_ && reads(*cond_, field)); }

bool OrderKey::write(const RecordSource& r, std::string& out) const {
  const bool in = !cond_ || cond_->evaluateLogic(r);
  if (type_ != dbf::KeyType::Character) {
    out = dbf::keyFromValue(key_.evaluate(r), type_, length_);
  } else {
    key_.evaluateKey(r, out);
    // Brings text to the exact key length: with length 10, "ABC" gains seven spaces and a 12-byte
    // result loses its last two bytes.
    out.resize(static_cast<std::size_t>(length_), ' ');
  }
  return in;
}

std::string OrderKey::keyOf(const RecordSource& r, bool* inOrder) const {
  std::string out;
  const bool in = write(r, out);
  if (inOrder) *inOrder = in;
  return out;
}

OrderPlan planOrder(const DbfTable& table, const std::string& tag, const std::string& keyExpr,
                    const std::string& forExpr, bool descending, const char* funcSym) {
  Expression key = Expression::compile(keyExpr, table);
  // Accepts lengths from 1 to 240 for text; numbers, dates and logic have fixed lengths of 8 or 1
  // and pass.
  if (key.resultType() == 'U' || (key.resultType() == 'C' && key.resultLength() < 1) || keyLengthOf(key) > 240)
    throw Error(EG_ARG, funcSym,
                "La clave \"" + keyExpr + "\" no da un valor que se pueda indexar" +
                    (key.blankError() ? " (" + key.blankError()->DESCRIPTION + ")" : std::string()),
                table.FILESPEC());
  std::optional<Expression> cond;
  if (!forExpr.empty()) cond = Expression::compile(forExpr, table);
  dbf::TagInfo info;
  info.name = upperAscii(tag);
  info.keyExpr = keyExpr;
  info.forExpr = forExpr;
  info.keyLength = keyLengthOf(key);
  info.keyType = keyTypeOf(key);
  info.descending = descending;
  // Moves the key away, so its length and type must already be in info; info itself is moved only
  // after this has read them.
  OrderKey k(std::move(key), std::move(cond), info.keyType, info.keyLength);
  return OrderPlan{std::move(info), std::move(k)};
}

Value RecordBytes::fieldValue(int pos) const {
  const FieldDef& f = table_.fieldDef(pos);
  const auto at = static_cast<std::size_t>(table_.fieldOffset(pos));
  // A field must lie wholly inside the bytes: at offset 11 with length 10 it needs 21, and a
  // 20-byte record gives an empty Value.
  if (at + static_cast<std::size_t>(f.length) > bytes_.size()) return Value();
  // Memos take no part in keys: their bytes are only a pointer.
  return dbf::decodeValue(f, bytes_.substr(at, static_cast<std::size_t>(f.length)), table_.codePage());
}

// The result points into the record's bytes without copying, so it is valid only as long as they
// are.
std::string_view RecordBytes::field(int pos) const {
  const auto at = static_cast<std::size_t>(table_.fieldOffset(pos));
  const auto len = static_cast<std::size_t>(table_.fieldDef(pos).length);
  return at + len > bytes_.size() ? std::string_view() : bytes_.substr(at, len);
}

double RecordBytes::fieldNumber(int pos) const { return dbf::decodeNumber(field(pos)); }

Date RecordBytes::fieldDate(int pos) const { return SToD(field(pos)); }

// Keys read text fields for every record of a build: no Value on the way.
void RecordBytes::appendFieldText(int pos, std::string& out) const {
  const FieldDef& f = table_.fieldDef(pos);
  const auto at = static_cast<std::size_t>(table_.fieldOffset(pos));
  // Other field types and records too short for the field take the base class's route.
  if (f.type != 'C' || at + static_cast<std::size_t>(f.length) > bytes_.size()) {
    RecordSource::appendFieldText(pos, out);
    return;
  }
  dbf::appendText(bytes_.substr(at, static_cast<std::size_t>(f.length)), table_.codePage(), out);
}

}  // namespace dbf
