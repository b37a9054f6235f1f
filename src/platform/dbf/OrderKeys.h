#pragma once
// How an order's key is made, in one place for navigation, the index keeper
// (record changes) and the bulk builds: the key type and length of a key
// expression, an order's compiled key and condition (OrderKey), the plan of
// a new order (its tag header and key), and a record given as raw bytes, the
// form in which builds and the keeper see records.
// Compiled keys are immutable and cheap to copy (the trees are shared).

#include <optional>
#include <string>
#include <string_view>

#include "platform/dbf/CdxKey.h"
#include "platform/dbf/CdxTag.h"
#include "platform/dbf/DbfTable.h"
#include "platform/expr/Expression.h"

namespace dbf {

// The key type letter of an expression's result, as a tag stores it, and
// its length in bytes (8 for numbers and dates, 1 for logic).
dbf::KeyType keyTypeOf(const Expression& e);
int keyLengthOf(const Expression& e);

// An order's key expression and for-condition with the tag's key type and
// length.
class OrderKey {
 public:
  OrderKey(Expression key, std::optional<Expression> cond, dbf::KeyType type, int length)
      : key_(std::move(key)), cond_(std::move(cond)), type_(type), length_(length) {}
  // The key of an existing tag, compiled against `fields`; Error when the
  // expressions do not compile or give keys of another length.
  static OrderKey forTag(const dbf::TagInfo& info, const RecordSource& fields);

  dbf::KeyType type() const { return type_; }
  int length() const { return length_; }
  const Expression& expression() const { return key_; }
  bool hasCondition() const { return cond_.has_value(); }
  // The key or the condition reads this field.
  bool uses(int field) const;

  // The record's key written over out (its capacity reused, so a pass over
  // a table allocates nothing per key); false when the condition leaves the
  // record out. The key is computed either way, so a failing key throws
  // whether or not the record is in.
  bool write(const RecordSource& r, std::string& out) const;
  // The same as a new string; *inOrder (when given) tells whether the
  // record belongs in the tag.
  std::string keyOf(const RecordSource& r, bool* inOrder) const;
  // A seek or scope value as a key prefix of this order's type, text in the
  // table's code page cp (Error EG_DATATYPE when the value's type does not
  // suit).
  std::string prefixOf(const Value& v, CodePage cp) const { return dbf::keyFromValue(v, type_, length_, true, cp); }

 private:
  Expression key_;
  std::optional<Expression> cond_;
  dbf::KeyType type_;
  int length_;
};

// An order compiled and checked before anything is built: its tag header
// and its key.
struct OrderPlan {
  dbf::TagInfo info;
  OrderKey key;
};

// Compiles an order's key and condition against the table and checks that
// the key can be indexed (Error EG_ARG otherwise, FUNCSYM funcSym).
OrderPlan planOrder(const DbfTable& table, const std::string& tag, const std::string& keyExpr,
                    const std::string& forExpr, bool descending, const char* funcSym);

// A record of a table given as its bytes (flag byte first), decoded by the
// table's field codec.
class RecordBytes final : public RecordSource {
 public:
  RecordBytes(const DbfTable& table, std::string_view bytes, long recno)
      : table_(table), bytes_(bytes), recno_(recno) {}
  int fieldCount() const override { return table_.fieldCount(); }
  int fieldIndex(std::string_view name) const override { return table_.fieldIndex(name); }
  const FieldDef& fieldDef(int pos) const override { return table_.fieldDef(pos); }
  Value fieldValue(int pos) const override;
  void appendFieldText(int pos, std::string& out) const override;
  double fieldNumber(int pos) const override;
  Date fieldDate(int pos) const override;
  bool deleted() const override { return !bytes_.empty() && bytes_[0] == '*'; }
  long recordNumber() const override { return recno_; }
  CodePage codePage() const override { return table_.codePage(); }

 private:
  std::string_view field(int pos) const;  // empty when the bytes are short

  const DbfTable& table_;
  std::string_view bytes_;
  long recno_;
};

}  // namespace dbf
