// Key count, key position and key goto of DBSERVER within the current
// order's scopes. Without a filter they come from the tag's counts less the
// hidden deleted records (while those are few); with a filter, or with many
// deleted records, the records are walked.
#include <algorithm>

#include "platform/dbf/DbServer.h"
#include "platform/dbf/DbServerParts.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"

using dbf::Order;

namespace {

// Puts the table back where it stood after a counting walk.
struct PlaceKeeper {
  explicit PlaceKeeper(DbfTable& t) : t_(t), recno_(t.RECNO()), eof_(t.EOF_()), bof_(t.BOF()) {}
  // The flags go in after the move, so whatever the move did to them is overridden. An Error is
  // swallowed because one leaving a destructor would end the process.
  ~PlaceKeeper() {
    try {
      if (eof_) t_.positionOnPhantom();
      else t_.positionOn(recno_);
      t_.setBof(bof_);
      t_.setEof(eof_);
    } catch (const Error&) {
      // The walk itself reports the failure.
    }
  }
  PlaceKeeper(const PlaceKeeper&) = delete;
  PlaceKeeper& operator=(const PlaceKeeper&) = delete;
  DbfTable& t_;
  long recno_;
  bool eof_, bof_;
};

}  // namespace

// Scans the table only while the state is Unknown. The loop stops as soon as change() takes the
// set out of Known, so a caller must check the state before relying on recnos.
dbf::DeletedSet& DBSERVER::deletedSet() {
  dbf::DeletedSet& d = *deleted_;
  if (d.state == dbf::DeletedSet::State::Unknown) {
    table_->flush();
    d.clear();
    for (long r = 1; r <= table_->RECCOUNT() && d.state == dbf::DeletedSet::State::Known; ++r)
      if (table_->peekRecord(r)[0] == '*') d.change(r, false, true);
  }
  return d;
}

const std::vector<std::uint64_t>* DBSERVER::hiddenPositions() {
  static const std::vector<std::uint64_t> none;
  if (filter_) return nullptr;
  if (!settings().deletedHidden) return &none;
  const dbf::DeletedSet& d = deletedSet();
  if (d.state != dbf::DeletedSet::State::Known) return nullptr;
  dbf::PositionCache& c = *positions_;
  Order* o = current();
  const std::uint64_t tagVersion = o ? o->tag->version() : 0;
  // Positions shift with the order, its tag's keys, the deleted records or either scope, so a
  // difference in one of them rebuilds the list.
  if (c.order == order_ && c.tagVersion == tagVersion && c.deletedVersion == d.version &&
      (!o || (c.top == o->cursor.scopeTop() && c.bottom == o->cursor.scopeBottom())))
    return &c.positions;
  c.positions.clear();
  if (!o) {
    c.positions.assign(d.recnos.begin(), d.recnos.end());
  } else {
    // The search runs on a copy, which has the same scopes but leaves the order's own cursor where
    // it stands.
    dbf::CdxCursor probe = o->cursor;
    for (long r : d.recnos) {
      const dbf::RecordBytes rec(*table_, table_->peekRecord(r), r);
      bool in = false;
      const std::string key = o->keyOf(rec, &in);
      // A deleted record outside the order's condition, or without an entry in the tag, takes no
      // position and must not be subtracted.
      if (!in || !probe.seekExact(key, static_cast<std::uint32_t>(r))) continue;
      if (const std::uint64_t k = probe.keyNo()) c.positions.push_back(k);
    }
    // The keys were looked up in record order, while ORDERKEYNO's binary search and ORDERKEYGOTO's
    // single pass need ascending positions.
    std::sort(c.positions.begin(), c.positions.end());
    c.top = o->cursor.scopeTop();
    c.bottom = o->cursor.scopeBottom();
  }
  c.order = order_;
  c.tagVersion = tagVersion;
  c.deletedVersion = d.version;
  return &c.positions;
}

long DBSERVER::ORDERKEYCOUNT() {
  requireOpen("ORDERKEYCOUNT");
  table_->flush();
  Order* o = current();
  if (const auto* hidden = hiddenPositions()) {
    const auto all = o ? static_cast<long>(o->cursor.keyCount()) : table_->RECCOUNT();
    return all - static_cast<long>(hidden->size());
  }
  // The walk moves the table record by record, and the place is restored even when evaluating the
  // filter throws.
  PlaceKeeper keep(*table_);
  long n = 0;
  if (o) {
    for (bool ok = o->cursor.goTop(); ok; ok = o->cursor.next())
      if (landOnCursor()) ++n;
  } else {
    for (long r = 1; r <= table_->RECCOUNT(); ++r)
      if (positionVisible(r)) ++n;
  }
  return n;
}

long DBSERVER::ORDERKEYNO() {
  requireOpen("ORDERKEYNO");
  table_->flush();
  if (table_->EOF_()) return 0;
  Order* o = current();
  if (o && !syncCursor()) return 0;
  if (!visibleHere()) return 0;
  if (const auto* hidden = hiddenPositions()) {
    const auto k = o ? o->cursor.keyNo() : static_cast<std::uint64_t>(table_->RECNO());
    if (k == 0) return 0;
    // Hidden keys ahead of this one are taken off: with positions 2 and 5 hidden, key 6 has two
    // before it and is number 4.
    const auto before = std::lower_bound(hidden->begin(), hidden->end(), k) - hidden->begin();
    return static_cast<long>(k) - static_cast<long>(before);
  }
  // A record outside the scopes has no number, so it must not start the count at 1.
  if (o && o->cursor.keyNo() == 0) return 0;
  PlaceKeeper keep(*table_);
  long n = 1;
  if (o) {
    while (stepCursor(false)) ++n;
  } else {
    for (long r = table_->RECNO(); stepNatural(r, false);) ++n;
  }
  return n;
}

bool DBSERVER::ORDERKEYGOTO(long position) {
  requireOpen("ORDERKEYGOTO");
  table_->flush();
  if (position < 1) return false;
  Order* o = current();
  if (const auto* hidden = hiddenPositions()) {
    // The position among all keys: each hidden key at or before it pushes it on.
    auto p = static_cast<std::uint64_t>(position);
    // With 2, 3 and 6 hidden, position 2 becomes 3, then 4, and stops there because 6 lies beyond
    // it.
    for (const std::uint64_t h : *hidden)
      if (h <= p) ++p;
    if (!o) {
      if (p > static_cast<std::uint64_t>(table_->RECCOUNT())) return false;
      return DBSERVER::GOTO(static_cast<long>(p));
    }
    if (!o->cursor.keyGoto(p)) return false;
    noteMove();
    // The result can be ignored: p already steps over the hidden keys.
    landOnCursor();
    return true;
  }
  const long recno = table_->RECNO();
  const bool eof = table_->EOF_(), bof = table_->BOF();
  // Position 1 is GOTOP alone; past the last visible record SKIP fails and the earlier place is
  // restored below.
  if (DBSERVER::GOTOP() && (position == 1 || DBSERVER::SKIP(position - 1))) return true;
  if (eof) phantom();
  else table_->positionOn(recno);
  table_->setBof(bof);
  table_->setEof(eof);
  return false;
}
