// The tree of a tag: descents, walks along the leaves, counts and ranks,
// and the edits of single keys (insert, delete, splits, merges). The bulk
// build is in CdxTagBuild.cpp, the header pages in CdxTagHeader.cpp.
#include "platform/dbf/CdxTag.h"

#include <algorithm>
#include <cstring>

#include "platform/runtime/Error.h"

namespace dbf {
namespace {

// Keeps the (key, record number) pairs of one index order in a B-tree whose leaves are chained
// both ways. Searches and edits go down through descend(), which leaves the way it took in path_;
// edits then use those steps to mend the parents from the leaf upwards. Each public walk, search
// or edit calls trim() once its arguments pass, and node references taken afterwards hold until
// the next trim(). Edits raise version_, which makes the leaf directory behind keyCount(), rank()
// and atRank() stale, so it is rebuilt on next use.
const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// entry i of n < (key[0..len), recno)
bool entryLess(const Node& n, int i, const unsigned char* key, int len, std::uint32_t recno) {
  // Only the first len bytes are compared, so a shorter prefix ties with every key that starts
  // with it and the record number decides. With recno 0 no tied entry counts as less, which puts a
  // search on the first match.
  const int c = std::memcmp(n.key(i), key, static_cast<std::size_t>(len));
  if (c) return c < 0;
  return n.recnos[static_cast<std::size_t>(i)] < recno;
}

// Binary search over [lo, hi) for the first entry not less than the pair; gives count() when all
// are less. With one key under records 3, 7 and 9, looking for 7 gives 1 and looking for 8 gives
// 2.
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
  // Compared with < because the difference of two unsigned record numbers would wrap instead of
  // going negative.
  const std::uint32_t ra = a.recnos[static_cast<std::size_t>(i)], rb = b.recnos[static_cast<std::size_t>(j)];
  return ra < rb ? -1 : ra > rb ? 1 : 0;
}

}  // namespace

// descend() compares keyLength bytes without looking at the size of the string, so edits must pass
// through here first.
void CdxTag::checkKey(std::string_view key) const {
  if (key.size() != static_cast<std::size_t>(info_.keyLength))
    throw Error(EG_ARG, "CDX",
                "Clave de " + std::to_string(key.size()) + " bytes para el orden " + info_.name + " de longitud " +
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
    // Child pointers that form a loop would otherwise keep the descent going for ever.
    if (depth >= static_cast<std::size_t>(kMaxDepth))
      pager_.damaged(page, "árbol de más de " + std::to_string(kMaxDepth) + " niveles");
    Node& nd = node(page);
    const int c = nd.count();
    // In a leaf the place is in [0, c]; an interior step names a child in [0, c).
    const int top = nd.leaf ? c : c - 1;
    int i = -1;
    if (guessing && depth < hinted && path[depth].page == page) {
      // After an insert at place 4 of a leaf, the next greater key tries place 5: entry 4 is less
      // and nothing follows, so it is taken unsearched. An outdated path does no harm, since the
      // page must match, g must be in range and both neighbours must agree.
      const int g = path[depth].index + (nd.leaf ? 1 : 0);
      if (g >= 0 && g <= top && (g == 0 || entryLess(nd, g - 1, key, n, recno)) &&
          (g == top || !entryLess(nd, g, key, n, recno)))
        i = g;
    }
    if (i < 0) {
      guessing = false;  // a new way down: the rest of the old path is no guide
      // In an interior node lowerIndex() finds the first child whose greatest pair is not less
      // than the one sought. A pair beyond all of them gives c and is held to the last child,
      // where an insert will then raise that child's entry.
      i = std::min(lowerIndex(nd, key, n, recno), top);
    }
    if (depth < path.size())
      path[depth] = {page, i};
    else
      path.push_back({page, i});
    if (nd.leaf) {
      // Drops steps left over from a time when the tree was deeper, so that path.back() is the
      // leaf.
      path.resize(depth + 1);
      return nd;
    }
    page = nd.children[static_cast<std::size_t>(i)];
  }
}

