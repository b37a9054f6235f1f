#pragma once
// One B-tree of a .cdx file: a tag (or the file's tag directory), with its
// header. Keys are byte strings of exactly keyLength bytes; entries are
// ordered by (key, record number) in the file whatever the tag's direction
// (a descending tag is read backwards: see CdxCursor). Interior keys are
// the greatest pair of their subtree; leaves are chained both ways.
// Owned by CdxFile; references the file's Pager. Every modification bumps
// version(), which invalidates positions (Pos) held by cursors.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/dbf/CdxKey.h"
#include "platform/dbf/CdxPager.h"

namespace dbf {

struct TagInfo {
  std::string name;      // upper case, at most 10 characters
  std::string keyExpr;   // as stored (Windows-1252 bytes, in practice ASCII)
  std::string forExpr;   // empty when the tag has no for-clause
  int keyLength = 0;
  KeyType keyType = KeyType::Character;
  bool descending = false;
  bool unique = false;
};

// Key length, direction, uniqueness and expressions from a tag header's
// bytes (both pages, CdxFormat.h); name and key type are left alone. The
// reason when the header is damaged.
std::optional<std::string> readTagHeader(const unsigned char* h, TagInfo& info);

// A place in a tree's leaf level: page offset and entry index.
struct Pos {
  std::uint32_t page = kNone;
  int index = 0;
  bool valid() const { return page != kNone; }
};

using KeyEntry = std::pair<std::string, std::uint32_t>;

// Keys for a build laid end to end, keyLength() bytes each, with their
// record numbers: one buffer for all keys instead of a string per key.
class KeyBuffer {
 public:
  explicit KeyBuffer(int keyLength) : keyLength_(keyLength) {}
  int keyLength() const { return keyLength_; }
  std::size_t size() const { return recnos_.size(); }
  void reserve(std::size_t n) {
    bytes_.reserve(n * static_cast<std::size_t>(keyLength_));
    recnos_.reserve(n);
  }
  // Error EG_ARG when the key is not keyLength() bytes.
  void add(std::string_view key, std::uint32_t recno);
  const unsigned char* key(std::size_t i) const { return bytes_.data() + i * static_cast<std::size_t>(keyLength_); }
  std::uint32_t recno(std::size_t i) const { return recnos_[i]; }

 private:
  int keyLength_;
  std::vector<unsigned char> bytes_;
  std::vector<std::uint32_t> recnos_;
};

// Entries of a build in (key, record number) order, pulled one at a time.
class SortedKeys {
 public:
  virtual ~SortedKeys() = default;
  virtual int keyLength() const = 0;
  // The next entry; false after the last. `key` stays valid until the next call.
  virtual bool next(const unsigned char*& key, std::uint32_t& recno) = 0;
};

class CdxTag {
 public:
  // Reads and checks the header at `headerOffset`; name and key type come
  // from the caller (the directory and the expression's type).
  CdxTag(Pager& pager, std::uint32_t headerOffset, std::string name, KeyType keyType, bool directory);
  // A new tag: header pages at the file's end and an empty root leaf.
  CdxTag(Pager& pager, TagInfo info, bool directory);

  const TagInfo& info() const { return info_; }
  std::uint32_t headerOffset() const { return header_; }
  std::uint64_t version() const { return version_; }
  int keyLength() const { return info_.keyLength; }
  // The key type decides the trailing filler; set it before reading keys
  // when the opener guessed wrong.
  void setKeyType(KeyType t);

  // Keys must be exactly keyLength() bytes (Error EG_ARG otherwise).
  bool insertKey(std::string_view key, std::uint32_t recno);  // false when present
  bool deleteKey(std::string_view key, std::uint32_t recno);  // false when absent
  // Replaces every key: sorts them and writes the pages bottom-up. The
  // buffer (and the sort's index) is released when the build returns.
  void build(KeyBuffer keys);
  void build(std::vector<KeyEntry> keys);
  // The same from entries already in order (a pair given twice is kept once).
  void build(SortedKeys& sorted);
  // Descents first try the previous one's way (see descend()); off only to
  // check that shortcut against the full search.
  void setDescentHints(bool on) { hints_ = on; }
  // Releases every page of the tree and the header (the tag is dead after).
  void release();
  // Its tree and header pages, for the pager's reserve, instead of release().
  std::vector<std::uint32_t> pagesToReuse();

