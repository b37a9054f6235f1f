// The orders of DBSERVER: choosing one, building one, its scopes, the
// filter, and the observer that keeps every tag in step with the table.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

#include "platform/dbf/DbServer.h"
#include "platform/dbf/DbServerParts.h"
#include "platform/dbf/DbfFormat.h"
#include "platform/dbf/JournalFormat.h"
#include "platform/dbf/KeySorter.h"
#include "platform/os/OwnerAndMode.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"

using dbf::Order;

namespace {

constexpr std::uint8_t kStructuralIndexFlag = dbf::kFlagStructuralCdx;  // DBF header byte 28

// A scope value as a key prefix of the order's type, in the table's code page.
std::string scopeKey(const Order& o, const Value& v, CodePage cp) { return o.key.prefixOf(v, cp); }

bool noScope(const Value& v) { return v.isNil() || (v.isText() && v.asText().empty()); }

}  // namespace

std::optional<std::string> DBSERVER::orderKey(int order) {
  table_->flush();
  if (order < 1 || order > orderCount() || table_->EOF_()) return std::nullopt;
  bool in = false;
  std::string key = orders_[static_cast<std::size_t>(order - 1)]->keyOf(*table_, &in);
  if (!in) return std::nullopt;
  return key;
}

int DBSERVER::orderCount() const { return static_cast<int>(orders_.size()); }

bool DBSERVER::SETORDER(int order) {
  if (order < 0 || order > orderCount()) return false;
  table_->flush();
  order_ = order;
  return true;
}

bool DBSERVER::SETORDER(std::string_view tagName) {
  if (!cdx_) return false;
  const int i = cdx_->tagIndex(tagName);
  return i >= 0 && DBSERVER::SETORDER(i + 1);  // not a derived class's numbered SETORDER
}

Order* DBSERVER::orderOf(const Value& order) const {
  if (order.isNil()) return current();
  int n = -1;
  if (order.isNumber()) n = static_cast<int>(order.asNumber());
  else if (order.isText() && cdx_) n = cdx_->tagIndex(order.asText()) + 1;
  return n >= 1 && n <= orderCount() ? orders_[static_cast<std::size_t>(n - 1)].get() : nullptr;
}

Value DBSERVER::ORDERINFO(OrderQuery query, const Value& order) const {
  Order* o = orderOf(order);
  if (!o) return query == OrderQuery::Number && order.isNil() ? Value(0) : Value();
  const dbf::TagInfo& info = o->tag->info();
  switch (query) {
    case OrderQuery::Name: return Value(info.name);
    case OrderQuery::Number: {
      for (std::size_t i = 0; i < orders_.size(); ++i)
        if (orders_[i].get() == o) return Value(static_cast<int>(i + 1));
      return Value(0);
    }
    case OrderQuery::Key: return Value(info.keyExpr);
    case OrderQuery::For: return Value(info.forExpr);
    case OrderQuery::Descending: return Value(info.descending);
    case OrderQuery::KeyCount: return Value(static_cast<double>(o->tag->keyCount()));
    case OrderQuery::ScopeTop: return o->scopeTop;
    case OrderQuery::ScopeBottom: return o->scopeBottom;
    case OrderQuery::KeyLength: return Value(info.keyLength);
    case OrderQuery::KeyType: return Value(std::string(1, static_cast<char>(info.keyType)));
  }
  return Value();
}

bool DBSERVER::SETORDERCONDITION(const std::string& forCondition, bool descending) {
  pendingFor_ = forCondition;
  pendingDescending_ = descending;
  return true;
}

std::unique_ptr<dbf::KeySorter> DBSERVER::sortKeys(const dbf::OrderKey& k) {
  table_->flush();
  const long count = table_->RECCOUNT();
  // Each order in a pass of its own, with a quarter of the cache budget for its
  // keys (the rest is left to the caches): fewer runs than sharing it among
  // all orders at once.
  const std::size_t memory = std::max<std::size_t>(settings().cacheBudget / 4, 256 * 1024);
  auto sorter = std::make_unique<dbf::KeySorter>(k.length(), memory);
  std::string key;  // one scratch key for every record
  for (long r = 1; r <= count; ++r) {
    const dbf::RecordBytes rec(*table_, table_->peekRecord(r), r);
    if (k.write(rec, key)) sorter->add(key, static_cast<std::uint32_t>(r));
  }
  return sorter;
}

