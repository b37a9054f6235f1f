/*
 * Converts one index page between its 512 packed bytes and a Node with full-length keys, and
 * reckons the room a leaf will take. decodeNode() checks and expands a page, the editing methods
 * change the Node, and encodeNode() packs it again. The size functions apply the same prefix,
 * trail and entry-width rules as encodeNode(), so these must change together. A leaf's size is
 * cached in stored and maxRec; a negative stored means it must be counted again.
 */
#include "platform/dbf/CdxNode.h"

#include <algorithm>
#include <cstring>

#include "platform/runtime/Error.h"

namespace dbf {

namespace {

[[noreturn]] void damaged(const std::string& fileName, std::uint32_t page, const std::string& why) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%X", page);
  throw Error(EG_CORRUPTION, "CDX", "Índice dañado: página " + std::string(buf) + ": " + why, fileName);
}

// Counts filler bytes at the end: "AB" padded to 5 gives 3, and a key of filler alone gives
// keyLen.
int trailingFill(const unsigned char* k, int keyLen, unsigned char filler) {
  int t = 0;
  while (t < keyLen && k[keyLen - 1 - t] == filler) ++t;
  return t;
}

int commonPrefix(const unsigned char* a, const unsigned char* b, int n) {
  int i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// Compares (key, recno) pairs; the order every tree keeps.
int comparePair(const unsigned char* a, std::uint32_t ra, const unsigned char* b, std::uint32_t rb, int keyLen) {
  // memcmp compares unsigned bytes, which the numeric key encoding relies on. Equal keys are
  // ordered by record number, so each entry has one definite place.
  int c = std::memcmp(a, b, static_cast<std::size_t>(keyLen));
  if (c) return c;
  return ra < rb ? -1 : ra > rb ? 1 : 0;
}

}  // namespace

void Node::insert(int i, const unsigned char* k, std::uint32_t recno, std::uint32_t child) {
  const bool track = leaf && stored >= 0;
  // The key now at i will get a new predecessor, so its old cost is taken out here and its new one
  // added below. With keys ABCD, ACXY (4 + 3 bytes), inserting ACAA adds 3 and cuts ACXY to 2,
  // giving 9.
  if (track && i < count()) stored -= storedBytes(i);
  // k must not point into this node's own keys: a range insert from the same vector is undefined.
  keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(i) * keyLen, k, k + keyLen);
  recnos.insert(recnos.begin() + i, recno);
  if (!leaf) children.insert(children.begin() + i, child);
  if (track) {
    stored += storedBytes(i);
    if (i + 1 < count()) stored += storedBytes(i + 1);
    maxRec = std::max(maxRec, recno);
  }
  dirty = true;
}

// Keeps the cached byte count exact but leaves maxRec alone, even when the greatest record number
// goes. The size may then be reckoned too high, never too low, until the next full count.
void Node::erase(int i) {
  const bool track = leaf && stored >= 0;
  if (track) {
    stored -= storedBytes(i);
    if (i + 1 < count()) stored -= storedBytes(i + 1);
  }
  auto at = keys.begin() + static_cast<std::ptrdiff_t>(i) * keyLen;
  keys.erase(at, at + keyLen);
  recnos.erase(recnos.begin() + i);
  if (!leaf) children.erase(children.begin() + i);
  // Index i now holds the former successor, whose shared prefix is measured against a new
  // predecessor.
  if (track && i < count()) stored += storedBytes(i);
  dirty = true;
}

// Takes no child, so it suits leaves only. Keys must arrive in order, which is not checked here.
void Node::append(const unsigned char* k, std::uint32_t recno) {
  keys.insert(keys.end(), k, k + keyLen);
  recnos.push_back(recno);
  stored = -1;
  dirty = true;
}

int Node::storedBytes(int i) const {
  const unsigned char* k = key(i);
  const int trail = trailingFill(k, keyLen, filler);
  if (i == 0) return keyLen - trail;
  const unsigned char* pk = key(i - 1);
  const int prevTrail = trailingFill(pk, keyLen, filler);
  // The prefix may not reach into this key's own trail, or bytes would be counted twice, nor into
  // the previous key's trail. With length 6, "AB" padded and then "AB  CD" share 4 bytes, but dup
  // is 2 and 4 bytes are stored.
  const int dup = std::min({commonPrefix(pk, k, keyLen), keyLen - trail, keyLen - prevTrail});
  return keyLen - dup - trail;
}

// Leaves children as they are, so in an interior node the same child gets a new greatest pair.
void Node::set(int i, const unsigned char* k, std::uint32_t recno) {
  std::memcpy(key(i), k, static_cast<std::size_t>(keyLen));
  recnos[static_cast<std::size_t>(i)] = recno;
  stored = -1;
  dirty = true;
}

