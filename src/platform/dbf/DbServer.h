#pragma once
// DBSERVER: a DBF table with its structural compound index (base name +
// ".cdx") as one data server: navigation in the current order, deleted
// records hidden by the setting, scopes and a filter, seek, key position,
// and the index kept in step with every record change.
// Owns the table and the index from construction (which throws Error) to
// CLOSE(). Single-threaded. Invariant: every order's tag holds exactly the
// keys of the records written to the table (pending record changes reach
// the index when the record is written, which every navigation does first).
//
// JSERVER derives from it and overrides appending, field writes, deleting,
// recalling, closing and navigation; those are virtual for that reason.
// Inside its own operations (PACK, builds, key goto) DBSERVER calls its own
// implementations by qualified name, so no override runs halfway through.
// Every open server is listed in openServers() from its opening to its
// CLOSE or destruction.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/CdxFile.h"
#include "platform/dbf/DataServer.h"
#include "platform/dbf/DbfTable.h"
#include "platform/expr/Expression.h"

namespace dbf {
class CommitGroup;
class KeySorter;
}  // namespace dbf
class Error;

namespace dbf {
class IndexKeeper;
struct Order;
struct DeletedSet;
struct PositionCache;
class OrderKey;
}  // namespace dbf

// One order to build: what REINDEXA-like callers hand over.
struct OrderDef {
  std::string tag;
  std::string key;
  std::string forCondition;  // empty: every record
  bool descending = false;
};

// What ORDERINFO reports.
enum class OrderQuery { Name, Number, Key, For, Descending, KeyCount, ScopeTop, ScopeBottom, KeyLength, KeyType };

class DBSERVER : public DataServer {
 public:
  using Share = ShareMode;  // Default: settings().exclusive
  static constexpr int TOPSCOPE = 0;
  static constexpr int BOTTOMSCOPE = 1;

  // Opens the table and, when it exists, its structural index. The driver
  // name is accepted and ignored (there is one driver). Error on failure:
  // OSCODE 2 missing, 32 in use, 5 denied; EG_CORRUPTION for a damaged table
  // or index (the index's name and the reason in the description).
  // Exclusive: read and written by this process alone (write locks on the
  // .dbf, .fpt and .cdx); shared or read-only: only read, beside other
  // readers (read locks). Either kind refuses the other with OSCODE 32.
  DBSERVER(const std::string& file, const TableOptions& options);
  explicit DBSERVER(const std::string& file, Share share = Share::Default, bool readOnly = false,
                    const std::string& /*driver*/ = {})
      : DBSERVER(file, TableOptions{share, readOnly}) {}
  // Without opening the index: for repairing a damaged one.
  struct NoIndex {};
  DBSERVER(const std::string& file, NoIndex, const TableOptions& options);
  DBSERVER(const std::string& file, NoIndex, Share share = Share::Default)
      : DBSERVER(file, NoIndex{}, TableOptions{share, false}) {}
  // Opens as the first constructor does; when an attempt fails, `retry` is
  // told the Error and answers whether to try again (true) or to let the
  // Error go on to the caller (false). Nothing of a failed attempt stays open.
  // A writer refused because the table is in use posts its intent on the
  // .dbf (os::LockMode::Intent) until it opens or gives up: readers that
  // come meanwhile are refused too, so those in leave and it gets its turn.
  using OpenRetry = std::function<bool(const Error&)>;
  DBSERVER(const std::string& file, const TableOptions& options, const OpenRetry& retry);
  ~DBSERVER() override;
  DBSERVER(const DBSERVER&) = delete;
  DBSERVER& operator=(const DBSERVER&) = delete;

  // DBCREATE: an empty table from rows {name, type, length, decimals}.
  static void DBCREATE(const std::string& file, const Array& structure);
  static void DBCREATE(const std::string& file, const std::vector<FieldDef>& fields);
  // The same with the table's index: it holds exactly `orders` (none: the
  // table has no index file, an old one goes). Every file the table has
  // there is taken before any of them changes, and the orders are checked
  // first too: on a refusal (a file another process holds, a bad order)
  // the table's files are all as they were. `check`, when given, sees the
  // new table before its orders are built, for a caller's own rules on them.
  using OrderCheck = std::function<void(const DbfTable&)>;
  static void DBCREATE(const std::string& file, const std::vector<FieldDef>& fields,
                       const std::vector<OrderDef>& orders, const OrderCheck& check = {});
  // Replaces the table's index by one holding `orders`, in that order, so
  // a damaged one is repaired. Every order is checked and built into a
  // scratch file first: on any failure the old index stays as it was.
  static void rebuildOrders(const std::string& file, const std::vector<OrderDef>& orders);
  // The same on this open table, which keeps its lock throughout: the new
  // index replaces the old one and is opened in its place (no order is
  // current afterwards; scopes are dropped). No orders: the index goes.
  void rebuildOrders(const std::vector<OrderDef>& orders);

