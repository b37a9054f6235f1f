#pragma once
// What an open order (or anything else kept in step with a table) hears of
// the table's changes. DbfTable calls beforeChange/afterChange around every
// write of a record (append, field writes, delete, recall, blanking), once per
// changed record when it is written, with the record's bytes before and after;
// PACK and ZAP renumber or remove every record and are told as a whole.
// Observers are not owned; one must unregister before it dies.

#include <string_view>

class DbfTable;

struct RecordChange {
  long recno = 0;
  bool appended = false;       // a new record: oldBytes is empty
  std::string_view oldBytes;   // valid only during the call
  std::string_view newBytes;
};

class RecordObserver {
 public:
  enum class Rewrite { Pack, Zap };
  virtual ~RecordObserver() = default;
  virtual void beforeChange(DbfTable&, const RecordChange&) {}
  virtual void afterChange(DbfTable&, const RecordChange&) {}
  virtual void afterRewrite(DbfTable&, Rewrite) {}
};
