#pragma once
// The bytes of a rollback journal (".vrj") and of a group's master record
// (".vrg"), shared by the writer (Journal.cpp, CommitGroup.cpp) and the
// recovery (JournalRecovery.cpp). Every number is little-endian. Do not
// change any constant here: journals left by a crashed run are read by the
// next one.
//
// Journal file:
//   offset size  header (kHeaderSize bytes, written once, rewritten when
//                the table joins a group)
//   0      8     magic "VRKJRNL\2" ("VRKJRNL\1": a journal of an earlier
//                version, without the barrier below; still recovered)
//   8      4     salt: random per journal, seeds every checksum, so bytes
//                of an older journal at the same place never pass as ours
//   12     36    boot id of the machine when the journal was made (text)
//   48     16    group id (all zero: the table commits alone)
//   64     2     length L of the master record's path (0: no group)
//   66     L     master record's path
//   496    8     barrier: the journal's length at its last sync point, the
//                header included (kHeaderSize before the first). Written
//                with the records it covers, before their sync: a member
//                write that depends on a record comes after a sync point,
//                so a record that fails its check below the barrier may
//                have a write depending on it, one at or past it has none.
//   508    4     crc32 of bytes 0..507, seeded with the salt
//   then records, one after another:
//   0      1     type (RecordType)
//   1      1     member number (0..kMaxMembers-1)
//   2      2     0
//   4      4     payload length P
//   8      P     payload
//   8+P    4     crc32 of bytes 0..8+P-1, seeded with the salt
//   A record that fails its check at or past the barrier ends the journal
//   (a torn tail, never synced); below it, the journal is damaged and
//   nothing may be decided without the user (JournalRecovery.h).
//
// Payloads:
//   Member  flags u32 (1: the file was made in the unit), device u64,
//           inode u64, size u64, mtimeNs i64 (as at the unit's start),
//           then the file's name in the journal's folder
//   Block   offset u64, then the old bytes at that offset
//   Open    nothing: writes to the member follow (see Journal.h)
//   Stamp   size u64, mtimeNs i64 after the member's last write, then
//           device u64, inode u64 of that file (journals of earlier
//           versions stop after the time; readers take what is there)
//   Keep    device u64, inode u64 of the old file, then the name of the
//           hard link that keeps it while its replacement is in place:
//           in the journal's folder, or "folder/name" in a work folder
//           there (Journal::keepFolderPrefix)
//
// Master record: header of kHeaderSize bytes (magic "VRKGRUP\1", salt at
// 8, group id at 48, crc32 at 508), then entries: length u32, a member
// journal's path, crc32 (seeded with the salt) of the length and the path.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dbf::journal {

inline constexpr std::size_t kHeaderSize = 512;
inline constexpr char kJournalMagic[8] = {'V', 'R', 'K', 'J', 'R', 'N', 'L', 2};
inline constexpr char kJournalMagicV1[8] = {'V', 'R', 'K', 'J', 'R', 'N', 'L', 1};
inline constexpr char kMasterMagic[8] = {'V', 'R', 'K', 'G', 'R', 'U', 'P', 1};
inline constexpr std::size_t kBootIdAt = 12, kBootIdSize = 36;
inline constexpr std::size_t kGroupIdAt = 48, kGroupIdSize = 16;
inline constexpr std::size_t kMasterLenAt = 64, kMasterAt = 66;
inline constexpr std::size_t kBarrierAt = 496;
inline constexpr std::size_t kMaxMasterPath = kBarrierAt - kMasterAt;
inline constexpr std::size_t kMaxMasterPathV1 = 508 - kMasterAt;
inline constexpr std::size_t kHeaderCrcAt = 508;
inline constexpr std::size_t kRecordHead = 8;
inline constexpr int kMaxMembers = 8;
inline constexpr std::uint32_t kMaxPayload = 64u << 20;
// Old bytes are saved in blocks of this size, aligned on it.
inline constexpr std::uint64_t kBlockSize = 512;

enum class RecordType : std::uint8_t { Member = 1, Block = 2, Open = 3, Stamp = 4, Keep = 5 };
inline constexpr std::uint32_t kMemberCreated = 1;

std::uint32_t crc32(std::uint32_t seed, const void* data, std::size_t n);

inline void put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
inline void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void put64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline std::uint64_t getN(const char* p, int n) {
  std::uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}
inline std::uint32_t get32(const char* p) { return static_cast<std::uint32_t>(getN(p, 4)); }
inline std::uint64_t get64(const char* p) { return getN(p, 8); }

// One record, checksum included.
std::string record(std::uint32_t salt, RecordType type, int member, std::string_view payload);

// The machine's boot id: the same text until the next restart. Tests make
// a restart (a power cut) by installing another.
std::string bootId();
void setBootIdForTests(std::string id);  // "" restores the machine's

// A random salt and group id.
std::uint32_t randomSalt();
std::string randomGroupId();

// A group's master record as read back; ok false when missing or torn
// in its header (its entries up to the first torn one).
struct MasterRecord {
  bool ok = false;
  std::string groupId;
  std::vector<std::string> journals;
};
MasterRecord readMaster(const std::string& path);
std::string masterEntry(std::uint32_t salt, const std::string& journalPath);

// Makes the folder's entries durable (after a create, rename or remove).
// A folder that refuses (some file systems do) or that cannot be read is
// no reason to fail. A disk that fails while syncing it is, when `strict`
// (Error EG_WRITE, funcSym COMMIT): the commit path's changes are not safe
// then. Rollback and recovery need not be strict: a journal that comes
// back after their sync failed only rolls the same unit back again.
void syncFolder(const std::string& folder, bool strict = false);

}  // namespace dbf::journal