void DBSERVER::buildOrders(const std::vector<const dbf::OrderKey*>& orderKeys, bool allKeysFirst,
                           const std::function<void(std::size_t, dbf::SortedKeys&)>& build) {
  std::vector<std::unique_ptr<dbf::KeySorter>> waiting;
  for (std::size_t i = 0; i < orderKeys.size(); ++i) {
    std::unique_ptr<dbf::KeySorter> sorter = sortKeys(*orderKeys[i]);
    if (!allKeysFirst) {
      build(i, *sorter);
      continue;
    }
    if (i + 1 < orderKeys.size()) sorter->spillAll();  // waits on disk for the others
    waiting.push_back(std::move(sorter));
  }
  for (std::size_t i = 0; i < waiting.size(); ++i) {
    build(i, *waiting[i]);
    waiting[i].reset();
  }
}

bool DBSERVER::CREATEORDER(const std::string& tag, const std::string& indexFile, const std::string& keyExpr) {
  const std::string forExpr = pendingFor_;
  const bool descending = pendingDescending_;
  pendingFor_.clear();
  pendingDescending_ = false;
  if (table_->readOnly())
    throw Error(EG_READONLY, "CREATEORDER", "La tabla está abierta en modo de solo lectura", FILESPEC());
  if (!indexFile.empty() && os::resolve(os::changeExtension(indexFile, ".cdx")) != indexPath())
    throw Error(EG_UNSUPPORTED, "CREATEORDER", "Sólo se admite el índice estructural de la tabla", indexFile);
  table_->flush();
  dbf::OrderPlan plan = dbf::planOrder(*table_, tag, keyExpr, forExpr, descending, "CREATEORDER");
  const dbf::TagInfo info = plan.info;
  // Keys first: a record whose key fails leaves the index as it was.
  std::unique_ptr<dbf::KeySorter> keys = sortKeys(plan.key);

  std::map<std::string, std::pair<Value, Value>> scopes;
  for (const auto& o : orders_) scopes[o->tag->info().name] = {o->scopeTop, o->scopeBottom};
  orders_.clear();
  if (!cdx_) {
    cdx_ = dbf::CdxFile::create(indexPath());
    // The table's owner, who may be another account, writes it next.
    os::keepOwnerAndMode(table_->file(), cdx_->file());
    // Made in the unit: a rollback removes it.
    if (dbf::Journal* j = table_->journal()) j->attach(cdx_->file(), true);
  }
  cdx_->createTag(info, *keys);
  keys.reset();
  if (!(table_->headerFlags() & kStructuralIndexFlag))
    table_->setHeaderFlags(static_cast<std::uint8_t>(table_->headerFlags() | kStructuralIndexFlag));
  loadOrders();
  for (auto& o : orders_) {
    const auto it = scopes.find(o->tag->info().name);
    if (it == scopes.end() || it->first == info.name) continue;
    o->scopeTop = it->second.first;
    o->scopeBottom = it->second.second;
    const CodePage cp = table_->codePage();
    o->cursor.setScopeTop(o->scopeTop.isNil() ? std::nullopt
                                              : std::optional<std::string>(scopeKey(*o, o->scopeTop, cp)));
    o->cursor.setScopeBottom(o->scopeBottom.isNil() ? std::nullopt
                                                    : std::optional<std::string>(scopeKey(*o, o->scopeBottom, cp)));
  }
  order_ = orderCount();
  DBSERVER::GOTOP();
  return true;
}

bool DBSERVER::DELETEORDER(std::string_view tag) {
  if (!cdx_ || cdx_->tagIndex(tag) < 0) return false;
  table_->flush();
  orders_.clear();
  order_ = 0;
  const bool gone = cdx_->deleteTag(tag);
  loadOrders();
  return gone;
}

bool DBSERVER::REINDEX() {
  if (table_->readOnly())
    throw Error(EG_READONLY, "REINDEX", "La tabla está abierta en modo de solo lectura", FILESPEC());
  table_->flush();
  rebuildAll(false);
  DBSERVER::GOTOP();
  return true;
}

