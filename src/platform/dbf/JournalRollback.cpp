#include "platform/dbf/JournalRollback.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/dbf/JournalFormat.h"
#include "platform/dbf/JournalNames.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

namespace dbf::journal {

namespace {

// The record at `at` when it is whole and passes its check (type, member
// and padding sound, payload inside the bytes, checksum); else null.
const char* wholeRecord(const std::string& bytes, std::size_t at, std::uint32_t salt) {
  if (at + kRecordHead + 4 > bytes.size()) return nullptr;
  const char* r = bytes.data() + at;
  const auto type = static_cast<unsigned char>(r[0]);
  if (type < static_cast<unsigned char>(RecordType::Member) || type > static_cast<unsigned char>(RecordType::Keep))
    return nullptr;
  if (static_cast<unsigned char>(r[1]) >= kMaxMembers || r[2] != 0 || r[3] != 0) return nullptr;
  const std::uint32_t len = get32(r + 4);
  if (len > kMaxPayload || at + kRecordHead + len + 4 > bytes.size()) return nullptr;
  if (get32(r + kRecordHead + len) != crc32(salt, r, kRecordHead + len)) return nullptr;
  return r;
}

// The next whole record past the damaged one at `at`: where its length
// says first, else the first offset holding one. npos when none.
std::size_t nextWholeRecord(const std::string& bytes, std::size_t at, std::uint32_t salt) {
  if (at + kRecordHead <= bytes.size()) {
    const std::uint64_t skip = kRecordHead + std::uint64_t{get32(bytes.data() + at + 4)} + 4;
    if (at + skip < bytes.size() && wholeRecord(bytes, static_cast<std::size_t>(at + skip), salt))
      return static_cast<std::size_t>(at + skip);
  }
  for (std::size_t p = at + 1; p + kRecordHead + 4 <= bytes.size(); ++p)
    if (wholeRecord(bytes, p, salt)) return p;
  return std::string::npos;
}

// Takes one whole record into j; false when its payload makes no sense.
bool take(ParsedJournal& j, const char* r, std::uint64_t at) {
  const auto type = static_cast<RecordType>(r[0]);
  const int member = static_cast<unsigned char>(r[1]);
  const std::uint32_t len = get32(r + 4);
  const char* p = r + kRecordHead;
  ParsedMember& m = j.members[static_cast<std::size_t>(member)];
  switch (type) {
    case RecordType::Member:
      if (len < 36) return false;
      m.present = true;
      m.flags = get32(p);
      m.start.device = get64(p + 4);
      m.start.inode = get64(p + 12);
      m.start.size = get64(p + 20);
      m.start.mtimeNs = static_cast<std::int64_t>(get64(p + 28));
      m.name.assign(p + 36, len - 36);
      return true;
    case RecordType::Block:
      if (len < 8 || !m.present) return false;
      j.blocks.push_back({member, get64(p), std::string(p + 8, len - 8), at});
      return true;
    case RecordType::Open:
      m.open = true;
      return true;
    case RecordType::Stamp:
      if (len < 16) return false;
      m.stamped = true;
      m.open = false;
      m.stampSize = get64(p);
      m.stampMtime = static_cast<std::int64_t>(get64(p + 8));
      m.stampIdentity = len >= 32;
      m.stampDevice = m.stampIdentity ? get64(p + 16) : 0;
      m.stampInode = m.stampIdentity ? get64(p + 24) : 0;
      return true;
    case RecordType::Keep:
      if (len < 16 || !m.present) return false;
      m.kept = true;
      m.keepDevice = get64(p);
      m.keepInode = get64(p + 8);
      m.keepName.assign(p + 16, len - 16);
      return true;
  }
  return false;
}

bool plainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// "name", or "folder/name" (Journal::replace).
bool keptName(std::string_view name) {
  const std::size_t slash = name.find('/');
  return slash == std::string_view::npos ? plainName(name)
                                         : plainName(name.substr(0, slash)) && plainName(name.substr(slash + 1));
}

std::string readAll(os::File& f) {
  std::string bytes(static_cast<std::size_t>(f.size()), '\0');
  bytes.resize(f.readAt(bytes.data(), bytes.size(), 0));
  return bytes;
}

}  // namespace

ParsedJournal parseJournal(os::File& journal, bool salvage) {
  ParsedJournal j;
  j.members.resize(kMaxMembers);
  if (journal.size() < kHeaderSize) return j;
  const std::string bytes = readAll(journal);
  if (bytes.size() < kHeaderSize) return j;
  j.legacy = std::memcmp(bytes.data(), kJournalMagicV1, 8) == 0;
  if (!j.legacy && std::memcmp(bytes.data(), kJournalMagic, 8) != 0) return j;
  j.salt = get32(bytes.data() + 8);
  if (get32(bytes.data() + kHeaderCrcAt) != crc32(j.salt, bytes.data(), kHeaderCrcAt)) return j;
  const std::size_t masterLen = static_cast<std::size_t>(getN(bytes.data() + kMasterLenAt, 2));
  if (masterLen > (j.legacy ? kMaxMasterPathV1 : kMaxMasterPath)) return j;
  j.barrier = j.legacy ? kHeaderSize : get64(bytes.data() + kBarrierAt);
  if (j.barrier < kHeaderSize) return j;
  j.headerOk = true;
  std::string boot(bytes.data() + kBootIdAt, kBootIdSize);
  boot.resize(std::strlen(boot.c_str()));
  j.bootId = boot;
  if (masterLen > 0) {
    j.masterPath.assign(bytes.data() + kMasterAt, masterLen);
    j.groupId.assign(bytes.data() + kGroupIdAt, kGroupIdSize);
  }
  std::size_t at = kHeaderSize;
  j.validEnd = at;
  while (at < bytes.size()) {
    const char* r = wholeRecord(bytes, at, j.salt);
    if (r && take(j, r, at)) {
      at += kRecordHead + get32(r + 4) + 4;
      if (!j.damaged) j.validEnd = at;
      continue;
    }
    if (!j.damaged) {
      j.damaged = true;
      j.damagedAt = at;
      if (!salvage) break;
    }
    const std::size_t next = nextWholeRecord(bytes, at, j.salt);
    j.skippedBytes += (next == std::string::npos ? bytes.size() : next) - at;
    ++j.skippedRuns;
    if (next == std::string::npos) break;
    at = next;
  }
  if (j.damaged) {
    j.tornTail = j.legacy ? nextWholeRecord(bytes, static_cast<std::size_t>(j.damagedAt), j.salt) == std::string::npos
                          : j.damagedAt >= j.barrier;
  } else if (bytes.size() < j.barrier) {
    // Synced bytes are missing: the journal was cut short after its sync.
    j.damaged = j.cutShort = true;
    j.damagedAt = bytes.size();
  }
  // A name must stay in the journal's folder; a kept file may be one
  // folder down, in the unit's work folder.
  for (auto& m : j.members)
    if (m.present && (!plainName(m.name) || (m.kept && !keptName(m.keepName)))) {
      m.present = false;
      m.foreign = true;
    }
  return j;
}

bool headerCutShort(os::File& journal) {
  const std::string bytes = readAll(journal);
  if (bytes.find_first_not_of('\0') == std::string::npos) return true;
  if (bytes.size() >= kHeaderSize) return false;
  const std::size_t n = std::min<std::size_t>(bytes.size(), sizeof kJournalMagic);
  return std::memcmp(bytes.data(), kJournalMagic, n) == 0 || std::memcmp(bytes.data(), kJournalMagicV1, n) == 0;
}

namespace {

// Two names of one file (same device and inode), by what each name leads
// to now: the member's File may still hold a file its unit moved aside
// (an index dropped, an old file on a file system without hard links),
// which is then the kept one and no longer at `path`.
bool sameFile(const std::string& keep, const std::string& path) {
  os::FileStamp k, p;
  return os::stampOfPath(keep, k) && os::stampOfPath(path, p) && k.device == p.device && k.inode == p.inode;
}

// Whether the file the unit put at member m's name (a new file, or a
// replacement whose old file is kept at `keep`) was changed since by
// another program: "" when not, or when nothing can be told.
std::string placedChange(const ParsedMember& m, os::File& file, const std::string& keep) {
  const os::FileStamp now = file.stamp();
  if (now.device == m.stampDevice && now.inode == m.stampInode) {
    // The very file stamped: written since, it shows in its size or time.
    if (now.size == m.stampSize && now.mtimeNs == m.stampMtime) return {};
    return "otro programa ha cambiado el fichero " + m.name + " después de que se pusiera en su sitio, y deshacer "
           "los cambios sin terminar perdería lo que ese programa grabó";
  }
  // Another file at the name: the old one not yet moved aside, or a copy
  // of the folder (whose every file is another), tell nothing. But where
  // the kept file is still the one the unit kept, the folder is no copy,
  // and a file neither old nor placed is another program's.
  os::FileStamp k;
  if (keep.empty() || !os::stampOfPath(keep, k) || k.device != m.keepDevice || k.inode != m.keepInode ||
      (k.device == now.device && k.inode == now.inode))
    return {};
  return "otro programa ha puesto otro fichero en lugar de " + m.name + ", y deshacer los cambios sin terminar "
         "lo perdería";
}

}  // namespace

std::string memberChange(const ParsedJournal& j, std::size_t i, os::File* file, const std::string& folder,
                         bool trustSizes) {
  const ParsedMember& m = j.members[i];
  if (!m.present) return {};
  // Put in place by the unit (made in it, or a replacement whose old file
  // is kept and no longer at the name): no old bytes of it to check.
  const bool made = m.flags & kMemberCreated;
  const bool replaced = m.kept && os::exists(os::join(folder, m.keepName));
  if (made || replaced) {
    if (!file || !trustSizes || m.open || !m.stampIdentity) return {};
    return placedChange(m, *file, replaced ? os::join(folder, m.keepName) : std::string());
  }
  if (!file) return "falta el fichero " + m.name;
  // A journal of the previous format has no barrier: any block may have
  // been written.
  if (!j.legacy) {
    std::string now;
    for (const ParsedBlock& b : j.blocks) {
      if (static_cast<std::size_t>(b.member) != i || b.at < j.barrier) continue;
      now.assign(b.bytes.size(), '\0');
      now.resize(file->readAt(now.data(), now.size(), b.offset));
      if (now != b.bytes)
        return "el fichero " + m.name + " no tiene en la posición " + std::to_string(b.offset) +
               " lo que el diario guarda de ella";
    }
  }
  if (!trustSizes || m.open) return {};
  const os::FileStamp s = file->stamp();
  const std::uint64_t size = m.stamped ? m.stampSize : m.start.size;
  if (s.size != size) return "el fichero " + m.name + " ha cambiado de tamaño";
  return {};
}

std::vector<ForeignName> foreignNames(const ParsedJournal& j, const std::string& folder) {
  std::vector<ForeignName> out;
  for (std::size_t i = 0; i < j.members.size(); ++i) {
    const ParsedMember& m = j.members[i];
    if (m.foreign) {
      out.push_back({i, "nombra un fichero fuera de la carpeta de la tabla"});
      continue;
    }
    if (!m.present) continue;
    const std::string path = os::join(folder, m.name);
    const NameHolds at = whatIsAt(path);
    if (at != NameHolds::Nothing && at != NameHolds::File) {
      out.push_back({i, "nombra " + m.name + ", que " + notAFileWords(path)});
      continue;
    }
    std::string keep;
    if (m.kept) {
      keep = os::join(folder, m.keepName);
      const std::size_t slash = m.keepName.find('/');
      const std::string keptIn =
          slash == std::string::npos ? std::string() : os::join(folder, m.keepName.substr(0, slash));
      const NameHolds in = keptIn.empty() ? NameHolds::Folder : whatIsAt(keptIn);
      if (in != NameHolds::Nothing && in != NameHolds::Folder) {
        out.push_back({i, "guarda el fichero anterior en " + m.keepName.substr(0, slash) + ", que " +
                              (in == NameHolds::Link ? notAFileWords(keptIn) : std::string("no es una carpeta"))});
        continue;
      }
      const NameHolds kept = whatIsAt(keep);
      if (kept != NameHolds::Nothing && kept != NameHolds::File) {
        out.push_back({i, "guarda el fichero anterior en " + m.keepName + ", que " + notAFileWords(keep)});
        continue;
      }
    }
    // Its own name and, killed between the keep and the rename, its keep
    // (which a unit of another account's may keep where this one cannot
    // look): any other name on the disk is one the unit did not give it.
    struct stat kst {};
    const bool keptUnseen = m.kept && os::lstatOf(keep, kst) == EACCES;
    os::FileStamp st;
    if (at == NameHolds::File && os::stampOfPath(path, st) && st.links > 1 &&
        st.links > (m.kept && (keptUnseen || sameFile(keep, path)) ? 2u : 1u))
      out.push_back({i, "nombra " + m.name + ", que tiene más de un nombre en el disco"});
  }
  return out;
}

std::string locateMaster(const ParsedJournal& j, const std::string& journalFolder) {
  if (j.groupId.empty()) return {};
  for (const std::string& p : {os::join(journalFolder, os::fileName(j.masterPath)), j.masterPath}) {
    const MasterRecord m = readMaster(p);
    if (m.ok && m.groupId == j.groupId) return p;
  }
  return {};
}

namespace {
void writeAll(os::File& f, const std::string& bytes, std::uint64_t offset) { f.writeAt(bytes.data(), bytes.size(), offset); }
}  // namespace

void undoUnit(const ParsedJournal& j, const std::string& folder, std::vector<os::File*>& files, bool sync) {
  files.resize(j.members.size(), nullptr);
  // Opened here for a member put back where no File stood for it (its name
  // was empty): its old blocks go back into it too.
  std::vector<std::unique_ptr<os::File>> restored;
  for (std::size_t i = 0; i < j.members.size(); ++i) {
    const ParsedMember& m = j.members[i];
    if (!m.present) continue;
    const std::string path = os::join(folder, m.name);
    if (m.flags & kMemberCreated) {
      if (files[i]) files[i]->close();
      os::removeFile(path);
      files[i] = nullptr;
      continue;
    }
    if (m.kept) {
      const std::string keep = os::join(folder, m.keepName);
      // Without the link, or with the link and the member one file (killed
      // between link and rename), the old file never left its place.
      if (os::exists(keep) && sameFile(keep, path)) {
        if (!os::removeFile(keep))
          throw Error(EG_WRITE, "OPEN", "No se puede borrar el enlace a la tabla anterior", keep, os::lastOsError());
      } else if (os::exists(keep)) {
        // The new file was made (created, emptied) under these options:
        // the restored old one is only opened again, never emptied. Opened
        // before it moves, and never through a link: the unit's folder is
        // the table's owner's, who may be another account than this one,
        // and the old blocks go back into this very file.
        os::OpenOptions o = files[i] ? files[i]->options() : exclusiveWrite();
        o.create = false;
        o.truncate = false;
        o.noFollow = true;
        // The member's File may hold this very file, moved aside: its lock
        // would refuse the open.
        if (files[i] && os::stillNamed(keep, *files[i])) files[i]->close();
        os::File back(keep, o, "OPEN");
        if (!os::renamePath(keep, path))
          throw Error(EG_WRITE, "OPEN", "No se puede recuperar la tabla anterior", path, os::lastOsError());
        back.renamed(path);
        if (files[i]) {
          *files[i] = std::move(back);
        } else {
          restored.push_back(std::make_unique<os::File>(std::move(back)));
          files[i] = restored.back().get();
        }
      }
    }
  }
  // Latest first, so the oldest bytes of a block win should it be there twice.
  for (auto it = j.blocks.rbegin(); it != j.blocks.rend(); ++it) {
    os::File* f = files[static_cast<std::size_t>(it->member)];
    if (!f || (j.members[static_cast<std::size_t>(it->member)].flags & kMemberCreated)) continue;
    writeAll(*f, it->bytes, it->offset);
  }
  for (std::size_t i = 0; i < j.members.size(); ++i) {
    const ParsedMember& m = j.members[i];
    if (!m.present || !files[i]) continue;
    if (files[i]->size() != m.start.size) files[i]->truncate(m.start.size);
    if (sync) files[i]->sync();
  }
  if (sync) syncFolder(folder);
  for (os::File*& f : files)
    for (const auto& r : restored)
      if (f == r.get()) f = nullptr;
}

}  // namespace dbf::journal
