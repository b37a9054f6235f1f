#pragma once
// The inner parts of DBSERVER: an open order (tag, key from OrderKeys.h,
// cursor, scope values) and the observer that keeps every tag in step with
// the table.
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
#include "platform/dbf/OrderKeys.h"

namespace dbf {

struct Order {
  Order(dbf::CdxTag& t, OrderKey k) : tag(&t), key(std::move(k)), cursor(t) {}
  dbf::CdxTag* tag;
  OrderKey key;
  dbf::CdxCursor cursor;
  Value scopeTop, scopeBottom;
  // The tag's version when navigation last landed on the cursor's entry:
  // while unchanged, the cursor is the position of that record (even in an
  // index out of step with its table, so that SKIP always moves on).
  std::uint64_t landedVersion = 0;
  // The record's key; *inOrder tells whether the record belongs in the tag.
  std::string keyOf(const RecordSource& r, bool* inOrder) const { return key.keyOf(r, inOrder); }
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
  // The files changed under it (a rollback): counted again when next asked.
  void forget() {
    state = State::Unknown;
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

}  // namespace dbf