// Built beside the index and renamed over it only when every tag is in:
// a bad order or a failing key leaves the old index as it was.
void DBSERVER::rebuildOrders(const std::string& file, const std::vector<OrderDef>& orders) {
  DBSERVER s(file, NoIndex{}, TableOptions{ShareMode::Exclusive, false});
  s.replaceIndex(orders);
  s.CLOSE();
}

void DBSERVER::rebuildOrders(const std::vector<OrderDef>& orders) {
  if (table_->readOnly())
    throw Error(EG_READONLY, "REINDEX", "La tabla está abierta en modo de solo lectura", FILESPEC());
  replaceIndex(orders);
  openIndex();
  order_ = 0;
  DBSERVER::GOTOP();
}

void DBSERVER::replaceIndex(const std::vector<OrderDef>& orders) {
  // The new index is built from the table as it stands and renamed in,
  // outside the journal: what is pending commits first, so that a crash
  // cannot roll the table back under an index built from its newer state.
  DBSERVER::COMMIT();
  std::vector<dbf::OrderPlan> plans;
  plans.reserve(orders.size());
  for (const OrderDef& o : orders)
    plans.push_back(dbf::planOrder(*table_, o.tag, o.key, o.forCondition, o.descending, "CREATEORDER"));
  const std::string target = indexPath();
  // The old index stays locked until it is replaced (an open one holds its
  // own lock), the new one is from its creation (the lock goes with the
  // file through the rename).
  os::File oldLock;
  if (!cdx_ && os::exists(target)) {
    os::OpenOptions o;
    o.write = true;
    o.lock = os::LockMode::Write;
    oldLock = os::File(target, o, "REINDEX");
  }
  auto dropOpenIndex = [this] {
    closeIndex(false);  // off the journal too, before its file goes
    order_ = 0;
  };
  if (plans.empty()) {
    dropOpenIndex();
    oldLock.close();
    if (os::exists(target) && !os::removeFile(target))
      throw Error(EG_WRITE, "REINDEX", "No se puede borrar el índice", target, os::lastOsError());
    if (settings().syncCommits) dbf::journal::syncFolder(os::parentDir(target), true);
    return;
  }
  std::vector<const dbf::OrderKey*> orderKeys;
  for (const auto& p : plans) orderKeys.push_back(&p.key);

  // Built in a work folder beside the index: a process killed meanwhile
  // leaves only what the next exclusive open can prove its own.
  os::ScratchFolder work(os::parentDir(target), os::kWorkFolderPrefix, "REINDEX");
  const std::string scratch = work.path() + os::fileName(target) + ".tmp";
  std::unique_ptr<dbf::CdxFile> f;
  try {
    f = dbf::CdxFile::create(scratch, true);
    // The index is a scratch file until renamed: each order is built as
    // soon as its keys are sorted.
    buildOrders(orderKeys, false, [&](std::size_t i, dbf::SortedKeys& keys) { f->createTag(plans[i].info, keys); });
    f->flush();
    f->file().sync();
    // The old index's owner and mode, or the table's for its first.
    os::keepOwnerAndMode(cdx_ ? cdx_->file() : oldLock.isOpen() ? oldLock : table_->file(), f->file());
    if (!os::renamePath(scratch, target))
      throw Error(EG_WRITE, "REINDEX", "No se puede sustituir el índice", target, os::lastOsError());
    // Until then a power cut could bring the old index back.
    if (settings().syncCommits) {
      os::syncFolder(work.path());
      dbf::journal::syncFolder(os::parentDir(target), true);
    }
  } catch (...) {
    f.reset();
    throw;  // the work folder goes with it
  }
  f.reset();
  dropOpenIndex();
  oldLock.close();
  if (!(table_->headerFlags() & kStructuralIndexFlag))
    table_->setHeaderFlags(static_cast<std::uint8_t>(table_->headerFlags() | kStructuralIndexFlag));
}

// ---- scopes -----------------------------------------------------------------

Value DBSERVER::ORDERSCOPE(int which) const {
  const Order* o = current();
  if (!o) return Value();
  return which == TOPSCOPE ? o->scopeTop : o->scopeBottom;
}

