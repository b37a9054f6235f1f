// The bulk build of a tag: takes its keys in order (a KeyBuffer is sorted
// here once) and writes the leaves, filled to the brim, and then each
// interior level, bottom-up.
#include "platform/dbf/CdxTag.h"

#include <algorithm>
#include <cstring>

#include "platform/runtime/Error.h"

namespace dbf {

namespace {

const unsigned char* keyBytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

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

void KeyBuffer::add(std::string_view key, std::uint32_t recno) {
  if (key.size() != static_cast<std::size_t>(keyLength_))
    throw Error(EG_ARG, "CDX",
                "Clave de " + std::to_string(key.size()) + " bytes para una longitud de clave de " + std::to_string(keyLength_));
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
  // The buffer in its sorted order, as the build pulls it.
  class Sorted final : public SortedKeys {
   public:
    explicit Sorted(const KeyBuffer& k) : keys_(k), order_(sortedOrder(k)) {}
    int keyLength() const override { return keys_.keyLength(); }
    bool next(const unsigned char*& key, std::uint32_t& recno) override {
      if (at_ == order_.size()) return false;
      key = keys_.key(order_[at_].index);
      recno = keys_.recno(order_[at_++].index);
      return true;
    }

   private:
    const KeyBuffer& keys_;
    std::vector<SortItem> order_;
    std::size_t at_ = 0;
  };
  pager_.requireWritable();
  Sorted sorted(keys);
  build(sorted);
}

void CdxTag::build(SortedKeys& sorted) {
  pager_.requireWritable();
  if (sorted.keyLength() != info_.keyLength)
    throw Error(EG_ARG, "CDX",
                "Claves de " + std::to_string(sorted.keyLength()) + " bytes para el orden " + info_.name +
                    " de longitud " + std::to_string(info_.keyLength),
                pager_.fileName());
  // The old tree's pages go to the new one, the header stays.
  try {
    Node& r = node(root_);
    if (!r.leaf || r.count() > 0) {
      pager_.reserve(collectPages());
      Node& nr = pager_.newNode(info_.keyLength, filler_, true);
      nr.root = true;
      root_ = nr.page;
    }
    buildTree(sorted);
  } catch (...) {
    try {
      pager_.freeReserve();
    } catch (...) {  // the first failure is the one to report
    }
    throw;
  }
  pager_.freeReserve();
}

void CdxTag::buildTree(SortedKeys& sorted) {
  const int kl = info_.keyLength;
  const std::size_t klen = static_cast<std::size_t>(kl);
  ++version_;
  headerDirty_ = true;
  const unsigned char* k = nullptr;
  std::uint32_t recno = 0;
  if (!sorted.next(k, recno)) return;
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
  std::string prevKey;  // the entry before, to drop a pair given twice
  std::uint32_t prevRecno = 0;
  for (bool first = true; first || sorted.next(k, recno); first = false) {
    if (!first && recno == prevRecno && std::memcmp(k, prevKey.data(), klen) == 0) continue;
    prevKey.assign(reinterpret_cast<const char*>(k), klen);
    prevRecno = recno;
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
      for (std::size_t j = i; j < end; ++j)
        nn.insert(nn.count(), keyBytes(highs[j].key), highs[j].recno, highs[j].page);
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

}  // namespace dbf