  // The table, for expressions compiled against its fields.
  const RecordSource& recordSource() const;
  DbfTable& table() const;
  DbfTable* dbfTable() override { return table_.get(); }
  bool isOpen() const;
  // Commits what is pending, then closes (in a group, the table leaves it
  // and its part commits alone). Virtual for JSERVER. Leaves openServers().
  virtual bool CLOSE();
  // The table, its memos and its index as one unit; a table in a group
  // commits only with the group (this then just writes what is pending).
  bool COMMIT();
  // Undoes everything since the last commit (the whole group's unit when
  // the table is in one); the server is then at the top of its order.
  bool rollbackUnit();
  // From now on the table commits with the group's other tables.
  void joinGroup(dbf::CommitGroup& group);

  // The servers open in this process, in the order they were opened.
  static const std::vector<DBSERVER*>& openServers();
  // COMMIT on every open server. Every server is tried; the first Error is
  // thrown after the others were committed.
  static bool COMMITALL();

  // ---- navigation (DataServer); virtual for JSERVER, like SEEK
  bool GOTOP() override;
  bool GOBOTTOM() override;
  bool GOTO(long recno) override;
  bool SKIP(long n = 1) override;
  long RECNO() const override;
  bool BOF() const override;
  bool EOF_() const override;
  bool DELETED() const override;
  long RECCOUNT() const override;
  bool FOUND() const override { return found_; }

  // ---- fields and structure
  int FCOUNT() const override;
  int FIELDPOS(std::string_view name) const override;
  std::string FIELDNAME(int pos) const override;
  Array DBSTRUCT() const override;
  using DataServer::FIELDGET;
  using DataServer::FIELDPUT;
  Value FIELDGET(int pos) override;
  bool FIELDPUT(int pos, const Value& value) override;  // virtual for JSERVER
  Value INFO(int query) const;
  std::string NAME() const;
  std::string ALIAS() const;
  std::string FILESPEC() const;
  std::string indexPath() const;  // the structural index's path (it may not exist)

  // ---- records; APPEND, DELETE and RECALL virtual for JSERVER
  bool APPEND() override;
  virtual bool DELETE();
  virtual bool RECALL();
  bool markDeleted(bool on) override { return on ? DELETE() : RECALL(); }
  bool PACK();
  bool ZAP();
  // dbf::copyTo and dbf::appendFrom over this server: COPYDB follows the
  // current order, scopes and filter; APPENDDB appends through APPEND,
  // FIELDPUT and DELETE, so the index (and an override) sees every record.
  bool COPYDB(const std::string& file);
  bool APPENDDB(const std::string& file);
  // COPY STRUCTURE: an empty table with this one's fields and code page,
  // no records and no index, replacing a table of that name. It is made
  // in a work folder beside the target (os::ScratchFolder) and renamed
  // into place, its memo file first, so the name holds a whole table or
  // what it held before, and a killed copy leaves only what a sweep takes.
  // Throws Error, also when another process holds any file of the table it
  // would replace (then nothing has changed).
  void COPYSTRUCTURE(const std::string& file);

  // ---- orders
  int INDEXORD() const override { return order_; }
  bool SETORDER(int order) override;
  bool SETORDER(std::string_view tagName) override;
  int orderCount() const;
  // `order`: NIL for the current one, a number or a tag name. NIL when there
  // is no such order (or, for order 0, for everything but Number).
  Value ORDERINFO(OrderQuery query, const Value& order = Value()) const;
  // The for-condition and direction of the next CREATEORDER.
  bool SETORDERCONDITION(const std::string& forCondition = {}, bool descending = false);
  // Builds one tag of the structural index from every record (a tag of that
  // name is replaced; a new tag goes last). `indexFile` must be empty or name
  // the structural index. The new order becomes current, at its top.
  bool CREATEORDER(const std::string& tag, const std::string& indexFile, const std::string& keyExpr);
  bool DELETEORDER(std::string_view tag);
  // Rebuilds every tag in place from its own key and condition (numbering
  // kept): repairs an index that fell out of step with its table.
  bool REINDEX();
  // The index, for tools that read its tags directly (null when the table
  // has none). Valid until the next CREATEORDER, DELETEORDER or CLOSE.
  dbf::CdxFile* indexFile() const { return cdx_.get(); }
  // The key that order `order` (1..) holds for the current record, computed
  // from the record; nullopt when its condition leaves the record out.
  std::optional<std::string> orderKey(int order);