Value DBSERVER::ORDERSCOPE(int which, const Value& value) {
  Order* o = current();
  if (!o) return Value();
  Value& slot = which == TOPSCOPE ? o->scopeTop : o->scopeBottom;
  const Value previous = slot;
  std::optional<std::string> key;
  if (!noScope(value)) key = scopeKey(*o, value, table_->codePage());  // a wrong type throws before anything changes
  slot = key ? value : Value();
  if (which == TOPSCOPE) o->cursor.setScopeTop(std::move(key));
  else o->cursor.setScopeBottom(std::move(key));
  return previous;
}

void DBSERVER::CLEARORDERSCOPE() {
  if (Order* o = current()) {
    o->scopeTop = Value();
    o->scopeBottom = Value();
    o->cursor.clearScopes();
  }
}

// ---- filter -----------------------------------------------------------------

bool DBSERVER::SETFILTER(const std::string& expression) {
  if (expression.empty()) return CLEARFILTER();
  Expression e = Expression::compile(expression, *table_);
  if (e.resultType() != 'L' && e.resultType() != 'U')
    throw Error(EG_ARG, "SETFILTER", "El filtro \"" + expression + "\" no es una condición", FILESPEC());
  table_->flush();
  filter_ = std::move(e);
  return true;
}

bool DBSERVER::CLEARFILTER() {
  filter_.reset();
  return true;
}

std::string DBSERVER::FILTER() const { return filter_ ? filter_->text() : std::string(); }

// ---- keeping the tags in step -------------------------------------------------

void DBSERVER::rebuildAll(bool empty) {
  // Every key before any tag changes: a record whose key fails leaves them all as they were.
  std::vector<const dbf::OrderKey*> orderKeys;
  for (const auto& o : orders_) orderKeys.push_back(&o->key);
  if (empty) {
    for (std::size_t i = 0; i < orders_.size(); ++i) orders_[i]->tag->build(dbf::KeyBuffer(orderKeys[i]->length()));
  } else if (!orderKeys.empty()) {
    buildOrders(orderKeys, true, [&](std::size_t i, dbf::SortedKeys& keys) { orders_[i]->tag->build(keys); });
  }
  if (cdx_) cdx_->flush();
}

namespace dbf {

void IndexKeeper::beforeChange(DbfTable& t, const RecordChange& ch) {
  editCount_ = 0;
  const RecordBytes before(t, ch.oldBytes, ch.recno), after(t, ch.newBytes, ch.recno);
  for (std::size_t i = 0; i < orders_.size(); ++i) {
    const Order& o = *orders_[i];
    bool changed = ch.appended;
    for (int f = 1; !changed && f <= t.FCOUNT(); ++f) {
      if (!o.key.uses(f)) continue;
      const auto at = static_cast<std::size_t>(t.fieldOffset(f));
      const auto len = static_cast<std::size_t>(t.fieldDef(f).length);
      changed = ch.oldBytes.substr(at, len) != ch.newBytes.substr(at, len);
    }
    if (!changed) continue;
    if (edits_.size() <= editCount_) edits_.resize(editCount_ + 1);
    Edit& e = edits_[editCount_];
    e.order = i;
    e.wasIn = false;
    if (!ch.appended) e.oldKey = o.keyOf(before, &e.wasIn);
    e.newKey = o.keyOf(after, &e.isIn);
    if (!(e.wasIn && e.isIn && e.oldKey == e.newKey)) ++editCount_;
  }
}

void IndexKeeper::afterChange(DbfTable&, const RecordChange& ch) {
  const bool wasDeleted = !ch.appended && !ch.oldBytes.empty() && ch.oldBytes[0] == '*';
  const bool isDeleted = !ch.newBytes.empty() && ch.newBytes[0] == '*';
  deleted_.change(ch.recno, wasDeleted, isDeleted);
  const auto recno = static_cast<std::uint32_t>(ch.recno);
  const std::size_t n = editCount_;
  editCount_ = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Edit& e = edits_[i];
    dbf::CdxTag& tag = *orders_.at(e.order)->tag;
    if (e.wasIn) tag.deleteKey(e.oldKey, recno);
    if (e.isIn) tag.insertKey(e.newKey, recno);
  }
}

void IndexKeeper::afterRewrite(DbfTable& t, Rewrite r) {
  // Off every record first: the table's current record still holds its
  // bytes from before the rewrite, under a number that now means another.
  t.positionOnPhantom();
  deleted_.clear();  // PACK removed them; ZAP removed everything
  rebuild_(r == Rewrite::Zap);
}

}  // namespace dbf
