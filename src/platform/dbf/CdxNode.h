#pragma once
// One B-tree page of a .cdx file, decoded: its keys (full length), record
// numbers and, for interior pages, child offsets. decodeNode() checks every
// field against the page and the format (CdxFormat.h) and throws Error
// (EG_CORRUPTION) naming the page; encodeNode() writes it back. A node is
// owned by the page cache (Pager) of its file; keys live in one flat buffer.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dbf/CdxFormat.h"

namespace dbf {

struct Node {
  std::uint32_t page = kNone;
  bool leaf = true;
  bool root = false;
  std::uint32_t left = kNone;
  std::uint32_t right = kNone;
  int keyLen = 0;
  unsigned char filler = ' ';
  std::vector<unsigned char> keys;       // count() * keyLen bytes
  std::vector<std::uint32_t> recnos;
  std::vector<std::uint32_t> children;   // interior nodes only
  bool dirty = false;
  bool listed = false;        // in its pager's list of nodes touched since the last flush
  std::uint64_t lastUse = 0;  // stamp of the process-wide cache clock
  std::size_t charged = 0;    // bytes counted against the cache budget
  std::uint64_t markGen = 0;  // the pager's mark it was last secured for (Pager::mark)
  // Leaf size bookkeeping kept up by insert/erase so that a leaf's fit is
  // known without re-measuring every key: stored key bytes (-1: unknown)
  // and an upper bound of the record numbers.
  mutable int stored = -1;
  mutable std::uint32_t maxRec = 0;

  int count() const { return static_cast<int>(recnos.size()); }
  const unsigned char* key(int i) const { return keys.data() + static_cast<std::size_t>(i) * keyLen; }
  unsigned char* key(int i) { return keys.data() + static_cast<std::size_t>(i) * keyLen; }
  void insert(int i, const unsigned char* k, std::uint32_t recno, std::uint32_t child = 0);
  void erase(int i);
  void set(int i, const unsigned char* k, std::uint32_t recno);
  void append(const unsigned char* k, std::uint32_t recno);  // leaves; no bookkeeping
  // Key bytes entry i keeps in a leaf page (after dup and trail compression).
  int storedBytes(int i) const;
  // Moves entries [from, count) to the end of `to` (which must be empty or precede them).
  void moveTail(int from, Node& to);
};

// Bytes per leaf entry for this key length and greatest record number.
int leafEntryBytes(int keyLen, std::uint32_t maxRecno);
// Bytes a leaf with these entries needs in its 488-byte area; the range
// form measures entries [from, to) as if they stood alone in a page.
int leafUsedBytes(const Node& n);
int leafRangeBytes(const Node& n, int from, int to);
bool leafFits(const Node& n);
// Most entries an interior page holds for this key length.
inline int interiorCapacity(int keyLen) { return kInteriorArea / (keyLen + 8); }

// REQUIRES: page is kPageSize bytes. Throws Error(EG_CORRUPTION) on damage.
void decodeNode(const unsigned char* page, Node& out, const std::string& fileName);
// REQUIRES: the node fits (leafFits / interiorCapacity).
void encodeNode(const Node& n, unsigned char* page);

}  // namespace dbf