  bool SEEK(const Value& key, bool softSeek = false, bool last = false) override;  // virtual for JSERVER

  // Scopes of the current order: which is TOPSCOPE or BOTTOMSCOPE. Setting
  // NIL or an empty text clears it. Returns the previous value.
  Value ORDERSCOPE(int which) const;
  Value ORDERSCOPE(int which, const Value& value);
  void CLEARORDERSCOPE();

  // Filter: compiled once against the table (Error on a bad text).
  bool SETFILTER(const std::string& expression);
  bool CLEARFILTER();
  std::string FILTER() const;

  long ORDERKEYCOUNT() override;
  long ORDERKEYNO() override;
  bool ORDERKEYGOTO(long position) override;

  // The grid sets this while it pages, meaning: no change notifications to
  // the views attached to this server. No view observes a server yet, so
  // the state is only kept, for the first such observer to read; the index
  // is kept in step either way.
  void SUSPENDNOTIFICATION(bool on) { notificationSuspended_ = on; }
  bool notificationSuspended() const { return notificationSuspended_; }

 private:
  void registerOpen();
  void unregisterOpen();

  void open(const std::string& file, const TableOptions& options, bool withIndex);
  void openIndex();
  void requireOpen(const char* op) const;  // Error EG_CLOSE once closed
  // Closes without committing (an error is dropping the server).
  void closeAbandoning();
  void closeIndex(bool discard);
  void joinJournal();
  void reloadAfterRollback();
  void backToSavepoint();
  // Writes `orders` to a scratch index renamed over the structural one.
  // REQUIRES the table open for writing; the old index, open or not, stays
  // locked until it is replaced.
  void replaceIndex(const std::vector<OrderDef>& orders);
  void loadOrders();
  dbf::Order* current() const;
  dbf::Order* orderOf(const Value& order) const;
  bool visibleHere();                 // the table's current record passes deleted + filter
  bool positionVisible(long recno);   // moves onto recno, true when visible
  bool landOnCursor();                // moves onto the cursor's record
  bool syncCursor();                  // the cursor on the current record, when it is in the order
  bool stepCursor(bool forward);      // next visible entry; false when none
  bool stepNatural(long& recno, bool forward);
  // Key positions (within the scopes) of the current order's hidden
  // deleted records, ascending; null when records must be walked instead.
  const std::vector<std::uint64_t>* hiddenPositions();
  void noteMove() { found_ = false; }
  void phantom();
  void beginAtTop();  // on the first visible record (or the phantom), at BOF
  dbf::DeletedSet& deletedSet();
  // One order's keys from a pass over the table, sorted within a quarter of the cache budget.
  std::unique_ptr<dbf::KeySorter> sortKeys(const dbf::OrderKey& k);
  // Sorts each order's keys (a pass over the table per order, within a quarter of
  // the cache budget) and hands them to build(order index, keys). With
  // allKeysFirst every key is computed before the first build, so that a
  // key that fails leaves every tag as it was.
  void buildOrders(const std::vector<const dbf::OrderKey*>& orderKeys, bool allKeysFirst,
                   const std::function<void(std::size_t, dbf::SortedKeys&)>& build);
  void rebuildAll(bool empty);

  std::unique_ptr<DbfTable> table_;
  std::unique_ptr<dbf::CdxFile> cdx_;
  bool exclusive_ = false;
  std::vector<std::unique_ptr<dbf::Order>> orders_;  // parallel to the index's tags
  std::unique_ptr<dbf::IndexKeeper> keeper_;
  int order_ = 0;
  bool found_ = false;
  bool notificationSuspended_ = false;
  std::optional<Expression> filter_;
  std::string pendingFor_;
  bool pendingDescending_ = false;
  std::unique_ptr<dbf::DeletedSet> deleted_;
  std::unique_ptr<dbf::PositionCache> positions_;
};