// Turns a place that may be one past a leaf's end into a real entry, or returns false with p
// invalid at the end of the chain. Each link followed is checked both ways.
bool CdxTag::normalize(Pos& p) {
  // Steps right over the end of a leaf and over empty leaves.
  std::uint64_t guard = pager_.pageCount() + 1;
  while (p.valid()) {
    Node& n = node(p.page);
    if (!n.leaf) pager_.damaged(p.page, "la cadena de hojas llega a un nodo interior");
    if (p.index < n.count()) return true;
    // A chain cannot hold more leaves than the file has pages, so running out of steps means it
    // loops.
    if (--guard == 0) pager_.damaged(p.page, "la cadena de hojas forma un ciclo");
    const std::uint32_t from = p.page;
    p.page = n.right;
    p.index = 0;
    if (p.valid()) {
      Node& r = node(p.page);
      if (!r.leaf || r.left != from) pager_.damaged(p.page, "enlaces entre hermanos rotos");
      // An equal pair is damage too: the same key may repeat, but only with growing record
      // numbers.
      if (n.count() > 0 && r.count() > 0 && comparePairs(n, n.count() - 1, r, 0) >= 0)
        pager_.damaged(p.page, "claves desordenadas entre hojas");
    }
  }
  return false;
}

std::uint32_t CdxTag::edgeLeaf(bool rightmost) {
  std::uint32_t page = root_;
  for (int depth = 0;; ++depth) {
    if (depth >= kMaxDepth) pager_.damaged(page, "árbol de más de " + std::to_string(kMaxDepth) + " niveles");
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
  // An empty last leaf gives -1 here; the index is then set to 0 so that prev() moves on to the
  // leaves on its left.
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

// Mirror of next(): passes over empty leaves to the last entry of the nearest filled one. Before
// the first entry it returns false and leaves p invalid.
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
    if (--guard == 0) pager_.damaged(from, "la cadena de hojas forma un ciclo");
    Node& l = node(p.page);
    if (!l.leaf || l.right != from) pager_.damaged(p.page, "enlaces entre hermanos rotos");
    if (l.count() > 0) {
      if (n.count() > 0 && comparePairs(l, l.count() - 1, n, 0) >= 0)
        pager_.damaged(p.page, "claves desordenadas entre hojas");
      p.index = l.count() - 1;
      return true;
    }
  }
}

Pos CdxTag::lowerBound(std::string_view prefix, std::uint32_t recno) {
  pager_.trim();
  // A prefix longer than the key is cut to the key's length, so the comparison stays inside the
  // stored keys.
  const int n = static_cast<int>(std::min(prefix.size(), static_cast<std::size_t>(info_.keyLength)));
  descend(bytes(prefix), n, recno, path_);
  // The descent may stop one past the last entry of its leaf; normalize() then moves to the first
  // entry of the next filled leaf.
  Pos p{path_.back().page, path_.back().index};
  normalize(p);
  return p;
}

std::string CdxTag::keyAt(Pos p) {
  Node& n = node(p.page);
  return std::string(reinterpret_cast<const char*>(n.key(p.index)), static_cast<std::size_t>(info_.keyLength));
}

// Assigns into the caller's string, so a loop over many keys can reuse its buffer. The index is
// not checked here: p must stand on an entry, in a tree unchanged since p was obtained.
void CdxTag::keyInto(Pos p, std::string& out) {
  Node& n = node(p.page);
  out.assign(reinterpret_cast<const char*>(n.key(p.index)), static_cast<std::size_t>(info_.keyLength));
}

std::uint32_t CdxTag::recnoAt(Pos p) { return node(p.page).recnos[static_cast<std::size_t>(p.index)]; }

// Sets both directions at once, because the walks treat a link that is not returned as damage.
// With b as kNone, a becomes the last node of its level.
void CdxTag::link(Node& a, std::uint32_t b) {
  a.right = b;
  a.dirty = true;
  if (b != kNone) {
    Node& nb = node(b);
    nb.left = a.page;
    nb.dirty = true;
  }
}

// Restores the rule that a parent entry equals its child's greatest pair, going up from `level`.
// With entries 10 and 20, adding 25 under the second child turns 20 into 25, and the grandparent
// is looked at next.
void CdxTag::fixHighs(const std::vector<Step>& path, std::size_t level) {
  for (std::size_t l = level; l > 0; --l) {
    Node& n = node(path[l].page);
    if (n.count() == 0) return;
    Node& parent = node(path[l - 1].page);
    const int pi = path[l - 1].index;
    const int last = n.count() - 1;
    if (comparePairs(parent, pi, n, last) == 0) return;
    parent.set(pi, n.key(last), n.recnos[static_cast<std::size_t>(last)]);
    // Only a parent's last entry is its own greatest pair; a change further left does not show
    // higher up.
    if (pi != parent.count() - 1) return;
  }
}

