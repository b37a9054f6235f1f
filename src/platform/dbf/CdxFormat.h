#pragma once
// The on-disk layout of a compact compound index (.cdx), written down once.
// Everything here is stored in files: do not change the constants.
// Pure functions and constants only; the readers and writers are CdxNode.h
// (one page), CdxTag (one B-tree) and CdxFile (the whole file).
//
// A .cdx file is a sequence of 512-byte pages addressed by byte offset.
// Offset 0 holds the header of the tag directory: a B-tree like any tag,
// whose keys are the upper-case tag names (10 bytes, blank padded) and
// whose "record numbers" are the byte offsets of the tags' headers. The
// tags' order is the order of their header offsets in the file.
//
// Tag header, two pages (integers little-endian unless said):
//   off  size  field
//     0     4  root node offset
//     4     4  free page list head (file level; kept in the directory's
//              header only; 0xFFFFFFFF = empty)
//     8     4  update counter (big-endian), bumped at each commit
//    12     2  key length (1..240)
//    14     1  options: 0x01 unique, 0x08 for-clause, 0x20 compact,
//              0x40 compound, 0x80 structure (directory)
//    15     1  signature (1)
//    16   483  reserved, zero
//   499     1  ignore-case flag (some writers keep it at 500); we write 0
//   500     2  reserved, zero
//   502     2  0 ascending, 1 descending
//   504     2  offset of the for expression in the pool (= key length
//              with its NUL)
//   506     2  for-expression length with its NUL (1 when none)
//   508     2  offset of the key expression in the pool (0)
//   510     2  key-expression length with its NUL
//   512   512  the pool: key expression, NUL, for expression, NUL
//   Worked example, key "NOMBRE" and for "TIPO='A'":
//     504: 07 00   506: 09 00   508: 00 00   510: 07 00
//     512: N O M B R E 00 T I P O = ' A ' 00
//   Older files of ours hold at 504 the total length of both expressions
//   (here 16); readers take the for expression from right after the key's
//   NUL when 504 does not point there.
//
// Node page (both kinds start with 12 bytes):
//   0  2  attributes: bit 0 root, bit 1 leaf (0 = interior)
//   2  2  key count
//   4  4  left sibling offset (0xFFFFFFFF none)
//   8  4  right sibling offset (0xFFFFFFFF none)
//
// Interior node: from byte 12, count entries of keyLen + 8 bytes:
//   key bytes (full length), record number (4, BIG-endian),
//   child page offset (4, BIG-endian). Each key is the greatest
//   (key, recno) pair of its child's subtree.
//
// Leaf node (compact):
//   12  2  free bytes in the key area
//   14  4  record-number mask      18  1  duplicate-count mask
//   19  1  trailing-count mask     20  1  record-number bits
//   21  1  duplicate-count bits    22  1  trailing-count bits
//   23  1  bytes per entry (recno | dup << rb | trail << (rb + db)),
//          little-endian
//   24 ..  entries, one per key, growing up
//   .. 511 the stored key bytes, growing down from the page end: each
//          key keeps keyLen - dup - trail bytes; dup leading bytes come
//          from the previous key, trail trailing bytes are the filler
//          (blank for character keys, 0x00 for numeric and date keys).
//
//   +------------+----------------------+........+----------------+
//   | 24 header  | e0 e1 e2 ... (entries)|  free  | ..k2 k1 k0 |
//   +------------+----------------------+........+----------------+
//   0            24                                              512
//
// Numeric and date keys are IEEE doubles, big-endian, with the sign bit
// set for non-negative values and every bit inverted for negative ones,
// so that bytes compare in value order. Dates are Julian day numbers
// (the empty date is 0). Worked example: 1.0 = 3F F0 00.. -> BF F0 00..;
// -1.0 = BF F0 00.. -> 40 0F FF FF FF FF FF FF.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dbf/ByteOrder.h"

namespace dbf {

constexpr std::uint32_t kPageSize = 512;
constexpr std::uint32_t kHeaderPages = 2;
constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr int kMaxKeyLength = 240;
constexpr int kTagNameLength = 10;
constexpr int kNodeHeader = 12;
constexpr int kLeafHeader = 24;
constexpr int kLeafArea = kPageSize - kLeafHeader;     // 488
constexpr int kInteriorArea = kPageSize - kNodeHeader;  // 500
constexpr int kMaxDepth = 32;

// Header field offsets.
constexpr int kHdrRoot = 0, kHdrFree = 4, kHdrCounter = 8, kHdrKeyLen = 12, kHdrOptions = 14,
              kHdrSignature = 15, kHdrIgnoreCase = 499, kHdrDescending = 502, kHdrForPos = 504, kHdrForLen = 506,
              kHdrKeyPos = 508, kHdrKeyExprLen = 510, kHdrExprPool = 512;
constexpr int kExprPoolSize = 512;

enum Options : std::uint8_t {
  kOptUnique = 0x01,
  kOptFor = 0x08,
  kOptCompact = 0x20,
  kOptCompound = 0x40,
  kOptStructure = 0x80,
};

enum NodeAttr : std::uint16_t { kAttrRoot = 1, kAttrLeaf = 2 };

using dbf::getBe32;
using dbf::getLe16;
using dbf::getLe32;
using dbf::putBe32;
using dbf::putLe16;
using dbf::putLe32;

// Bits needed to hold values 0..n.
inline int bitsFor(std::uint64_t n) {
  int b = 0;
  while (n) {
    ++b;
    n >>= 1;
  }
  return b;
}

}  // namespace dbf
