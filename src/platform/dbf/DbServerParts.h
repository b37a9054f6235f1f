#pragma once
// The inner parts of DBSERVER: an open order (tag, compiled key and
// condition, cursor, scope values), a record read from raw bytes (for the old keys of a changed record and for builds),
// and the observer that keeps every tag in step with the table.
// All owned by one DBSERVER; none outlives it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>
#include <string>
#include <string_view>

#include "platform/dbf/CdxCursor.h"
#include "platform/dbf/DbServer.h"

namespace dbserver {

// A record of a table given as its bytes (flag byte first).
class RecordBytes final : public RecordSource {
 public:
  RecordBytes(const DbfTable& table, std::string_view bytes, long recno)
      : table_(table), bytes_(bytes), recno_(recno) {}
  int fieldCount() const override { return table_.fieldCount(); }
  int fieldIndex(std::string_view name) const override { return table_.fieldIndex(name); }
  const FieldDef& fieldDef(int pos) const override { return table_.fieldDef(pos); }
  Value fieldValue(int pos) const override;
  void appendFieldText(int pos, std::string& out) const override;
  bool deleted() const override { return !bytes_.empty() && bytes_[0] == '*'; }
  long recordNumber() const override { return recno_; }
  CodePage codePage() const override { return table_.codePage(); }

 private:
  const DbfTable& table_;
  std::string_view bytes_;
  long recno_;
};

struct Order {
  Order(cdx::CdxTag& t, Expression k, std::optional<Expression> f)
      : tag(&t), key(std::move(k)), cond(std::move(f)), cursor(t) {}
  cdx::CdxTag* tag;
  Expression key;
  std::optional<Expression> cond;
  cdx::CdxCursor cursor;
  Value scopeTop, scopeBottom;
  // The tag's version when navigation last landed on the cursor's entry:
  // while unchanged, the cursor is the position of that record (even in an
  // index out of step with its table, so that SKIP always moves on).
  std::uint64_t landedVersion = 0;
  bool uses(int field) const;  // the key or the condition reads this field
  // The record's key; *inOrder tells whether the record belongs in the tag.
  std::string keyOf(const RecordSource& r, bool* inOrder) const;
};

// The numbers of the deleted records while they are few: key positions
// then come from the tags' counts less these. Past the limit, "many", and
// positions are found by walking until PACK or ZAP.
struct DeletedSet {
  static constexpr std::size_t kLimit = 4096;
  enum class State { Unknown, Known, Many };
  State state = State::Unknown;
  std::set<long> recnos;
  std::uint64_t version = 0;
  void change(long recno, bool was, bool is) {
    if (state != State::Known || was == is) return;
    ++version;
    if (is) recnos.insert(recno);
    else recnos.erase(recno);
    if (recnos.size() > kLimit) {
      state = State::Many;
      recnos.clear();
    }
  }
  void clear() {
    state = State::Known;
    recnos.clear();
    ++version;
  }
};

// hiddenPositions() of one order, kept while nothing it depends on changed.
struct PositionCache {
  int order = -1;
  std::uint64_t tagVersion = 0, deletedVersion = 0;
  std::optional<std::string> top, bottom;
  std::vector<std::uint64_t> positions;
};

// Keeps the server's orders and its deleted set, which it is given and
// does not own; after PACK or ZAP it has the server rebuild every tag.
class IndexKeeper final : public RecordObserver {
 public:
  using Orders = std::vector<std::unique_ptr<Order>>;
  IndexKeeper(const Orders& orders, DeletedSet& deleted, std::function<void(bool empty)> rebuild)
      : orders_(orders), deleted_(deleted), rebuild_(std::move(rebuild)) {}
  // Keys are computed before the record is written, so a key that cannot
  // be computed stops the write rather than leave the tags behind.
  void beforeChange(DbfTable& t, const RecordChange& ch) override;
  void afterChange(DbfTable& t, const RecordChange& ch) override;
  void afterRewrite(DbfTable& t, Rewrite r) override;

 private:
  struct Edit {
    std::size_t order = 0;
    bool wasIn = false, isIn = false;
    std::string oldKey, newKey;
  };
  const Orders& orders_;
  DeletedSet& deleted_;
  std::function<void(bool empty)> rebuild_;
  std::vector<Edit> edits_;
  std::size_t editCount_ = 0;
};

// One order's key as a build computes it (expressions owned elsewhere).
struct KeyRecipe {
  const Expression* key;
  const Expression* cond;  // null: every record
  cdx::KeyType type;
  int length;
};

// An order compiled and checked before anything is built: its tag header,
// key and condition.
struct OrderPlan {
  cdx::TagInfo info;
  Expression key;
  std::optional<Expression> cond;
  KeyRecipe recipe() const { return {&key, cond ? &*cond : nullptr, info.keyType, info.keyLength}; }
};

// Compiles an order's key and condition against the table and checks that
// the key can be indexed (Error EG_ARG otherwise, FUNCSYM funcSym).
OrderPlan planOrder(const DbfTable& table, const std::string& tag, const std::string& keyExpr,
                    const std::string& forExpr, bool descending, const char* funcSym);

// A record's key of `length` bytes, and (in *inOrder) whether the condition
// admits the record.
std::string computeKey(const Expression& key, const Expression* cond, cdx::KeyType type, int length,
                       const RecordSource& r, bool* inOrder);
// The same for a build: the key written over out (its capacity reused, so a
// pass over the table allocates nothing per key); false when the condition
// leaves the record out. The key is computed either way, so a failing key
// throws whether or not the record is in.
bool writeKey(const KeyRecipe& recipe, const RecordSource& r, std::string& out);

// The key type letter of an expression's result, as a tag stores it.
cdx::KeyType keyTypeOf(const Expression& e);
int keyLengthOf(const Expression& e);

}  // namespace dbserver