// Adds the entries from `from` on after those already in `to`, which must have the same key length
// and kind. Sibling links are left to the caller. Both sizes are counted again, as the first moved
// key has a new predecessor or none.
void Node::moveTail(int from, Node& to) {
  to.keys.insert(to.keys.end(), keys.begin() + static_cast<std::ptrdiff_t>(from) * keyLen, keys.end());
  to.recnos.insert(to.recnos.end(), recnos.begin() + from, recnos.end());
  keys.resize(static_cast<std::size_t>(from) * keyLen);
  recnos.resize(static_cast<std::size_t>(from));
  if (!leaf) {
    to.children.insert(to.children.end(), children.begin() + from, children.end());
    children.resize(static_cast<std::size_t>(from));
  }
  stored = to.stored = -1;
  dirty = to.dirty = true;
}

int leafEntryBytes(int keyLen, std::uint32_t maxRecno) {
  // A count can be as large as keyLen itself, hence bits for 0..keyLen. With length 10 and
  // greatest record 100000 that is 17 + 2 * 4 = 25 bits, so 4 bytes; record 1000 needs 18 bits and
  // takes 3.
  const int countBits = bitsFor(static_cast<std::uint64_t>(keyLen));
  const int recBits = std::max(1, bitsFor(maxRecno));
  return std::max(3, (recBits + 2 * countBits + 7) / 8);
}

int leafUsedBytes(const Node& n) {
  // Fills the cache on a const node, so repeated calls cost nothing until an edit resets it. The
  // 24 header bytes are not counted, which is why the result is compared with kLeafArea.
  if (n.stored < 0) {
    n.stored = 0;
    n.maxRec = 0;
    for (int i = 0; i < n.count(); ++i) {
      n.stored += n.storedBytes(i);
      n.maxRec = std::max(n.maxRec, n.recnos[static_cast<std::size_t>(i)]);
    }
  }
  return n.count() == 0 ? 0 : n.stored + n.count() * leafEntryBytes(n.keyLen, n.maxRec);
}

// The size entries from..to-1 would have as a leaf of their own: the first key shares no prefix,
// and only their record numbers set the entry width. Two parts therefore need not add up to
// leafUsedBytes(). The cache is not touched.
int leafRangeBytes(const Node& n, int from, int to) {
  const int c = to - from;
  if (c <= 0) return 0;
  std::uint32_t maxRec = 0;
  int stored = 0;
  int prevTrail = 0;
  for (int i = from; i < to; ++i) {
    maxRec = std::max(maxRec, n.recnos[static_cast<std::size_t>(i)]);
    const int trail = trailingFill(n.key(i), n.keyLen, n.filler);
    int dup = 0;
    if (i > from) {
      dup = std::min({commonPrefix(n.key(i - 1), n.key(i), n.keyLen), n.keyLen - trail, n.keyLen - prevTrail});
    }
    stored += n.keyLen - dup - trail;
    prevTrail = trail;
  }
  return stored + c * leafEntryBytes(n.keyLen, maxRec);
}

bool leafFits(const Node& n) { return leafUsedBytes(n) <= kLeafArea; }