std::vector<int> CdxTag::leafSplitPoints(const Node& n, bool appendEdge) const {
  const int c = n.count();
  // When keys arrive in order, only the last entry moves to the new leaf. The old one stays full
  // instead of being left half empty.
  if (appendEdge && leafRangeBytes(n, 0, c - 1) <= kLeafArea) return {c - 1};
  const int mid = c / 2;
  // Tries cuts outwards from the middle and takes the first that leaves two parts that fit. With 7
  // entries the order is 3, 2, 4, 1, 5, 6. Each part is measured alone, since compression against
  // the entry before the cut is lost.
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
    // Cuts before the entry that would overflow the page: if entries 0 to 2 fit but 0 to 3 do not,
    // the next part starts at 3.
    if (leafRangeBytes(n, start, i + 1) > kLeafArea) {
      points.push_back(i);
      start = i;
    }
  }
  return points;
}

// Divides an overfull node into itself and new nodes on its right, then replaces its entry in the
// parent. The original page keeps the lowest entries, so links to it from the left stay right.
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
  // Going backwards keeps the earlier split points valid: with points 3 and 5 of 8 entries, 5 to 7
  // leave first, then 3 and 4, and 0 to 2 remain.
  for (std::size_t j = points.size(); j-- > 0;) {
    Node& nn = pager_.newNode(info_.keyLength, filler_, n->leaf);
    n = &node(path[level].page);
    n->moveTail(points[j], nn);
    parts[j] = &nn;
  }
  // Read before the loop below overwrites n->right; the last part needs it to join the old
  // neighbour.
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
  // The root has no parent to take the new entries, so a new root is made above it and the tree
  // gains a level. The header is marked because the root page has changed.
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
  // The old entry held the greatest pair of the undivided node. If 90 stood at place 2 and the
  // parts now end in 40 and 90, 40 goes to place 2 and 90 to 3.
  parent.erase(pi);
  addHigh(parent, pi, *n);
  int at = pi + 1;
  for (Node* p : parts) addHigh(parent, at++, *p);
  // The parent's own greatest pair is the same as before, so the levels above need work only if it
  // has outgrown its page.
  if (parent.count() > interiorCapacity(info_.keyLength)) split(path, level - 1, appendEdge);
}

// Starts the operation for both edits and leaves in path_ the place where the pair is or would go.
// The callers take the leaf again without another trim(), so it cannot be released in between.
bool CdxTag::locate(std::string_view key, std::uint32_t recno) {
  pager_.requireWritable();
  checkKey(key);
  pager_.trim();
  Node& leaf = descend(bytes(key), info_.keyLength, recno, path_);
  const int idx = path_.back().index;
  // The place may be one past the last entry, so the index is tested before the key is read.
  return idx < leaf.count() && std::memcmp(leaf.key(idx), key.data(), key.size()) == 0 &&
         leaf.recnos[static_cast<std::size_t>(idx)] == recno;
}

bool CdxTag::insertKey(std::string_view key, std::uint32_t recno) {
  // Only the same key with the same record number is refused; the key may repeat for other
  // records.
  if (locate(key, recno)) return false;
  std::vector<Step>& path = path_;
  Node& leaf = node(path.back().page);
  const int idx = path.back().index;
  leaf.insert(idx, bytes(key), recno);
  ++version_;
  const bool isLast = idx == leaf.count() - 1;
  // Must come before the split: split() rewrites only the entries of the parent, and relies on the
  // levels above already having the new greatest pair.
  if (isLast) fixHighs(path, path.size() - 1);
  if (!leafFits(leaf)) split(path, path.size() - 1, isLast && leaf.right == kNone);
  return true;
}

// Takes away root levels that no longer branch, one per turn, so a chain of single children
// shrinks to the first node with more.
void CdxTag::collapseRoot() {
  for (;;) {
    Node& r = node(root_);
    if (r.leaf) return;
    // The page stays as an empty leaf, so the tree keeps a root and later inserts have somewhere
    // to go.
    if (r.count() == 0) {  // every child went away
      r.leaf = true;
      r.children.clear();
      r.dirty = true;
      return;
    }
    if (r.count() > 1) return;
    const std::uint32_t child = r.children[0];
    const std::uint32_t old = root_;
    // Going on would free the very page that had just become the root.
    if (child == old) pager_.damaged(old, "un nodo es hijo de sí mismo");
    Node& c = node(child);
    c.root = true;
    c.left = c.right = kNone;
    c.dirty = true;
    root_ = child;
    headerDirty_ = true;
    pager_.freePage(old);
  }
}

