#pragma once
// A position in one tag in the tag's own order (descending tags reversed),
// limited by optional scopes: a top and a bottom key prefix, compared on
// their own length. Serves top/bottom, skip, seek (exact prefix, soft,
// last), key count, key number and key goto within the scopes.
// The cursor refers to its tag, which must outlive it. After the tag
// changes, the cursor finds its entry again by (key, record number); when
// that entry was deleted it stands on the entry that followed it in file
// order.

#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dbf/CdxTag.h"

namespace dbf {

class CdxCursor {
 public:
  explicit CdxCursor(CdxTag& tag) : tag_(&tag) {}

  CdxTag& tag() const { return *tag_; }

  void setScopeTop(std::optional<std::string> prefix) { top_ = std::move(prefix); }
  void setScopeBottom(std::optional<std::string> prefix) { bottom_ = std::move(prefix); }
  void clearScopes() { top_.reset(); bottom_.reset(); }
  const std::optional<std::string>& scopeTop() const { return top_; }
  const std::optional<std::string>& scopeBottom() const { return bottom_; }

  // Each returns whether the cursor now stands on an entry.
  bool goTop();
  bool goBottom();
  bool next();
  bool prev();
  // Seek a key prefix (at most the key length is used). Returns found: an
  // entry whose key begins with the prefix, inside the scopes. When not
  // found, a soft seek stands on the next entry in the tag's order (inside
  // the scopes), otherwise the cursor is off every entry (end of file).
  // With `last` the last matching entry is taken instead of the first.
  bool seek(std::string_view prefix, bool soft = false, bool last = false);
  // Stands on exactly (key, recno); false (and off every entry) when absent.
  bool seekExact(std::string_view key, std::uint32_t recno);

  bool valid() const { return valid_; }
  // REQUIRES: valid()
  const std::string& key() const {
    assert(valid_);
    return key_;
  }
  std::uint32_t recno() const {  // REQUIRES: valid()
    assert(valid_);
    return recno_;
  }

  // Within the scopes; keyNo() is 0 when off every entry; keyGoto() takes
  // 1..keyCount() and leaves the cursor unchanged otherwise.
  std::uint64_t keyCount();
  std::uint64_t keyNo();
  bool keyGoto(std::uint64_t n);

 private:
  bool desc() const { return tag_->info().descending; }
  bool sync();
  bool settle(Pos p);
  bool inScope(std::string_view key) const;
  int logicalCmp(std::string_view key, const std::string& prefix) const;
  Pos physicalNext(Pos p);
  Pos physicalPrev(Pos p);
  Pos lastNotAfter(std::string_view prefix);  // last entry with key prefix <= prefix
  void physicalRange(std::uint64_t& lo, std::uint64_t& hi);

  CdxTag* tag_;
  std::optional<std::string> top_, bottom_;
  bool valid_ = false;
  std::string key_;
  std::uint32_t recno_ = 0;
  Pos pos_;
  std::uint64_t version_ = 0;
};

}  // namespace dbf
