#include "platform/dbf/CdxTag.h"

#include <algorithm>
#include <cstring>

#include "platform/runtime/Error.h"

namespace cdx {

namespace {

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// entry i of n < (key[0..len), recno)
bool entryLess(const Node& n, int i, const unsigned char* key, int len, std::uint32_t recno) {
  const int c = std::memcmp(n.key(i), key, static_cast<std::size_t>(len));
  if (c) return c < 0;
  return n.recnos[static_cast<std::size_t>(i)] < recno;
}

int lowerIndex(const Node& n, const unsigned char* key, int len, std::uint32_t recno) {
  int lo = 0, hi = n.count();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (entryLess(n, mid, key, len, recno))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

int comparePairs(const Node& a, int i, const Node& b, int j) {
  const int c = std::memcmp(a.key(i), b.key(j), static_cast<std::size_t>(a.keyLen));
  if (c) return c;
  const std::uint32_t ra = a.recnos[static_cast<std::size_t>(i)], rb = b.recnos[static_cast<std::size_t>(j)];
  return ra < rb ? -1 : ra > rb ? 1 : 0;
}

// One key of a build in sort order: its place in the KeyBuffer.
struct SortItem {
  std::uint64_t head;  // 8 key bytes, big-endian: compares like memcmp
  std::uint32_t index;
  std::uint32_t recno;
};

// Sorts items [first, last), whose keys agree on their first `offset` bytes,
// by the 8 key bytes from `offset` on (then the record number), and each
// run that agrees on those again from offset + 8: every comparison is of
// two integers held in the items.
void sortFrom(const KeyBuffer& keys, SortItem* first, SortItem* last, std::size_t offset) {
  const std::size_t klen = static_cast<std::size_t>(keys.keyLength());
  const std::size_t n = std::min<std::size_t>(8, klen - offset);
  for (SortItem* it = first; it != last; ++it) {
    const unsigned char* k = keys.key(it->index) + offset;
    std::uint64_t head = 0;
    for (std::size_t b = 0; b < 8; ++b) head = head << 8 | (b < n ? k[b] : 0);
    it->head = head;
  }
  std::sort(first, last, [](const SortItem& a, const SortItem& b) {
    return a.head != b.head ? a.head < b.head : a.recno < b.recno;
  });
  if (offset + n >= klen) return;
  for (SortItem* run = first; run != last;) {
    SortItem* end = run + 1;
    while (end != last && end->head == run->head) ++end;
    if (end - run > 1) sortFrom(keys, run, end, offset + n);
    run = end;
  }
}

// The buffer's entries in (key, record number) order, the buffer untouched:
// 16 bytes a key besides the keys themselves.
std::vector<SortItem> sortedOrder(const KeyBuffer& keys) {
  const std::size_t klen = static_cast<std::size_t>(keys.keyLength());
  std::vector<SortItem> order(keys.size());
  bool sorted = true;
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = {0, static_cast<std::uint32_t>(i), keys.recno(i)};
    if (sorted && i > 0) {
      const int c = std::memcmp(keys.key(i - 1), keys.key(i), klen);
      sorted = c < 0 || (c == 0 && keys.recno(i - 1) <= keys.recno(i));
    }
  }
  // Keys that come in order (a table indexed in record order) need no sort.
  if (!sorted) sortFrom(keys, order.data(), order.data() + order.size(), 0);
  return order;
}

}  // namespace

CdxTag::CdxTag(Pager& pager, std::uint32_t headerOffset, std::string name, KeyType keyType, bool directory)
    : pager_(pager), directory_(directory), header_(headerOffset) {
  if (headerOffset % kPageSize != 0 || static_cast<std::uint64_t>(headerOffset) + 2 * kPageSize > pager.fileSize())
    pager.damaged(headerOffset, "tag header outside the file");
  unsigned char h[2 * kPageSize];
  pager.readRaw(headerOffset, h, sizeof h);
  info_.name = std::move(name);
  info_.keyType = keyType;
  filler_ = fillerFor(keyType);
  root_ = getLe32(h + kHdrRoot);
  counter_ = getBe32(h + kHdrCounter);
  info_.keyLength = getLe16(h + kHdrKeyLen);
  if (info_.keyLength < 1 || info_.keyLength > kMaxKeyLength)
    pager.damaged(headerOffset, "key length " + std::to_string(info_.keyLength) + " out of range");
  const int options = h[kHdrOptions];
  info_.unique = (options & kOptUnique) != 0;
  info_.descending = getLe16(h + kHdrDescending) != 0;
  if (directory) pager.setFreeHead(getLe32(h + kHdrFree));
  readExpressions(h, options);
  pager.checkPage(root_, "root pointer");
}

void CdxTag::readExpressions(const unsigned char* h, int options) {
  const char* pool = reinterpret_cast<const char*>(h + kHdrExprPool);
  auto textAt = [&](std::size_t at, const char* what) {
    if (at >= kExprPoolSize) pager_.damaged(header_, std::string(what) + " expression outside the pool");
    const std::size_t n = strnlen(pool + at, kExprPoolSize - at);
    if (at + n == kExprPoolSize) pager_.damaged(header_, std::string(what) + " expression not terminated");
    return std::string(pool + at, n);
  };
  const std::size_t keyPos = getLe16(h + kHdrKeyPos);
  info_.keyExpr = textAt(keyPos, "key");
  if (!(options & kOptFor)) return;
  // The for expression stands where 504 points; our older files held there
  // the total of both lengths instead (504 = 510 + 506), and some writers
  // leave 504 zero: then it follows the key expression's NUL.
  const std::size_t forPos = getLe16(h + kHdrForPos);
  const std::size_t afterKey = keyPos + info_.keyExpr.size() + 1;
  const bool oldTotal = forPos == static_cast<std::size_t>(getLe16(h + kHdrKeyExprLen)) + getLe16(h + kHdrForLen);
  info_.forExpr = textAt(forPos == keyPos || oldTotal ? afterKey : forPos, "for");
}

CdxTag::CdxTag(Pager& pager, TagInfo info, bool directory)
    : pager_(pager), info_(std::move(info)), directory_(directory) {
  pager.requireWritable();
  if (info_.keyLength < 1 || info_.keyLength > kMaxKeyLength)
    throw Error(EG_ARG, "CDX", "Key length " + std::to_string(info_.keyLength) + " out of range 1..240",
                pager.fileName());
  if (info_.keyExpr.size() + info_.forExpr.size() + 2 > kExprPoolSize)
    throw Error(EG_ARG, "CDX", "Index expressions too long", pager.fileName());
  filler_ = directory ? ' ' : fillerFor(info_.keyType);
  header_ = directory ? 0 : pager.newHeaderPages();
  Node& r = pager.newNode(info_.keyLength, filler_, true);
  r.root = true;
  root_ = r.page;
  headerDirty_ = true;
  writeHeader();
}

void CdxTag::setKeyType(KeyType t) {
  if (directory_ || t == info_.keyType) return;
  pager_.flush();
  pager_.dropCache();
  info_.keyType = t;
  filler_ = fillerFor(t);
  ++version_;
}

void CdxTag::writeHeader() {
  if (!headerDirty_ && !directory_) return;
  if (pager_.readOnly()) return;
  unsigned char h[2 * kPageSize] = {};
  putLe32(h + kHdrRoot, root_);
  putLe32(h + kHdrFree, directory_ ? pager_.freeHead() : kNone);
  putBe32(h + kHdrCounter, ++counter_);
  putLe16(h + kHdrKeyLen, static_cast<std::uint32_t>(info_.keyLength));
  std::uint8_t opt = kOptCompact | kOptCompound;
  if (directory_) opt |= kOptStructure;
  if (info_.unique) opt |= kOptUnique;
  if (!info_.forExpr.empty()) opt |= kOptFor;
  h[kHdrOptions] = opt;
  h[kHdrSignature] = 1;
  putLe16(h + kHdrDescending, info_.descending ? 1 : 0);
  // Both lengths count the NUL; the for expression starts right after the key's.
  const std::size_t kl = info_.keyExpr.size() + 1, fl = info_.forExpr.size() + 1;
  putLe16(h + kHdrForPos, static_cast<std::uint32_t>(kl));
  putLe16(h + kHdrForLen, static_cast<std::uint32_t>(fl));
  putLe16(h + kHdrKeyPos, 0);
  putLe16(h + kHdrKeyExprLen, static_cast<std::uint32_t>(kl));
  std::memcpy(h + kHdrExprPool, info_.keyExpr.data(), info_.keyExpr.size());
  std::memcpy(h + kHdrExprPool + kl, info_.forExpr.data(), info_.forExpr.size());
  pager_.writeRaw(header_, h, sizeof h);
  headerDirty_ = false;
}

void CdxTag::checkKey(std::string_view key) const {
  if (key.size() != static_cast<std::size_t>(info_.keyLength))
    throw Error(EG_ARG, "CDX",
                "Key of " + std::to_string(key.size()) + " bytes for tag " + info_.name + " of key length " +
                    std::to_string(info_.keyLength),
                pager_.fileName());
}

Node& CdxTag::descend(const unsigned char* key, int n, std::uint32_t recno, std::vector<Step>& path) {
  // `path` comes in holding the previous descent. Its step at each level is
  // tried first (in a leaf the place after it) and taken only when the
  // neighbouring entries bracket the pair, which is where the search would
  // go: keys added in order (a growing number or date) skip the search.
  const std::size_t hinted = hints_ ? path.size() : 0;
  bool guessing = true;
  std::uint32_t page = root_;
  for (std::size_t depth = 0;; ++depth) {
    if (depth >= static_cast<std::size_t>(kMaxDepth))
      pager_.damaged(page, "tree deeper than " + std::to_string(kMaxDepth) + " levels");
    Node& nd = node(page);
    const int c = nd.count();
    // In a leaf the place is in [0, c]; an interior step names a child in [0, c).
    const int top = nd.leaf ? c : c - 1;
    int i = -1;
    if (guessing && depth < hinted && path[depth].page == page) {
      const int g = path[depth].index + (nd.leaf ? 1 : 0);
      if (g >= 0 && g <= top && (g == 0 || entryLess(nd, g - 1, key, n, recno)) &&
          (g == top || !entryLess(nd, g, key, n, recno)))
        i = g;
    }
    if (i < 0) {
      guessing = false;  // a new way down: the rest of the old path is no guide
      i = std::min(lowerIndex(nd, key, n, recno), top);
    }
    if (depth < path.size())
      path[depth] = {page, i};
    else
      path.push_back({page, i});
    if (nd.leaf) {
      path.resize(depth + 1);
      return nd;
    }
    page = nd.children[static_cast<std::size_t>(i)];
  }
}

bool CdxTag::normalize(Pos& p) {
  // Steps right over the end of a leaf and over empty leaves.
  std::uint64_t guard = pager_.pageCount() + 1;
  while (p.valid()) {
    Node& n = node(p.page);
    if (!n.leaf) pager_.damaged(p.page, "leaf chain reaches an interior node");
    if (p.index < n.count()) return true;
    if (--guard == 0) pager_.damaged(p.page, "leaf chain loops");
    const std::uint32_t from = p.page;
    p.page = n.right;
    p.index = 0;
    if (p.valid()) {
      Node& r = node(p.page);
      if (!r.leaf || r.left != from) pager_.damaged(p.page, "sibling links broken");
      if (n.count() > 0 && r.count() > 0 && comparePairs(n, n.count() - 1, r, 0) >= 0)
        pager_.damaged(p.page, "keys out of order across leaves");
    }
  }
  return false;
}

std::uint32_t CdxTag::edgeLeaf(bool rightmost) {
  std::uint32_t page = root_;
  for (int depth = 0;; ++depth) {
    if (depth >= kMaxDepth) pager_.damaged(page, "tree deeper than " + std::to_string(kMaxDepth) + " levels");
    Node& n = node(page);
    if (n.leaf) return page;
    page = rightmost ? n.children.back() : n.children.front();
  }
}

Pos CdxTag::first() {
  pager_.trim();
  Pos p{edgeLeaf(false), 0};
  normalize(p);
  return p;
}

Pos CdxTag::last() {
  pager_.trim();
  Pos p{edgeLeaf(true), 0};
  p.index = node(p.page).count() - 1;
  if (p.index >= 0) return p;
  p.index = 0;
  if (!prev(p)) return Pos{};
  return p;
}

bool CdxTag::next(Pos& p) {
  if (!p.valid()) return false;
  pager_.trim();
  ++p.index;
  return normalize(p);
}

bool CdxTag::prev(Pos& p) {
  if (!p.valid()) return false;
  pager_.trim();
  if (p.index > 0) {
    --p.index;
    return true;
  }
  std::uint64_t guard = pager_.pageCount() + 1;
  for (;;) {
    Node& n = node(p.page);
    const std::uint32_t from = p.page;
    p.page = n.left;
    if (!p.valid()) return false;
    if (--guard == 0) pager_.damaged(from, "leaf chain loops");
    Node& l = node(p.page);
    if (!l.leaf || l.right != from) pager_.damaged(p.page, "sibling links broken");
    if (l.count() > 0) {
      if (n.count() > 0 && comparePairs(l, l.count() - 1, n, 0) >= 0)
        pager_.damaged(p.page, "keys out of order across leaves");
      p.index = l.count() - 1;
      return true;
    }
  }
}

Pos CdxTag::lowerBound(std::string_view prefix, std::uint32_t recno) {
  pager_.trim();
  const int n = static_cast<int>(std::min(prefix.size(), static_cast<std::size_t>(info_.keyLength)));
  descend(bytes(prefix), n, recno, path_);
  Pos p{path_.back().page, path_.back().index};
  normalize(p);
  return p;
}

std::string CdxTag::keyAt(Pos p) {
  Node& n = node(p.page);
  return std::string(reinterpret_cast<const char*>(n.key(p.index)), static_cast<std::size_t>(info_.keyLength));
}

void CdxTag::keyInto(Pos p, std::string& out) {
  Node& n = node(p.page);
  out.assign(reinterpret_cast<const char*>(n.key(p.index)), static_cast<std::size_t>(info_.keyLength));
}

std::uint32_t CdxTag::recnoAt(Pos p) { return node(p.page).recnos[static_cast<std::size_t>(p.index)]; }

void CdxTag::link(Node& a, std::uint32_t b) {
  a.right = b;
  a.dirty = true;
  if (b != kNone) {
    Node& nb = node(b);
    nb.left = a.page;
    nb.dirty = true;
  }
}

void CdxTag::fixHighs(const std::vector<Step>& path, std::size_t level) {
  for (std::size_t l = level; l > 0; --l) {
    Node& n = node(path[l].page);
    if (n.count() == 0) return;
    Node& parent = node(path[l - 1].page);
    const int pi = path[l - 1].index;
    const int last = n.count() - 1;
    if (comparePairs(parent, pi, n, last) == 0) return;
    parent.set(pi, n.key(last), n.recnos[static_cast<std::size_t>(last)]);
    if (pi != parent.count() - 1) return;
  }
}

std::vector<int> CdxTag::leafSplitPoints(const Node& n, bool appendEdge) const {
  const int c = n.count();
  if (appendEdge && leafRangeBytes(n, 0, c - 1) <= kLeafArea) return {c - 1};
  const int mid = c / 2;
  for (int d = 0; d < c; ++d) {
    for (int m : {mid - d, mid + d}) {
      if (m <= 0 || m >= c) continue;
      if (leafRangeBytes(n, 0, m) <= kLeafArea && leafRangeBytes(n, m, c) <= kLeafArea) return {m};
    }
  }
  // Very long keys: as many pages as needed, filled from the left.
  std::vector<int> points;
  int start = 0;
  for (int i = 1; i < c; ++i) {
    if (leafRangeBytes(n, start, i + 1) > kLeafArea) {
      points.push_back(i);
      start = i;
    }
  }
  return points;
}

void CdxTag::split(std::vector<Step>& path, std::size_t level, bool appendEdge) {
  Node* n = &node(path[level].page);
  std::vector<int> points;
  if (n->leaf) {
    points = leafSplitPoints(*n, appendEdge);
  } else {
    const int c = n->count();
    points = {appendEdge && n->right == kNone ? c - 1 : c / 2};
  }
  // New nodes take the tails, last part first.
  std::vector<Node*> parts(points.size());
  for (std::size_t j = points.size(); j-- > 0;) {
    Node& nn = pager_.newNode(info_.keyLength, filler_, n->leaf);
    n = &node(path[level].page);
    n->moveTail(points[j], nn);
    parts[j] = &nn;
  }
  const std::uint32_t oldRight = n->right;
  Node* prevNode = n;
  for (Node* p : parts) {
    p->left = prevNode->page;
    prevNode->right = p->page;
    prevNode = p;
  }
  link(*prevNode, oldRight);
  n->dirty = true;
  // A parent entry is its child's greatest pair.
  auto addHigh = [](Node& dst, int at, const Node& src) {
    const int i = src.count() - 1;
    dst.insert(at, src.key(i), src.recnos[static_cast<std::size_t>(i)], src.page);
  };
  if (level == 0) {
    n->root = false;
    Node& r = pager_.newNode(info_.keyLength, filler_, false);
    r.root = true;
    addHigh(r, 0, *n);
    for (Node* p : parts) addHigh(r, r.count(), *p);
    root_ = r.page;
    headerDirty_ = true;
    return;
  }
  Node& parent = node(path[level - 1].page);
  const int pi = path[level - 1].index;
  parent.erase(pi);
  addHigh(parent, pi, *n);
  int at = pi + 1;
  for (Node* p : parts) addHigh(parent, at++, *p);
  if (parent.count() > interiorCapacity(info_.keyLength)) split(path, level - 1, appendEdge);
}

bool CdxTag::locate(std::string_view key, std::uint32_t recno) {
  pager_.requireWritable();
  checkKey(key);
  pager_.trim();
  Node& leaf = descend(bytes(key), info_.keyLength, recno, path_);
  const int idx = path_.back().index;
  return idx < leaf.count() && std::memcmp(leaf.key(idx), key.data(), key.size()) == 0 &&
         leaf.recnos[static_cast<std::size_t>(idx)] == recno;
}

bool CdxTag::insertKey(std::string_view key, std::uint32_t recno) {
  if (locate(key, recno)) return false;
  std::vector<Step>& path = path_;
  Node& leaf = node(path.back().page);
  const int idx = path.back().index;
  leaf.insert(idx, bytes(key), recno);
  ++version_;
  const bool isLast = idx == leaf.count() - 1;
  if (isLast) fixHighs(path, path.size() - 1);
  if (!leafFits(leaf)) split(path, path.size() - 1, isLast && leaf.right == kNone);
  return true;
}

void CdxTag::collapseRoot() {
  for (;;) {
    Node& r = node(root_);
    if (r.leaf) return;
    if (r.count() == 0) {  // every child went away
      r.leaf = true;
      r.children.clear();
      r.dirty = true;
      return;
    }
    if (r.count() > 1) return;
    const std::uint32_t child = r.children[0];
    const std::uint32_t old = root_;
    if (child == old) pager_.damaged(old, "node is its own child");
    Node& c = node(child);
    c.root = true;
    c.left = c.right = kNone;
    c.dirty = true;
    root_ = child;
    headerDirty_ = true;
    pager_.freePage(old);
  }
}

void CdxTag::removeEmpty(std::vector<Step>& path, std::size_t level) {
  for (std::size_t l = level; l > 0; --l) {
    Node& n = node(path[l].page);
    if (n.count() > 0) {
      fixHighs(path, l);
      return;
    }
    if (n.left != kNone) {
      Node& a = node(n.left);
      a.right = n.right;
      a.dirty = true;
    }
    if (n.right != kNone) {
      Node& b = node(n.right);
      b.left = n.left;
      b.dirty = true;
    }
    const std::uint32_t page = n.page;
    Node& parent = node(path[l - 1].page);
    parent.erase(path[l - 1].index);
    pager_.freePage(page);
    if (parent.count() > 0 && path[l - 1].index == parent.count()) {
      fixHighs(path, l - 1);
      return;
    }
    if (parent.count() > 0) return;
  }
}

void CdxTag::mergeRight(std::vector<Step>& path, std::size_t level) {
  // Joins a thin leaf with its right neighbour under the same parent when
  // both fit in one page, so that deletions do not leave a sparse tree.
  if (level == 0) return;
  Node& n = node(path[level].page);
  if (!n.leaf || leafUsedBytes(n) > kLeafArea / 4) return;
  Node& parent = node(path[level - 1].page);
  const int pi = path[level - 1].index;
  if (pi + 1 >= parent.count()) return;
  const std::uint32_t rightPage = parent.children[static_cast<std::size_t>(pi + 1)];
  if (rightPage != n.right) return;
  Node& r = node(rightPage);
  Node joined = n;
  joined.stored = -1;
  joined.keys.insert(joined.keys.end(), r.keys.begin(), r.keys.end());
  joined.recnos.insert(joined.recnos.end(), r.recnos.begin(), r.recnos.end());
  if (!leafFits(joined)) return;
  r.moveTail(0, n);
  link(n, r.right);
  const int last = n.count() - 1;
  parent.set(pi, n.key(last), n.recnos[static_cast<std::size_t>(last)]);
  parent.erase(pi + 1);
  pager_.freePage(rightPage);
}

bool CdxTag::deleteKey(std::string_view key, std::uint32_t recno) {
  if (!locate(key, recno)) return false;
  std::vector<Step>& path = path_;
  Node& leaf = node(path.back().page);
  const int idx = path.back().index;
  leaf.erase(idx);
  ++version_;
  const std::size_t level = path.size() - 1;
  if (leaf.count() == 0) {
    removeEmpty(path, level);
  } else {
    if (idx == leaf.count()) fixHighs(path, level);
    mergeRight(path, level);
  }
  collapseRoot();
  return true;
}

void KeyBuffer::add(std::string_view key, std::uint32_t recno) {
  if (key.size() != static_cast<std::size_t>(keyLength_))
    throw Error(EG_ARG, "CDX",
                "Key of " + std::to_string(key.size()) + " bytes for a key length of " + std::to_string(keyLength_));
  bytes_.insert(bytes_.end(), key.begin(), key.end());
  recnos_.push_back(recno);
}

void CdxTag::build(std::vector<KeyEntry> keys) {
  pager_.requireWritable();
  for (const KeyEntry& k : keys) checkKey(k.first);
  KeyBuffer flat(info_.keyLength);
  flat.reserve(keys.size());
  for (const KeyEntry& k : keys) flat.add(k.first, k.second);
  std::vector<KeyEntry>().swap(keys);
  build(std::move(flat));
}

void CdxTag::build(KeyBuffer keys) {
  pager_.requireWritable();
  if (keys.keyLength() != info_.keyLength)
    throw Error(EG_ARG, "CDX",
                "Keys of " + std::to_string(keys.keyLength()) + " bytes for tag " + info_.name + " of key length " +
                    std::to_string(info_.keyLength),
                pager_.fileName());
  const int kl = info_.keyLength;
  const std::size_t klen = static_cast<std::size_t>(kl);
  std::vector<SortItem> order = sortedOrder(keys);
  // Drop the old tree, keep the header.
  {
    Node& r = node(root_);
    if (!r.leaf || r.count() > 0) {
      for (std::uint32_t pg : collectPages()) pager_.freePage(pg);
      Node& nr = pager_.newNode(info_.keyLength, filler_, true);
      nr.root = true;
      root_ = nr.page;
    }
  }
  ++version_;
  headerDirty_ = true;
  if (order.empty()) return;
  struct High {
    std::uint32_t page;
    std::string key;
    std::uint32_t recno;
  };
  std::vector<High> highs;
  // Leaves, filled to the brim from the left. The first reuses the root page.
  Node* cur = &node(root_);
  cur->root = false;
  int stored = 0;
  std::uint32_t maxRec = 0;
  int prevTrail = 0;
  auto close = [&](Node& n) {
    n.stored = stored;  // measured while filling: spares a second pass at write time
    n.maxRec = maxRec;
    const int last = n.count() - 1;
    highs.push_back({n.page, std::string(reinterpret_cast<const char*>(n.key(last)), static_cast<std::size_t>(kl)),
                     n.recnos[static_cast<std::size_t>(last)]});
  };
  for (std::size_t i = 0; i < order.size(); ++i) {
    const unsigned char* k = keys.key(order[i].index);
    const std::uint32_t recno = keys.recno(order[i].index);
    if (i > 0 && recno == order[i - 1].recno && std::memcmp(k, keys.key(order[i - 1].index), klen) == 0)
      continue;  // the same pair twice
    int trail = 0;
    while (trail < kl && k[kl - 1 - trail] == filler_) ++trail;
    int dup = 0;
    if (cur->count() > 0) {
      const unsigned char* pk = cur->key(cur->count() - 1);
      while (dup < kl && pk[dup] == k[dup]) ++dup;
      dup = std::min({dup, kl - trail, kl - prevTrail});
    }
    const std::uint32_t m = std::max(maxRec, recno);
    const int need = stored + kl - dup - trail + (cur->count() + 1) * leafEntryBytes(kl, m);
    if (cur->count() > 0 && need > kLeafArea) {
      Node& nn = pager_.newNode(kl, filler_, true);
      cur->right = nn.page;
      nn.left = cur->page;
      close(*cur);
      cur = &nn;
      pager_.trim();  // the newest node stays; finished leaves may go to disk
      stored = kl - trail;
      maxRec = recno;
      dup = 0;
    } else {
      stored += kl - dup - trail;
      maxRec = m;
    }
    prevTrail = trail;
    cur->append(k, recno);
  }
  close(*cur);
  // Interior levels until one node remains.
  const int cap = interiorCapacity(kl);
  while (highs.size() > 1) {
    std::vector<High> up;
    Node* prevNode = nullptr;
    for (std::size_t i = 0; i < highs.size(); i += static_cast<std::size_t>(cap)) {
      Node& nn = pager_.newNode(kl, filler_, false);
      if (prevNode) {
        prevNode = &node(prevNode->page);
        prevNode->right = nn.page;
        nn.left = prevNode->page;
        prevNode->dirty = true;
      }
      const std::size_t end = std::min(highs.size(), i + static_cast<std::size_t>(cap));
      for (std::size_t j = i; j < end; ++j) nn.insert(nn.count(), bytes(highs[j].key), highs[j].recno, highs[j].page);
      up.push_back({nn.page, highs[end - 1].key, highs[end - 1].recno});
      prevNode = &nn;
    }
    highs.swap(up);
  }
  Node& r = node(highs[0].page);
  r.root = true;
  r.dirty = true;
  root_ = r.page;
  pager_.flush();
}

std::vector<std::uint32_t> CdxTag::collectPages() {
  std::vector<std::uint32_t> level{root_};
  std::vector<std::uint32_t> all;
  std::uint64_t guard = pager_.pageCount();
  while (!level.empty()) {
    std::vector<std::uint32_t> nextLevel;
    for (std::uint32_t pg : level) {
      if (guard-- == 0) pager_.damaged(pg, "tree has more pages than the file");
      Node& nd = node(pg);
      all.push_back(pg);
      if (!nd.leaf) nextLevel.insert(nextLevel.end(), nd.children.begin(), nd.children.end());
    }
    level.swap(nextLevel);
  }
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

void CdxTag::release() {
  pager_.requireWritable();
  for (std::uint32_t pg : collectPages()) pager_.freePage(pg);
  pager_.freePage(header_ + kPageSize);
  pager_.freePage(header_);
  ++version_;
}

void CdxTag::buildLeafDirectory() {
  if (dirVersion_ == version_) return;
  pager_.trim();
  leafPages_.clear();
  leafBefore_.clear();
  leafIndex_.clear();
  total_ = 0;
  std::uint32_t page = edgeLeaf(false);
  std::uint32_t prevPage = kNone;
  std::uint64_t guard = pager_.pageCount() + 1;
  while (page != kNone) {
    if (guard-- == 0) pager_.damaged(page, "leaf chain loops");
    const Pager::Header h = pager_.header(page, info_.keyLength);
    if (!h.leaf) pager_.damaged(page, "leaf chain reaches an interior node");
    if (h.left != prevPage) pager_.damaged(page, "sibling links broken");
    if (!leafIndex_.emplace(page, leafPages_.size()).second) pager_.damaged(page, "leaf chain loops");
    leafPages_.push_back(page);
    leafBefore_.push_back(total_);
    total_ += static_cast<std::uint64_t>(h.count);
    prevPage = page;
    page = h.right;
  }
  dirVersion_ = version_;
}

std::uint64_t CdxTag::keyCount() {
  buildLeafDirectory();
  return total_;
}

std::uint64_t CdxTag::rank(Pos p) {
  buildLeafDirectory();
  if (!p.valid()) return total_;
  auto it = leafIndex_.find(p.page);
  if (it == leafIndex_.end()) pager_.damaged(p.page, "leaf not reachable from the first leaf");
  return leafBefore_[it->second] + static_cast<std::uint64_t>(p.index);
}

Pos CdxTag::atRank(std::uint64_t r) {
  buildLeafDirectory();
  if (r >= total_) return Pos{};
  auto it = std::upper_bound(leafBefore_.begin(), leafBefore_.end(), r);
  std::size_t i = static_cast<std::size_t>(it - leafBefore_.begin()) - 1;
  // Skip empty leaves that share the same starting count.
  Pos p{leafPages_[i], static_cast<int>(r - leafBefore_[i])};
  normalize(p);
  return p;
}

}  // namespace cdx