// Unlinks and frees an empty node, then goes on to the parent if that became empty as well. The
// root is left to collapseRoot().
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
    // Copied because freePage() drops the node from the cache, and n with it.
    const std::uint32_t page = n.page;
    Node& parent = node(path[l - 1].page);
    parent.erase(path[l - 1].index);
    pager_.freePage(page);
    // The entry erased was the parent's last, so its greatest pair is now a smaller one and the
    // levels above must follow.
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
  // Only a leaf using at most a quarter of its area is considered, 122 of 488 bytes, so most
  // deletions stop here.
  if (!n.leaf || leafUsedBytes(n) > kLeafArea / 4) return;
  Node& parent = node(path[level - 1].page);
  const int pi = path[level - 1].index;
  if (pi + 1 >= parent.count()) return;
  const std::uint32_t rightPage = parent.children[static_cast<std::size_t>(pi + 1)];
  if (rightPage != n.right) return;
  Node& r = node(rightPage);
  // The join is tried on a copy, so nothing has changed if it does not fit. The stored size is
  // reset because it covered only the left leaf's keys.
  Node joined = n;
  joined.stored = -1;
  joined.keys.insert(joined.keys.end(), r.keys.begin(), r.keys.end());
  joined.recnos.insert(joined.recnos.end(), r.recnos.begin(), r.recnos.end());
  if (!leafFits(joined)) return;
  r.moveTail(0, n);
  link(n, r.right);
  const int last = n.count() - 1;
  // The joined leaf ends in the right leaf's greatest pair. Entries 10, 20, 30 with pi 0 become
  // 20, 20, 30 and then 20, 30; the parent's last pair is unchanged, so no fixHighs() is needed.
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
    // The last entry was removed, so the parents still name a pair that is gone; they are put
    // right before any merge.
    if (idx == leaf.count()) fixHighs(path, level);
    mergeRight(path, level);
  }
  collapseRoot();
  return true;
}

// Goes through the tree level by level and gives its pages in ascending order, without the header
// pages.
std::vector<std::uint32_t> CdxTag::collectPages() {
  std::vector<std::uint32_t> level{root_};
  std::vector<std::uint32_t> all;
  std::uint64_t guard = pager_.pageCount();
  while (!level.empty()) {
    std::vector<std::uint32_t> nextLevel;
    // Every leaf is at the same depth: a level whose first node is a leaf is
    // all leaves, taken without reading them (decoding them all into the
    // cache in one operation would hold the whole tree).
    const bool leaves = pager_.header(level.front(), info_.keyLength).leaf;
    for (std::uint32_t pg : level) {
      if (guard-- == 0) pager_.damaged(pg, "el árbol tiene más páginas que el fichero");
      all.push_back(pg);
      if (leaves) continue;
      const Node& nd = node(pg);
      nextLevel.insert(nextLevel.end(), nd.children.begin(), nd.children.end());
    }
    level.swap(nextLevel);
  }
  std::sort(all.begin(), all.end());
  // A page reached by two parents must appear once: freed twice in a row, it would link to itself
  // in the free list.
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

// Frees nothing: the caller gets the tree's pages and both header pages to pass on. The version
// rises because the leaf directory no longer holds.
std::vector<std::uint32_t> CdxTag::pagesToReuse() {
  pager_.requireWritable();
  std::vector<std::uint32_t> pages = collectPages();
  pages.push_back(header_);
  pages.push_back(header_ + kPageSize);
  ++version_;
  return pages;
}

void CdxTag::release() {
  pager_.requireWritable();
  // The whole list is gathered before the first page is freed, as freePage() overwrites the child
  // pointers needed to find the rest.
  for (std::uint32_t pg : collectPages()) pager_.freePage(pg);
  pager_.freePage(header_ + kPageSize);
  pager_.freePage(header_);
  ++version_;
}

// Walks the leaf chain by page headers alone, without decoding keys, and notes how many entries
// come before each leaf. Leaves of 3, 0 and 4 entries give 0, 3, 3 and a total of 7.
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
    if (guard-- == 0) pager_.damaged(page, "la cadena de hojas forma un ciclo");
    const Pager::Header h = pager_.header(page, info_.keyLength);
    if (!h.leaf) pager_.damaged(page, "la cadena de hojas llega a un nodo interior");
    if (h.left != prevPage) pager_.damaged(page, "enlaces entre hermanos rotos");
    if (!leafIndex_.emplace(page, leafPages_.size()).second) pager_.damaged(page, "la cadena de hojas forma un ciclo");
    leafPages_.push_back(page);
    leafBefore_.push_back(total_);
    total_ += static_cast<std::uint64_t>(h.count);
    prevPage = page;
    page = h.right;
  }
  // Set last, so that a walk cut short by an error is done again on the next call.
  dirVersion_ = version_;
}

