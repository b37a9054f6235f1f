/*
 * Moves through one index tag in logical order, optionally limited by a top and a bottom key.
 * Entries are stored ascending, so a descending cursor swaps the physical direction and the ends.
 * The cursor remembers key, record number and tag version; next, prev and keyNo call sync first to
 * find their place again after the tag has changed. Those moves, goTop and goBottom end in settle
 * or report failure.
 */
#include "platform/dbf/CdxCursor.h"

#include <algorithm>
#include <cstring>

namespace dbf {

namespace {
// Sorts after the real record numbers, so a lower bound with it lands just past the entries of a
// key.
constexpr std::uint32_t kAfterAll = 0xFFFFFFFFu;
}

// Compares over the shorter length only, so the bound "2024" equals every key that starts with it,
// such as "2024A". A negative result means logically earlier, whatever the direction.
int CdxCursor::logicalCmp(std::string_view key, const std::string& prefix) const {
  const std::size_t n = std::min(prefix.size(), key.size());
  int c = std::memcmp(key.data(), prefix.data(), n);
  c = c < 0 ? -1 : c > 0 ? 1 : 0;
  return desc() ? -c : c;
}

bool CdxCursor::inScope(std::string_view key) const {
  if (top_ && logicalCmp(key, *top_) < 0) return false;
  if (bottom_ && logicalCmp(key, *bottom_) > 0) return false;
  return true;
}

// Loads the key and record of p; an entry outside the scope leaves the cursor invalid, which is
// how next and prev stop at a bound.
bool CdxCursor::settle(Pos p) {
  pos_ = p;
  version_ = tag_->version();
  valid_ = p.valid();
  if (valid_) {
    tag_->keyInto(p, key_);
    recno_ = tag_->recnoAt(p);
    if (!inScope(key_)) valid_ = false;
  }
  return valid_;
}

bool CdxCursor::sync() {
  if (!valid_) return false;
  if (version_ == tag_->version()) return true;
  // If the remembered entry is gone, this finds the one physically after it.
  pos_ = tag_->lowerBound(key_, recno_);
  version_ = tag_->version();
  if (!pos_.valid()) {
    valid_ = false;
    return false;
  }
  tag_->keyInto(pos_, key_);
  recno_ = tag_->recnoAt(pos_);
  return true;
}

Pos CdxCursor::physicalNext(Pos p) {
  tag_->next(p);
  return p;
}

Pos CdxCursor::physicalPrev(Pos p) {
  if (!tag_->prev(p)) return Pos{};
  return p;
}

// When nothing lies beyond the prefix, the tag's last entry is the answer; otherwise it is the
// entry before. The result may be smaller than the prefix, or invalid when no entry precedes.
Pos CdxCursor::lastNotAfter(std::string_view prefix) {
  Pos p = tag_->lowerBound(prefix, kAfterAll);
  return p.valid() ? physicalPrev(p) : tag_->last();
}

bool CdxCursor::goTop() {
  Pos p;
  if (!desc())
    p = top_ ? tag_->lowerBound(*top_, 0) : tag_->first();
  else
    p = top_ ? lastNotAfter(*top_) : tag_->last();
  return settle(p);
}

bool CdxCursor::goBottom() {
  Pos p;
  if (!desc())
    p = bottom_ ? lastNotAfter(*bottom_) : tag_->last();
  else
    p = bottom_ ? tag_->lowerBound(*bottom_, 0) : tag_->first();
  return settle(p);
}

bool CdxCursor::next() {
  if (!sync()) return false;
  return settle(desc() ? physicalPrev(pos_) : physicalNext(pos_));
}

bool CdxCursor::prev() {
  if (!sync()) return false;
  return settle(desc() ? physicalNext(pos_) : physicalPrev(pos_));
}

bool CdxCursor::seek(std::string_view prefix, bool soft, bool last) {
  if (prefix.size() > static_cast<std::size_t>(tag_->keyLength()))
    prefix = prefix.substr(0, static_cast<std::size_t>(tag_->keyLength()));
  // Physically, matches run from lowerBound(prefix, 0) to just before
  // lowerBound(prefix, after all).
  const bool wantFirstPhysical = desc() == last;
  Pos p;
  if (wantFirstPhysical) {
    p = tag_->lowerBound(prefix, 0);
    // On a miss, the landing place is the logically next entry. With keys "A" and "C", seeking "B"
    // descending finds "C" first and steps back to "A".
    if (desc() && !(p.valid() && tag_->keyAt(p).compare(0, prefix.size(), prefix) == 0))
      p = p.valid() ? physicalPrev(p) : tag_->last();
  } else {
    p = lastNotAfter(prefix);
    if (!desc() && !(p.valid() && tag_->keyAt(p).compare(0, prefix.size(), prefix) == 0))
      p = tag_->lowerBound(prefix, kAfterAll);
  }
  pos_ = p;
  version_ = tag_->version();
  valid_ = p.valid();
  if (!valid_) return false;
  tag_->keyInto(p, key_);
  recno_ = tag_->recnoAt(p);
  const bool match = key_.compare(0, prefix.size(), prefix) == 0;
  if (top_ && logicalCmp(key_, *top_) < 0) {
    // Before the scope: a soft seek lands on the scope's first entry.
    if (soft) goTop();
    else valid_ = false;
    return false;
  }
  // Nothing in scope follows the bottom, so a soft seek has nowhere to land either.
  if (bottom_ && logicalCmp(key_, *bottom_) > 0) {
    valid_ = false;
    return false;
  }
  // A soft miss returns false but leaves the cursor valid on the next entry.
  if (!match && !soft) valid_ = false;
  return match;
}

// Equal keys are told apart by record number, so both must match; an entry outside the scope still
// gives false.
bool CdxCursor::seekExact(std::string_view key, std::uint32_t recno) {
  Pos p = tag_->lowerBound(key, recno);
  if (!p.valid() || tag_->recnoAt(p) != recno || tag_->keyAt(p) != key) {
    valid_ = false;
    return false;
  }
  return settle(p);
}

// Gives physical ranks with `hi` exclusive. Descending, the logical bottom is the low end; crossed
// bounds give an empty range.
void CdxCursor::physicalRange(std::uint64_t& lo, std::uint64_t& hi) {
  const std::optional<std::string>& low = desc() ? bottom_ : top_;
  const std::optional<std::string>& high = desc() ? top_ : bottom_;
  lo = low ? tag_->rank(tag_->lowerBound(*low, 0)) : 0;
  hi = high ? tag_->rank(tag_->lowerBound(*high, kAfterAll)) : tag_->keyCount();
  if (hi < lo) hi = lo;
}

std::uint64_t CdxCursor::keyCount() {
  std::uint64_t lo, hi;
  physicalRange(lo, hi);
  return hi - lo;
}

std::uint64_t CdxCursor::keyNo() {
  if (!sync()) return 0;
  std::uint64_t lo, hi;
  physicalRange(lo, hi);
  const std::uint64_t r = tag_->rank(pos_);
  if (r < lo || r >= hi) return 0;
  // For ranks 10 to 14 (lo 10, hi 15), rank 10 is number 1 ascending and rank 14 is number 1
  // descending.
  return desc() ? hi - r : r - lo + 1;
}

bool CdxCursor::keyGoto(std::uint64_t n) {
  std::uint64_t lo, hi;
  physicalRange(lo, hi);
  if (n < 1 || n > hi - lo) return false;
  // The inverse of keyNo: in that same range, n = 1 goes to rank 10 ascending or 14 descending.
  return settle(tag_->atRank(desc() ? hi - n : lo + n - 1));
}

}  // namespace dbf
