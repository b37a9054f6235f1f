// The orders of DBSERVER: choosing one, building one, its scopes, the
// filter, and the observer that keeps every tag in step with the table.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/dbf/DbServer.h"
#include "platform/dbf/DbServerParts.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

using dbserver::Order;

namespace {

constexpr std::uint8_t kStructuralIndexFlag = 0x01;  // DBF header byte 28

std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

// A scope value as a key prefix of the order's type.
std::string scopeKey(const Order& o, const Value& v) {
  const cdx::TagInfo& info = o.tag->info();
  return cdx::keyFromValue(v, info.keyType, info.keyLength, true);
}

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
  const cdx::TagInfo& info = o->tag->info();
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

std::vector<cdx::KeyEntry> DBSERVER::buildKeys(const Expression& key, const Expression* cond, cdx::KeyType type,
                                               int length) {
  table_->flush();
  std::vector<cdx::KeyEntry> keys;
  keys.reserve(static_cast<std::size_t>(table_->RECCOUNT()));
  for (long r = 1; r <= table_->RECCOUNT(); ++r) {
    const dbserver::RecordBytes rec(*table_, table_->peekRecord(r), r);
    bool in = false;
    std::string k = dbserver::computeKey(key, cond, type, length, rec, &in);
    if (in) keys.emplace_back(std::move(k), static_cast<std::uint32_t>(r));
  }
  return keys;
}

bool DBSERVER::CREATEORDER(const std::string& tag, const std::string& indexFile, const std::string& keyExpr) {
  const std::string forExpr = pendingFor_;
  const bool descending = pendingDescending_;
  pendingFor_.clear();
  pendingDescending_ = false;
  if (!indexFile.empty() && os::resolve(os::changeExtension(indexFile, ".cdx")) != indexPath())
    throw Error(EG_UNSUPPORTED, "CREATEORDER", "Sólo se admite el índice estructural de la tabla", indexFile);
  table_->flush();
  const Expression key = Expression::compile(keyExpr, *table_);
  if (key.resultType() == 'U' || (key.resultType() == 'C' && key.resultLength() < 1) ||
      dbserver::keyLengthOf(key) > 240)
    throw Error(EG_ARG, "CREATEORDER",
                "La clave \"" + keyExpr + "\" no da un valor que se pueda indexar" +
                    (key.blankError() ? " (" + key.blankError()->DESCRIPTION + ")" : std::string()),
                FILESPEC());
  std::optional<Expression> cond;
  if (!forExpr.empty()) cond = Expression::compile(forExpr, *table_);
  cdx::TagInfo info;
  info.name = upperAscii(tag);
  info.keyExpr = keyExpr;
  info.forExpr = forExpr;
  info.keyLength = dbserver::keyLengthOf(key);
  info.keyType = dbserver::keyTypeOf(key);
  info.descending = descending;
  // Keys first: a record whose key fails leaves the index as it was.
  std::vector<cdx::KeyEntry> keys = buildKeys(key, cond ? &*cond : nullptr, info.keyType, info.keyLength);

  std::map<std::string, std::pair<Value, Value>> scopes;
  for (const auto& o : orders_) scopes[o->tag->info().name] = {o->scopeTop, o->scopeBottom};
  orders_.clear();
  if (!cdx_) {
    cdx_ = cdx::CdxFile::create(indexPath());
    lockIndex();
  }
  cdx_->createTag(info, std::move(keys));
  if (!(table_->headerFlags() & kStructuralIndexFlag))
    table_->setHeaderFlags(static_cast<std::uint8_t>(table_->headerFlags() | kStructuralIndexFlag));
  loadOrders();
  for (auto& o : orders_) {
    const auto it = scopes.find(o->tag->info().name);
    if (it == scopes.end() || it->first == info.name) continue;
    o->scopeTop = it->second.first;
    o->scopeBottom = it->second.second;
    o->cursor.setScopeTop(o->scopeTop.isNil() ? std::nullopt : std::optional<std::string>(scopeKey(*o, o->scopeTop)));
    o->cursor.setScopeBottom(o->scopeBottom.isNil() ? std::nullopt
                                                    : std::optional<std::string>(scopeKey(*o, o->scopeBottom)));
  }
  order_ = orderCount();
  GOTOP();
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
  if (!noScope(value)) key = scopeKey(*o, value);  // a wrong type throws before anything changes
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
  for (auto& o : orders_) {
    const cdx::TagInfo& info = o->tag->info();
    std::vector<cdx::KeyEntry> keys;
    if (!empty) keys = buildKeys(o->key, o->cond ? &*o->cond : nullptr, info.keyType, info.keyLength);
    o->tag->build(std::move(keys));
  }
  if (cdx_) cdx_->flush();
}

namespace dbserver {

void IndexKeeper::afterChange(DbfTable& t, const RecordChange& ch) {
  const bool wasDeleted = !ch.appended && !ch.oldBytes.empty() && ch.oldBytes[0] == '*';
  const bool isDeleted = !ch.newBytes.empty() && ch.newBytes[0] == '*';
  server_.deleted_->change(ch.recno, wasDeleted, isDeleted);
  if (server_.orders_.empty()) return;
  const RecordBytes before(t, ch.oldBytes, ch.recno), after(t, ch.newBytes, ch.recno);
  const auto recno = static_cast<std::uint32_t>(ch.recno);
  for (auto& o : server_.orders_) {
    bool changed = ch.appended;
    for (int f = 1; !changed && f <= t.FCOUNT(); ++f) {
      if (!o->uses(f)) continue;
      const auto at = static_cast<std::size_t>(t.fieldOffset(f));
      const auto len = static_cast<std::size_t>(t.fieldDef(f).length);
      changed = ch.oldBytes.substr(at, len) != ch.newBytes.substr(at, len);
    }
    if (!changed) continue;
    bool wasIn = false, isIn = false;
    if (!ch.appended) oldKey_ = o->keyOf(before, &wasIn);
    newKey_ = o->keyOf(after, &isIn);
    if (wasIn && isIn && oldKey_ == newKey_) continue;
    if (wasIn) o->tag->deleteKey(oldKey_, recno);
    if (isIn) o->tag->insertKey(newKey_, recno);
  }
}

void IndexKeeper::afterRewrite(DbfTable&, Rewrite r) {
  server_.deleted_->clear();  // PACK removed them; ZAP removed everything
  server_.rebuildAll(r == Rewrite::Zap);
}

}  // namespace dbserver
