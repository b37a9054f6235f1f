#pragma once
// The orders of a table as the table tool sees them: order definitions
// (from a CDX or a JSON list), keys computed from records by compiled
// expressions, rebuilding a table's structural CDX, maintaining its tags
// on append, and checking every tag against the records.
// All work goes through DbfTable, CdxFile and Expression; a damaged CDX
// surfaces as Error(EG_CORRUPTION) from CdxFile, never as a crash.
// Keys in file order are ordered by (key, record number) whatever the
// tag's direction; that is the order `check` verifies.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Json.h"
#include "platform/dbf/CdxFile.h"
#include "platform/dbf/DbfTable.h"
#include "platform/expr/Expression.h"

namespace dbftool {

struct OrderDef {
  std::string tag;      // upper case
  std::string key;      // key expression
  std::string forExpr;  // empty: every record
  bool descending = false;
  bool unique = false;
};

// [{"tag","key","for","descending","unique"}] ("name" is taken for "tag").
std::vector<OrderDef> readOrders(const Json& list);
Json ordersJson(cdx::CdxFile& cdx);

// The structural index of a table: its base name + ".cdx", found without
// regard to case; the spelling to create when there is none.
std::string cdxPathFor(const DbfTable& table);

// A tag's key expression and for-condition compiled against one table.
class KeyMaker {
 public:
  // Error when an expression does not compile or gives no usable key.
  KeyMaker(const DbfTable& table, const OrderDef& def);
  cdx::KeyType type() const { return type_; }
  int length() const { return length_; }
  const OrderDef& def() const { return def_; }
  // The key of the table's current record; nullopt outside the for-condition.
  std::optional<std::string> key(const DbfTable& table) const;
  cdx::TagInfo tagInfo() const;
  // A character key padded or cut to this length (a tag's stored length).
  void setLength(int length);

 private:
  OrderDef def_;
  Expression key_;
  std::optional<Expression> for_;
  cdx::KeyType type_ = cdx::KeyType::Character;
  int length_ = 0;
  mutable std::string buf_;
};

// Opens a table's CDX with key types taken from the compiled key
// expressions. Error (EG_CORRUPTION) when it is damaged.
std::unique_ptr<cdx::CdxFile> openCdx(const DbfTable& table, const std::string& path, bool readOnly);

// Writes a new CDX holding exactly these orders, in this order, built from
// the records, and marks the table as having a structural index. The old
// file is replaced only once the new one is complete.
void rebuildOrders(DbfTable& table, const std::vector<OrderDef>& orders);

// Key makers for every tag of an open CDX, in tag order.
std::vector<KeyMaker> keyMakers(const DbfTable& table, cdx::CdxFile& cdx);
// Adds the current record's keys to every tag (after an append).
void insertKeys(const DbfTable& table, cdx::CdxFile& cdx, const std::vector<KeyMaker>& makers);

// A key as a person reads it: text (trailing blanks dropped), number, date.
std::string readableKey(std::string_view key, cdx::KeyType type);

struct Fault {
  enum class Kind { Missing, Extra, Stale, Misordered };
  Kind kind;
  std::string tag;
  long recno = 0;
  std::string key;       // readable key found in the tag ("" when missing)
  std::string expected;  // readable key the record gives ("" when none)
  std::string detail;    // why an extra key is extra
  std::string text() const;
};

// Every tag against every record. Error when the CDX cannot be read.
std::vector<Fault> checkOrders(DbfTable& table, cdx::CdxFile& cdx);

}  // namespace dbftool