  Pos first();
  Pos last();
  bool next(Pos& p);  // false (and p invalid) past the last entry
  bool prev(Pos& p);
  // First entry not less than (key[0..n), recno); invalid when none.
  // recno 0 finds the first key with the prefix, 0xFFFFFFFF the first after it.
  Pos lowerBound(std::string_view prefix, std::uint32_t recno);
  std::string keyAt(Pos p);
  void keyInto(Pos p, std::string& out);
  std::uint32_t recnoAt(Pos p);

  // Each level's sibling chain both ways against the pages its parents
  // list: links mutual, no loops, every page of the level on the chain.
  // One line (Spanish) per fault; empty when sound. Error when a page
  // cannot be read.
  std::vector<std::string> levelFaults();

  std::uint64_t keyCount();
  std::uint64_t rank(Pos p);     // entries before p
  Pos atRank(std::uint64_t r);   // invalid when r >= keyCount()

  void writeHeader();  // when changed since the last write
  // The header's state at a savepoint (Pager::mark), and back to it; the
  // version moves on, so positions held are stale after.
  void mark() { mark_ = {root_, counter_, headerDirty_}; }
  void backToMark() {
    root_ = mark_.root;
    counter_ = mark_.counter;
    headerDirty_ = mark_.headerDirty;
    ++version_;
    path_.clear();
  }
  bool headerDirty() const { return headerDirty_; }
  std::uint32_t root() const { return root_; }

 private:
  struct Step {
    std::uint32_t page;
    int index;
  };
  Node& node(std::uint32_t page) { return pager_.node(page, info_.keyLength, filler_); }
  Node& descend(const unsigned char* key, int n, std::uint32_t recno, std::vector<Step>& path);
  // Descends to where (key, recno) stands or would stand (path_); true when it is there.
  bool locate(std::string_view key, std::uint32_t recno);
  bool normalize(Pos& p);
  std::uint32_t edgeLeaf(bool rightmost);
  void fixHighs(const std::vector<Step>& path, std::size_t level);
  void split(std::vector<Step>& path, std::size_t level, bool appendEdge);
  std::vector<int> leafSplitPoints(const Node& n, bool appendEdge) const;
  void removeEmpty(std::vector<Step>& path, std::size_t level);
  void mergeRight(std::vector<Step>& path, std::size_t level);
  void collapseRoot();
  std::vector<std::uint32_t> collectPages();
  void buildTree(SortedKeys& sorted);  // onto the empty root, taking pages from the pager's reserve
  void link(Node& a, std::uint32_t b);
  void buildLeafDirectory();
  void checkKey(std::string_view key) const;

  Pager& pager_;
  TagInfo info_;
  bool directory_;
  unsigned char filler_ = ' ';
  std::uint32_t header_ = kNone;
  std::uint32_t root_ = kNone;
  std::uint32_t counter_ = 0;
  bool headerDirty_ = false;
  std::uint64_t version_ = 1;
  bool hints_ = true;
  struct {
    std::uint32_t root = kNone, counter = 0;
    bool headerDirty = false;
  } mark_;
  std::vector<Step> path_;  // the last descent's steps: the next one's guide, and no allocation per operation

  // Leaf pages in order with the count of entries before each; rebuilt
  // when the version changed.
  std::uint64_t dirVersion_ = 0;
  std::vector<std::uint32_t> leafPages_;
  std::vector<std::uint64_t> leafBefore_;
  std::unordered_map<std::uint32_t, std::size_t> leafIndex_;
  std::uint64_t total_ = 0;
};

}  // namespace dbf
