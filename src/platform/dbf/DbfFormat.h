#pragma once
// On-disk layout of DBF tables (dBase III and FoxPro headers), as written and
// read by DbfTable. Everything here is stored in files: do not change it.
// All integers are little-endian. A reader must check every offset and count
// against the file size; these structs only name the bytes.
//
//   offset  size  meaning
//   0       1     version: 0x03 dBase III / FoxPro without memo, 0xF5 FoxPro
//                 with FPT memo, 0x30/0x31 Visual FoxPro (read-only here)
//   1       3     date of last update: year - 1900, month, day
//   4       4     record count (may exceed what the file holds: trust the file)
//   8       2     header length: 32 + 32 * fields + 1 (+ 263 in Visual FoxPro)
//   10      2     record length: 1 (deleted flag) + sum of field lengths
//   12      16    reserved (transaction, encryption, multi-user bytes): zero
//   28      1     table flags: 0x01 structural CDX, 0x02 memo (Visual FoxPro)
//   29      1     code-page mark: 0x01 DOS 437, 0x02 DOS 850, 0x03 Windows-1252
//   30      2     reserved
//   32      32*n  field descriptors (below), then 0x0D
//   hdrLen        records: flag byte (' ' live, '*' deleted) and the fields
//   end           0x1A end-of-file mark after the last record
//
// Field descriptor (32 bytes):
//   0 11 name, ASCII, zero-filled     16 1 length       18 1 flags (VFP)
//   11 1 type C N F D L M             17 1 decimals     19 13 reserved
//   12 4 offset of the field in the record (FoxPro; dBase III leaves zero)
//
// Field bytes: C text padded with blanks; N/F right-aligned ASCII number
// ("*" when it did not fit, blanks when empty); D "YYYYMMDD" or blanks;
// L 'T'/'F'/'Y'/'N' or blank/'?'; M the memo's first block number, ten ASCII
// digits right-aligned (blanks when none), or 4 binary bytes in Visual FoxPro.

#include <cstdint>

#include "platform/dbf/ByteOrder.h"

namespace dbf {

#pragma pack(push, 1)
struct DbfHeader {
  std::uint8_t version;
  std::uint8_t year, month, day;
  std::uint8_t recordCount[4];
  std::uint8_t headerLength[2];
  std::uint8_t recordLength[2];
  std::uint8_t reserved1[16];
  std::uint8_t tableFlags;
  std::uint8_t codePageMark;
  std::uint8_t reserved2[2];
};

struct DbfFieldDescriptor {
  char name[11];
  char type;
  std::uint8_t displacement[4];
  std::uint8_t length;
  std::uint8_t decimals;
  std::uint8_t flags;
  std::uint8_t reserved[13];
};
#pragma pack(pop)

static_assert(sizeof(DbfHeader) == 32, "DBF header is 32 bytes on disk");
static_assert(sizeof(DbfFieldDescriptor) == 32, "DBF field descriptor is 32 bytes on disk");

inline constexpr std::uint8_t kVersionDbase3 = 0x03;
inline constexpr std::uint8_t kVersionFoxProMemo = 0xF5;
inline constexpr std::uint8_t kVersionDbase3Memo = 0x83;  // DBT memo: not supported
inline constexpr std::uint8_t kVersionVisualFoxPro = 0x30;
inline constexpr std::uint8_t kVersionVisualFoxProAutoinc = 0x31;

inline constexpr char kHeaderTerminator = 0x0D;
inline constexpr char kEndOfFile = 0x1A;
inline constexpr char kLiveFlag = ' ';
inline constexpr char kDeletedFlag = '*';

inline constexpr std::uint8_t kMarkDos437 = 0x01;
inline constexpr std::uint8_t kMarkDos850 = 0x02;
inline constexpr std::uint8_t kMarkWindows1252 = 0x03;
inline constexpr std::uint8_t kMarkWindows1252Alt = 0x57;  // also ANSI

inline constexpr std::uint8_t kFlagStructuralCdx = 0x01;

inline constexpr int kMaxFields = 255;
inline constexpr int kMemoFieldLength = 10;
inline constexpr int kVfpMemoFieldLength = 4;

}  // namespace dbf
