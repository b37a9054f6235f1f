#pragma once
// The orders of a table as the table tool sees them: order definitions
// (from a CDX or a JSON list), rebuilding them through DBSERVER, and
// checking every tag against the records with keys computed afresh from
// the key expressions (independently of the code that maintains them).
// A damaged CDX surfaces as Error(EG_CORRUPTION), never as a crash.
// Keys in file order are ordered by (key, record number) whatever the
// tag's direction; that is the order `check` verifies.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Json.h"
#include "platform/dbf/CdxFile.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/DbfTable.h"
#include "platform/expr/Expression.h"

namespace dbftool {

// [{"tag","key","for","descending"}] ("name" is taken for "tag"). Unique
// orders are refused: the data server does not build them.
std::vector<OrderDef> readOrders(const Json& list);
Json ordersJson(cdx::CdxFile& cdx);

// The structural index of a table: its base name + ".cdx", found without
// regard to case; the spelling to create when there is none.
std::string cdxPathFor(const DbfTable& table);

// A tag's key expression and for-condition compiled against one table.
class KeyMaker {
 public:
  // Error when an expression does not compile or gives no usable key.
  KeyMaker(const DbfTable& table, const OrderDef& def, bool unique = false);
  cdx::KeyType type() const { return type_; }
  int length() const { return length_; }
  const OrderDef& def() const { return def_; }
  bool unique() const { return unique_; }
  // The key of the table's current record; nullopt outside the for-condition.
  std::optional<std::string> key(const DbfTable& table) const;
  // A character key padded or cut to this length (a tag's stored length).
  void setLength(int length);

 private:
  OrderDef def_;
  bool unique_;
  Expression key_;
  std::optional<Expression> for_;
  cdx::KeyType type_ = cdx::KeyType::Character;
  int length_ = 0;
  mutable std::string buf_;
};

// Opens a table's CDX with key types taken from the compiled key
// expressions. Error (EG_CORRUPTION) when it is damaged.
std::unique_ptr<cdx::CdxFile> openCdx(const DbfTable& table, const std::string& path, bool readOnly);

// Replaces the table's index by one holding exactly these orders, in this
// order (no orders: no index). Every expression is compiled before the old
// index is touched, so a bad order list changes nothing.
void rebuildOrders(const std::string& file, const std::vector<OrderDef>& orders);

// Key makers for every tag of an open CDX, in tag order.
std::vector<KeyMaker> keyMakers(const DbfTable& table, cdx::CdxFile& cdx);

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
