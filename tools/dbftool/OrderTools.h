#pragma once
// The orders of a table as the table tool sees them: order definitions
// (from a CDX or a JSON list), rebuilding them through DBSERVER, and
// checking every tag, entry by entry, against the keys the records give.
// A damaged CDX surfaces as Error(EG_CORRUPTION), never as a crash.
// Keys in file order are ordered by (key, record number) whatever the
// tag's direction; that is the order `check` verifies.

#include <cstdint>
#include <string>
#include <vector>

#include "Json.h"
#include "platform/dbf/CdxFile.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/DbfTable.h"

namespace dbftool {

// [{"tag","key","for","descending"}] ("name" is taken for "tag"). Unique
// orders are refused: the data server does not build them.
std::vector<OrderDef> readOrders(const Json& list);
Json ordersJson(cdx::CdxFile& cdx);

// Compiles every order's key and condition against the table and checks
// that the key can be indexed: Error naming the order otherwise.
void validateOrders(const DbfTable& table, const std::vector<OrderDef>& orders);

// Replaces the table's index by one holding exactly these orders, in this
// order (no orders: no index). The whole list is validated before the old
// index is touched, so a bad order list changes nothing.
void rebuildOrders(const std::string& file, const std::vector<OrderDef>& orders);

// A key as a person reads it: text (trailing blanks dropped, decoded from
// the table's code page), number, date.
std::string readableKey(std::string_view key, cdx::KeyType type, CodePage cp = CodePage::Windows1252);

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

// Every tag of the server's index against every record: the keys the
// records give (through the server's orders) against the keys the tags
// hold. Error when the index cannot be read. Moves the server's record.
std::vector<Fault> checkOrders(DBSERVER& server);

}  // namespace dbftool