// The caller must have set page, keyLen and filler in out, and p must hold a whole page. The rest
// is overwritten, and out ends up not dirty.
void decodeNode(const unsigned char* p, Node& out, const std::string& fileName) {
  const std::uint32_t pg = out.page;
  const std::uint16_t attr = getLe16(p);
  if (attr > 3) damaged(fileName, pg, "tipo de nodo desconocido " + std::to_string(attr));
  out.leaf = (attr & kAttrLeaf) != 0;
  out.root = (attr & kAttrRoot) != 0;
  const int count = getLe16(p + 2);
  out.left = getLe32(p + 4);
  out.right = getLe32(p + 8);
  const int kl = out.keyLen;
  out.keys.assign(static_cast<std::size_t>(count) * kl, 0);
  out.recnos.assign(static_cast<std::size_t>(count), 0);
  out.children.clear();
  out.stored = -1;
  if (!out.leaf) {
    if (count == 0) damaged(fileName, pg, "nodo interior sin claves");
    if (count > interiorCapacity(kl)) damaged(fileName, pg, "el número de claves " + std::to_string(count) + " no cabe");
    out.children.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const unsigned char* e = p + kNodeHeader + static_cast<std::ptrdiff_t>(i) * (kl + 8);
      std::memcpy(out.key(i), e, static_cast<std::size_t>(kl));
      out.recnos[static_cast<std::size_t>(i)] = getBe32(e + kl);
      out.children[static_cast<std::size_t>(i)] = getBe32(e + kl + 4);
      // Equal neighbours pass here, while in a leaf they count as damage.
      if (i > 0 && comparePair(out.key(i - 1), out.recnos[static_cast<std::size_t>(i - 1)], out.key(i),
                               out.recnos[static_cast<std::size_t>(i)], kl) > 0)
        damaged(fileName, pg, "claves interiores desordenadas");
    }
    out.dirty = false;
    return;
  }
  const std::uint32_t recMask = getLe32(p + 14);
  const int dupMask = p[18], trailMask = p[19];
  const int recBits = p[20], dupBits = p[21], trailBits = p[22], bytes = p[23];
  // An entry is gathered in a 64-bit integer, so it may have at most 8 bytes, and the three fields
  // must fit in it together.
  if (bytes < 1 || bytes > 8 || recBits > 32 || dupBits > 8 || trailBits > 8 ||
      recBits + dupBits + trailBits > bytes * 8)
    damaged(fileName, pg, "anchuras de bits de la hoja fuera de rango");
  // Shifting a 32-bit value by 32 is undefined, so the full mask is a case of its own.
  const auto maskOf = [](int bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; };
  if (recMask != maskOf(recBits) || static_cast<std::uint32_t>(dupMask) != maskOf(dupBits) ||
      static_cast<std::uint32_t>(trailMask) != maskOf(trailBits))
    damaged(fileName, pg, "las máscaras de la hoja no concuerdan con sus anchuras");
  if (count * bytes > kLeafArea) damaged(fileName, pg, "el número de claves " + std::to_string(count) + " no cabe");
  int keyEnd = static_cast<int>(kPageSize);
  const int entriesEnd = kLeafHeader + count * bytes;
  for (int i = 0; i < count; ++i) {
    std::uint64_t v = 0;
    const unsigned char* e = p + kLeafHeader + static_cast<std::ptrdiff_t>(i) * bytes;
    // Little-endian, so the highest byte is taken first. Bytes 05 00 32 with widths 16, 4, 4 give
    // 0x320005: record 5, dup 2, trail 3; a key of length 10 then stores 5 bytes.
    for (int b = bytes - 1; b >= 0; --b) v = v << 8 | e[b];
    const std::uint32_t recno = static_cast<std::uint32_t>(v & recMask);
    const int dup = static_cast<int>((v >> recBits) & static_cast<std::uint64_t>(dupMask));
    const int trail = static_cast<int>((v >> (recBits + dupBits)) & static_cast<std::uint64_t>(trailMask));
    if (dup + trail > kl) damaged(fileName, pg, "clave " + std::to_string(i) + ": los recuentos exceden la longitud de clave");
    if (i == 0 && dup != 0) damaged(fileName, pg, "la primera clave remite a una anterior");
    const int len = kl - dup - trail;
    keyEnd -= len;
    // Tested before the copy, so the key bytes read always lie between the entries and the page
    // end.
    if (keyEnd < entriesEnd) damaged(fileName, pg, "los bytes de las claves pisan las entradas");
    unsigned char* k = out.key(i);
    // The previous key is already at full length, so its leading bytes can be copied directly.
    if (dup) std::memcpy(k, out.key(i - 1), static_cast<std::size_t>(dup));
    std::memcpy(k + dup, p + keyEnd, static_cast<std::size_t>(len));
    // Trailing bytes are not in the page: a wrong filler for the key type would yield wrong keys
    // here.
    std::memset(k + dup + len, out.filler, static_cast<std::size_t>(trail));
    out.recnos[static_cast<std::size_t>(i)] = recno;
    if (i > 0 && comparePair(out.key(i - 1), out.recnos[static_cast<std::size_t>(i - 1)], k, recno, kl) >= 0)
      damaged(fileName, pg, "claves de la hoja desordenadas");
  }
  out.dirty = false;
}

namespace {

// Key bytes of a leaf when a key may share bytes with the trailing fill of
// the key before it. Our own pages avoid that (some readers fill trailing
// bytes with zeros whatever the key type), but pages other writers packed
// that way may need it to be written back into one page.
int tightStoredBytes(const Node& n) {
  int stored = 0;
  for (int i = 0; i < n.count(); ++i) {
    const int trail = trailingFill(n.key(i), n.keyLen, n.filler);
    // Without the limit from the previous key's trail, "AB" padded to 6 and then "AB  CD" share 4
    // bytes, so only 2 are stored.
    const int dup = i == 0 ? 0 : std::min(commonPrefix(n.key(i - 1), n.key(i), n.keyLen), n.keyLen - trail);
    stored += n.keyLen - dup - trail;
  }
  return stored;
}

// Drops the 3-byte minimum of leafEntryBytes(): key length 1 and greatest record 50 need 6 + 2
// bits, a single byte.
int tightEntryBytes(int keyLen, std::uint32_t maxRec) {
  return (std::max(1, bitsFor(maxRec)) + 2 * bitsFor(static_cast<std::uint64_t>(keyLen)) + 7) / 8;
}

}  // namespace

