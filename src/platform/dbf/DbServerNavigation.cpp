// Navigation of DBSERVER in natural order and in an order's tag: the end
// rules, hidden records (deleted with the setting on, or outside the
// filter), seek, and key count, position and goto.
#include <cstring>

#include "platform/dbf/DbServer.h"
#include "platform/dbf/DbServerParts.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"

using dbf::Order;

dbf::Order* DBSERVER::current() const {
  return order_ > 0 && order_ <= static_cast<int>(orders_.size()) ? orders_[static_cast<std::size_t>(order_ - 1)].get()
                                                                 : nullptr;
}

bool DBSERVER::visibleHere() {
  if (settings().deletedHidden && table_->DELETED()) return false;
  return !filter_ || filter_->evaluateLogic(*table_);
}

bool DBSERVER::positionVisible(long recno) {
  table_->positionOn(recno);
  return visibleHere();
}

bool DBSERVER::landOnCursor() {
  Order* o = current();
  const long recno = static_cast<long>(o->cursor.recno());
  if (recno < 1 || recno > table_->RECCOUNT())
    throw Error(EG_CORRUPTION, "SKIP",
                "Índice dañado: el orden " + o->tag->info().name + " apunta al registro " + std::to_string(recno) +
                    ", fuera de la tabla",
                cdx_ ? cdx_->fileName() : std::string());
  o->landedVersion = o->tag->version();
  return positionVisible(recno);
}

void DBSERVER::phantom() { table_->positionOnPhantom(); }

void DBSERVER::beginAtTop() {
  DBSERVER::GOTOP();
  table_->setBof(true);
}

// True: the cursor stands on the current record's entry. False: the record
// is not in the order (or is the phantom); the cursor stands where it would
// be (the entry after it), or off every entry when nothing follows.
bool DBSERVER::syncCursor() {
  Order* o = current();
  table_->flush();
  if (table_->EOF_()) return false;
  const auto recno = static_cast<std::uint32_t>(table_->RECNO());
  if (o->cursor.valid() && o->cursor.recno() == recno && o->landedVersion == o->tag->version()) return true;
  bool in = false;
  const std::string key = o->keyOf(*table_, &in);
  bool exact = in && o->cursor.seekExact(key, recno);
  if (!exact) {
    o->cursor.seek(key, true, false);
    // An index out of step may hold the record elsewhere: its entry is its place.
    exact = o->cursor.valid() && o->cursor.recno() == recno;
  }
  // Found once, the entry stays the record's place until the tag changes.
  if (exact) o->landedVersion = o->tag->version();
  return exact;
}

bool DBSERVER::stepCursor(bool forward) {
  Order* o = current();
  while (forward ? o->cursor.next() : o->cursor.prev())
    if (landOnCursor()) return true;
  return false;
}

bool DBSERVER::stepNatural(long& recno, bool forward) {
  for (long r = forward ? recno + 1 : recno - 1; r >= 1 && r <= table_->RECCOUNT(); r += forward ? 1 : -1)
    if (positionVisible(r)) {
      recno = r;
      return true;
    }
  return false;
}

bool DBSERVER::GOTOP() {
  noteMove();
  table_->flush();
  if (Order* o = current()) {
    for (bool ok = o->cursor.goTop(); ok; ok = o->cursor.next())
      if (landOnCursor()) return true;
  } else {
    long r = 0;
    if (stepNatural(r, true)) return true;
  }
  phantom();
  table_->setBof(true);
  return false;
}

bool DBSERVER::GOBOTTOM() {
  noteMove();
  table_->flush();
  if (Order* o = current()) {
    for (bool ok = o->cursor.goBottom(); ok; ok = o->cursor.prev())
      if (landOnCursor()) return true;
  } else {
    long r = table_->RECCOUNT() + 1;
    if (stepNatural(r, false)) return true;
  }
  phantom();
  table_->setBof(true);
  return false;
}

bool DBSERVER::GOTO(long recno) {
  noteMove();
  return table_->GOTO(recno);
}

bool DBSERVER::SKIP(long n) {
  noteMove();
  table_->flush();
  Order* o = current();
  if (n == 0) {
    if (table_->EOF_()) {
      phantom();
      return false;
    }
    const long here = table_->RECNO();
    if (positionVisible(here)) return true;
    bool ok = false;
    if (o) {
      const bool exact = syncCursor();
      if (!exact && o->cursor.valid()) ok = landOnCursor() || stepCursor(true);
      else if (exact) ok = stepCursor(true);
    } else {
      long r = here;
      ok = stepNatural(r, true);
    }
    if (!ok) phantom();
    return ok;
  }
  if (n > 0) {
    if (table_->EOF_()) {
      phantom();
      return false;
    }
    if (o) {
      const bool exact = syncCursor();
      for (long i = 0; i < n; ++i) {
        bool ok;
        if (i == 0 && !exact) ok = o->cursor.valid() && (landOnCursor() || stepCursor(true));
        else ok = stepCursor(true);
        if (!ok) {
          phantom();
          return false;
        }
      }
      return true;
    }
    long r = table_->RECNO();
    for (long i = 0; i < n; ++i)
      if (!stepNatural(r, true)) {
        phantom();
        return false;
      }
    return true;
  }
  // Backwards; from the phantom the first step lands on the last record.
  const bool fromEnd = table_->EOF_();
  if (o) {
    bool exact = false;
    if (!fromEnd) exact = syncCursor();
    for (long i = 0; i < -n; ++i) {
      bool ok;
      if (i == 0 && (fromEnd || (!exact && !o->cursor.valid())))
        ok = o->cursor.goBottom() && (landOnCursor() || stepCursor(false));
      else
        ok = stepCursor(false);
      if (!ok) {
        beginAtTop();
        return false;
      }
    }
    return true;
  }
  long r = fromEnd ? table_->RECCOUNT() + 1 : table_->RECNO();
  for (long i = 0; i < -n; ++i)
    if (!stepNatural(r, false)) {
      beginAtTop();
      return false;
    }
  return true;
}

bool DBSERVER::SEEK(const Value& value, bool softSeek, bool last) {
  table_->flush();
  found_ = false;
  Order* o = current();
  if (!o) {
    phantom();
    return false;
  }
  const dbf::TagInfo& info = o->tag->info();
  const std::string prefix = dbf::keyFromValue(value, info.keyType, info.keyLength, true, table_->codePage());
  dbf::CdxCursor& c = o->cursor;
  auto matches = [&] { return c.valid() && c.key().compare(0, prefix.size(), prefix) == 0; };
  bool found = c.seek(prefix, softSeek, last);
  bool landed = false;
  if (c.valid()) {
    if (found && last) {
      // The last visible match, walking back over hidden ones.
      for (bool ok = true; ok && matches(); ok = c.prev())
        if (landOnCursor()) {
          landed = true;
          break;
        }
      if (!landed) {
        found = false;
        // None visible: what follows every match.
        c.seek(prefix, true, true);
        for (bool ok = c.valid(); ok; ok = c.next())
          if (!matches() && landOnCursor()) {
            landed = true;
            break;
          }
      }
    } else {
      for (bool ok = true; ok; ok = c.next())
        if (landOnCursor()) {
          landed = true;
          break;
        }
      found = landed && matches();
    }
  }
  if (!landed || (!found && !softSeek)) {
    phantom();
    found = false;
  }
  found_ = found;
  return found;
}
