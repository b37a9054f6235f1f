/*
 * Frames and checks the bytes that journals and group masters are made of, and supplies the salts
 * and ids that tell one unit's bytes from another's. The checksums of records and master entries
 * start from their file's salt, so a reader must take the salt from the header before it can check
 * anything after it. The random generator and the boot id override are process-wide state without
 * a lock.
 */
#include "platform/dbf/JournalFormat.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

#include "platform/dbf/JournalNames.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

namespace dbf::journal {

namespace {

std::array<std::uint32_t, 256> makeTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    // Bits leave from the low end, so the polynomial is the reflected form of CRC-32's.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

std::string& bootOverride() {
  static std::string id;
  return id;
}

std::mt19937_64& generator() {
  static std::mt19937_64 g{std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32)};
  return g;
}

}  // namespace

std::uint32_t crc32(std::uint32_t seed, const void* data, std::size_t n) {
  static const std::array<std::uint32_t, 256> table = makeTable();
  // Inverting on entry and exit lets a result seed the next call: two pieces checked in turn give
  // the checksum of both joined. With n 0 the seed comes back.
  std::uint32_t c = ~seed;
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return ~c;
}

std::string record(std::uint32_t salt, RecordType type, int member, std::string_view payload) {
  std::string r;
  r.reserve(kRecordHead + payload.size() + 4);
  r.push_back(static_cast<char>(type));
  r.push_back(static_cast<char>(member));
  put16(r, 0);
  put32(r, static_cast<std::uint32_t>(payload.size()));
  r.append(payload);
  // Computed over head and payload before it is appended; an empty payload gives 12 bytes in all.
  put32(r, crc32(salt, r.data(), r.size()));
  return r;
}

std::string bootId() {
  // Looked at on every call, ahead of the cached machine id, so an override takes effect at once.
  if (!bootOverride().empty()) return bootOverride();
  static const std::string machine = [] {
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(in, id);
    return id;
  }();
  return machine;
}

void setBootIdForTests(std::string id) { bootOverride() = std::move(id); }

std::uint32_t randomSalt() { return static_cast<std::uint32_t>(generator()()); }

std::string randomGroupId() {
  std::string id;
  put64(id, generator()());
  put64(id, generator()());
  return id;
}

MasterRecord readMaster(const std::string& path) {
  MasterRecord m;
  // Only a file is a master: a FIFO's open would wait for a writer.
  if (whatIsAt(path) != NameHolds::File) return m;
  std::string bytes;
  try {
    os::OpenOptions o;
    o.noFollow = true;
    os::File f(path, o, "OPEN");
    bytes.resize(static_cast<std::size_t>(f.size()));
    // Cut to what was really read, should the file have shrunk since its size was taken.
    bytes.resize(f.readAt(bytes.data(), bytes.size(), 0));
  } catch (const Error&) {
    return m;
  }
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMasterMagic, 8) != 0) return m;
  const std::uint32_t salt = get32(bytes.data() + 8);
  if (get32(bytes.data() + kHeaderCrcAt) != crc32(salt, bytes.data(), kHeaderCrcAt)) return m;
  m.ok = true;
  m.groupId.assign(bytes.data() + kGroupIdAt, kGroupIdSize);
  for (std::size_t at = kHeaderSize; at + 8 <= bytes.size();) {
    // A 20-byte path at 512 has its checksum at 536 and the next entry at 540. The first entry
    // that fails ends the list, and those before it stay.
    const std::uint32_t len = get32(bytes.data() + at);
    if (len > 4096 || at + 4 + len + 4 > bytes.size()) break;
    if (get32(bytes.data() + at + 4 + len) != crc32(salt, bytes.data() + at, 4 + len)) break;
    m.journals.emplace_back(bytes.data() + at + 4, len);
    at += 8 + len;
  }
  return m;
}

std::string masterEntry(std::uint32_t salt, const std::string& journalPath) {
  std::string e;
  put32(e, static_cast<std::uint32_t>(journalPath.size()));
  e += journalPath;
  put32(e, crc32(salt, e.data(), e.size()));
  return e;
}

void syncFolder(const std::string& folder, bool strict) {
  if (os::syncFolder(folder) || !strict) return;
  // Read at once, before another call can replace it. Only an I/O error, a full disk or an
  // exhausted quota counts as failure.
  const int code = os::lastOsError();
  if (code != os::osCodeFromErrno(EIO) && code != os::osCodeFromErrno(ENOSPC) && code != os::osCodeFromErrno(EDQUOT))
    return;
  throw Error(EG_WRITE, "COMMIT", "No se pueden guardar en el disco los cambios de la carpeta", folder, code);
}

}  // namespace dbf::journal