void encodeNode(const Node& n, unsigned char* p) {
  bool tight = false;
  // Tight packing is tried only when the usual form is too large, so ordinary pages keep the form
  // that more readers accept.
  if (n.leaf && leafUsedBytes(n) > kLeafArea) {
    std::uint32_t maxRec = 0;
    for (std::uint32_t r : n.recnos) maxRec = std::max(maxRec, r);
    tight = tightStoredBytes(n) + n.count() * tightEntryBytes(n.keyLen, maxRec) <= kLeafArea;
  }
  // The tree splits before this can happen; refuse rather than write past the page.
  if (n.leaf ? leafUsedBytes(n) > kLeafArea && !tight : n.count() > interiorCapacity(n.keyLen))
    throw Error(EG_WRITE, "CDX", "La página en la posición " + std::to_string(n.page) + " no cabe en una página al escribirla");
  // Cleared after the size check, so a refused node leaves the buffer as it was, and the free gap
  // holds zeros rather than old bytes.
  std::memset(p, 0, kPageSize);
  putLe16(p, (n.leaf ? kAttrLeaf : 0) | (n.root ? kAttrRoot : 0));
  putLe16(p + 2, static_cast<std::uint32_t>(n.count()));
  putLe32(p + 4, n.left);
  putLe32(p + 8, n.right);
  const int kl = n.keyLen;
  if (!n.leaf) {
    for (int i = 0; i < n.count(); ++i) {
      unsigned char* e = p + kNodeHeader + static_cast<std::ptrdiff_t>(i) * (kl + 8);
      std::memcpy(e, n.key(i), static_cast<std::size_t>(kl));
      putBe32(e + kl, n.recnos[static_cast<std::size_t>(i)]);
      putBe32(e + kl + 4, n.children[static_cast<std::size_t>(i)]);
    }
    return;
  }
  std::uint32_t maxRec = 0;
  // Counted afresh because the cached maxRec may be too high after erase().
  for (std::uint32_t r : n.recnos) maxRec = std::max(maxRec, r);
  const int bytes = tight ? tightEntryBytes(kl, maxRec) : leafEntryBytes(kl, maxRec);
  const int countBits = bitsFor(static_cast<std::uint64_t>(kl));
  // Spare bits go to the record number: length 10 in 3 bytes leaves 24 - 8 = 16 bits, enough for
  // records up to 65535.
  const int recBits = std::min(32, bytes * 8 - 2 * countBits);
  const std::uint32_t recMask = recBits >= 32 ? 0xFFFFFFFFu : (1u << recBits) - 1u;
  putLe32(p + 14, recMask);
  p[18] = static_cast<unsigned char>((1u << countBits) - 1u);
  p[19] = static_cast<unsigned char>((1u << countBits) - 1u);
  p[20] = static_cast<unsigned char>(recBits);
  p[21] = static_cast<unsigned char>(countBits);
  p[22] = static_cast<unsigned char>(countBits);
  p[23] = static_cast<unsigned char>(bytes);
  int keyEnd = static_cast<int>(kPageSize);
  int prevTrail = 0;
  for (int i = 0; i < n.count(); ++i) {
    const unsigned char* k = n.key(i);
    const int trail = trailingFill(k, kl, n.filler);
    int dup = 0;
    // Must match storedBytes(), or tightStoredBytes() when tight; a longer stored part than
    // reckoned could run into the entries.
    if (i > 0) dup = std::min({commonPrefix(n.key(i - 1), k, kl), kl - trail, tight ? kl : kl - prevTrail});
    const int len = kl - dup - trail;
    keyEnd -= len;
    std::memcpy(p + keyEnd, k + dup, static_cast<std::size_t>(len));
    const std::uint64_t v = static_cast<std::uint64_t>(n.recnos[static_cast<std::size_t>(i)]) |
                            static_cast<std::uint64_t>(dup) << recBits |
                            static_cast<std::uint64_t>(trail) << (recBits + countBits);
    unsigned char* e = p + kLeafHeader + static_cast<std::ptrdiff_t>(i) * bytes;
    for (int b = 0; b < bytes; ++b) e[b] = static_cast<unsigned char>(v >> (8 * b));
    prevTrail = trail;
  }
  // The gap between the last entry and the lowest key byte: 10 entries of 3 bytes and 60 key bytes
  // give 452 - 54 = 398.
  putLe16(p + 12, static_cast<std::uint32_t>(keyEnd - (kLeafHeader + n.count() * bytes)));
}

}  // namespace dbf
