#pragma once
// On-disk layout of FoxPro FPT memo files, as MemoFile reads and writes them.
// Stored in files: do not change. All integers here are BIG-endian.
//
//   file header, 512 bytes:
//     0  4  next free block number (first block never used so far)
//     4  2  unused (zero)
//     6  2  block size in bytes (64 by default)
//     8  504 zero
//   the header occupies the first ceil(512 / block size) blocks; a memo
//   field holding block b means the memo starts at byte b * block size:
//     0  4  block type: 1 text, 0 picture (read as bytes too)
//     4  4  length of the data in bytes
//     8  .. data, then zero padding to the end of the last block it uses
//
// A memo that grows past the blocks it occupies moves to the next free
// block; the old blocks stay unused until the table is rewritten.

#include <cstdint>

#include "platform/dbf/ByteOrder.h"

namespace dbf {

#pragma pack(push, 1)
struct FptHeader {
  std::uint8_t nextFreeBlock[4];
  std::uint8_t unused[2];
  std::uint8_t blockSize[2];
  std::uint8_t reserved[504];
};

struct FptBlockHeader {
  std::uint8_t type[4];
  std::uint8_t length[4];
};
#pragma pack(pop)

static_assert(sizeof(FptHeader) == 512, "FPT header is 512 bytes on disk");
static_assert(sizeof(FptBlockHeader) == 8, "FPT block header is 8 bytes on disk");

inline constexpr std::uint32_t kFptHeaderSize = 512;
inline constexpr std::uint32_t kFptTypeText = 1;

}  // namespace dbf