// Returns link and level faults as texts instead of throwing at the first, though a page that
// cannot be read or decoded still throws. An empty result means that none of these checks found
// anything.
std::vector<std::string> CdxTag::levelFaults() {
  pager_.trim();
  std::vector<std::string> out;
  auto pageName = [](std::uint32_t p) { return p == kNone ? std::string("ninguna") : std::to_string(p); };
  const std::uint64_t guard = pager_.pageCount() + 1;
  std::vector<std::uint32_t> level{root_};
  for (int depth = 0; !level.empty(); ++depth) {
    const std::string where = "nivel " + std::to_string(depth) + ": ";
    if (depth >= kMaxDepth) {
      out.push_back(where + "el árbol pasa de " + std::to_string(kMaxDepth) + " niveles");
      break;
    }
    std::vector<std::uint32_t> below;
    bool leaves = false;
    for (std::size_t i = 0; i < level.size(); ++i) {
      const Pager::Header h = pager_.header(level[i], info_.keyLength);
      if (i == 0) leaves = h.leaf;
      if (h.leaf != leaves) {
        out.push_back(where + "mezcla hojas y nodos interiores (página " + pageName(level[i]) + ")");
        // Stops here, since with mixed kinds the next level would be incomplete and its chain
        // would seem broken too.
        return out;
      }
      if (!h.leaf) {
        const Node& n = node(level[i]);
        below.insert(below.end(), n.children.begin(), n.children.end());
      }
    }
    // One walk each way; a walk stops at the end, at a loop or at a bad link.
    for (const bool rightward : {true, false}) {
      std::vector<std::uint32_t> chain;
      std::unordered_map<std::uint32_t, bool> seen;
      std::uint32_t from = kNone;
      std::uint32_t page = rightward ? level.front() : level.back();
      const char* forth = rightward ? "derecho" : "izquierdo";
      const char* back = rightward ? "izquierdo" : "derecho";
      bool broken = false;
      while (page != kNone) {
        if (seen.count(page) || chain.size() >= guard) {
          out.push_back(where + "el enlace " + forth + " de la página " + pageName(from) + " vuelve a la página " +
                        pageName(page) + " (bucle)");
          broken = true;
          break;
        }
        seen[page] = true;
        const Pager::Header h = pager_.header(page, info_.keyLength);
        const std::uint32_t backLink = rightward ? h.left : h.right;
        // On the first page `from` is kNone, so the outermost nodes of a level must have no
        // outward link.
        if (backLink != from) {
          out.push_back(where + "la página " + pageName(page) + " tiene enlace " + back + " a " + pageName(backLink) +
                        " y se llega a ella desde " + pageName(from));
          broken = true;
          break;
        }
        chain.push_back(page);
        from = page;
        page = rightward ? h.right : h.left;
      }
      if (broken) continue;
      if (!rightward) std::reverse(chain.begin(), chain.end());
      // Compares pages and order with the level as its parents list it; the leftward chain was
      // reversed for this.
      if (chain != level)
        out.push_back(where + "la cadena por el enlace " + forth + " recorre " + std::to_string(chain.size()) +
                      " páginas y el nivel tiene " + std::to_string(level.size()));
    }
    level.swap(below);
  }
  return out;
}

std::uint64_t CdxTag::keyCount() {
  buildLeafDirectory();
  return total_;
}

std::uint64_t CdxTag::rank(Pos p) {
  buildLeafDirectory();
  // An invalid position counts as past the end and ranks after every entry.
  if (!p.valid()) return total_;
  auto it = leafIndex_.find(p.page);
  if (it == leafIndex_.end()) pager_.damaged(p.page, "hoja inalcanzable desde la primera");
  // With 0, 3, 3 entries before the leaves, index 2 in the third leaf has rank 5.
  return leafBefore_[it->second] + static_cast<std::uint64_t>(p.index);
}

Pos CdxTag::atRank(std::uint64_t r) {
  buildLeafDirectory();
  if (r >= total_) return Pos{};
  // Finds the last leaf whose starting count is not above r. With starts 0, 3, 3, rank 2 gives
  // leaf 0 at index 2, and rank 3 gives leaf 2 at index 0, past the empty leaf 1. The first start
  // is 0, so there is a leaf to step back to.
  auto it = std::upper_bound(leafBefore_.begin(), leafBefore_.end(), r);
  std::size_t i = static_cast<std::size_t>(it - leafBefore_.begin()) - 1;
  // Skip empty leaves that share the same starting count.
  Pos p{leafPages_[i], static_cast<int>(r - leafBefore_[i])};
  normalize(p);
  return p;
}

}  // namespace dbf
