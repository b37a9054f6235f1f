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
Json ordersJson(dbf::CdxFile& cdx);

// Compiles every order's key and condition against the table and checks
// that the key can be indexed: Error naming the order otherwise.
void validateOrders(const DbfTable& table, const std::vector<OrderDef>& orders);

// Replaces the table's index by one holding exactly these orders, in this
// order (no orders: no index). The whole list is validated before the old
// index is touched, so a bad order list changes nothing.
void rebuildOrders(const std::string& file, const std::vector<OrderDef>& orders);

// A key as a person reads it: text (trailing blanks dropped, decoded from
// the table's code page), number, date.
std::string readableKey(std::string_view key, dbf::KeyType type, CodePage cp = CodePage::Windows1252);

struct Fault {
  enum class Kind { Missing, Extra, Stale, Misordered, Links };
  Kind kind;
  std::string tag;
  long recno = 0;
  std::string key;       // readable key found in the tag ("" when missing)
  std::string expected;  // readable key the record gives ("" when none)
  std::string detail;    // why an extra key is extra; the fault of a sibling chain
  std::string text() const;
};

// Every tag of the server's index against every record: the keys the
// records give (through the server's orders) against the keys the tags
// hold, and each tree level's sibling chain. Error when the index cannot
// be read. Moves the server's record.
std::vector<Fault> checkOrders(DBSERVER& server);

// The orders of the table's index (key, for-condition, direction) as far as
// they can still be read: from the index as it opens, else from its raw
// pages (the tag directory, found by its header or by its leaves, and each
// tag's header). Error (in Spanish) naming what cannot be read and how to
// give the orders instead.
// `dbfFile` as the user named it, for the message.
std::vector<OrderDef> salvageOrders(const std::string& cdxPath, const std::string& dbfFile);

// A fault (Spanish) when the DBF header's record count disagrees with the
// file's size, either way: bytes past the count are records another
// program reads; empty when they agree or the header cannot be read.
std::string recordCountFault(const std::string& dbfFile);

}  // namespace dbftool
