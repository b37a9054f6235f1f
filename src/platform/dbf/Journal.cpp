// The journal's unit of work: the backend that sees every member write,
// held blocks, spills and the phases of a commit.
#include "platform/dbf/Journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "platform/dbf/CacheBudget.h"
#include "platform/dbf/CommitGroup.h"
#include "platform/dbf/JournalFormat.h"
#include "platform/dbf/JournalNames.h"
#include "platform/dbf/JournalRecovery.h"
#include "platform/dbf/JournalRollback.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/OwnerAndMode.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"

namespace dbf {

using namespace journal;

class JournalBackend;

namespace {

// Blocks by number, a bit each: a unit that overwrites a large file keeps
// two of these, not two hash sets of every block.
struct BlockSet {
  std::vector<std::uint64_t> bits;
  bool count(std::uint64_t b) const {
    const std::uint64_t w = b / 64;
    return w < bits.size() && ((bits[w] >> (b % 64)) & 1u);
  }
  void insert(std::uint64_t b) {
    const std::uint64_t w = b / 64;
    if (w >= bits.size()) bits.resize(static_cast<std::size_t>(w + 1));
    bits[w] |= std::uint64_t(1) << (b % 64);
  }
  void clear() { std::vector<std::uint64_t>().swap(bits); }
  std::size_t bytes() const { return bits.capacity() * sizeof(std::uint64_t); }
};

// Memory of a held block beside its bytes: its map node and string.
constexpr std::size_t kHeldOverhead = 96;
// Records are written to the journal file once this many wait.
constexpr std::size_t kPendingMax = 64u << 10;

// Every journal of the process, for the budget.
std::vector<Journal*>& journals() {
  static std::vector<Journal*> all;
  return all;
}
std::size_t gJournalBytes = 0;

}  // namespace

// One member's state in the unit. Block b's held bytes cover
// [b*kBlockSize, min((b+1)*kBlockSize, startSize)): only what the file had
// at the start is ever held.
class JournalMember {
 public:
  Journal* journal = nullptr;
  int index = 0;
  os::File* file = nullptr;
  JournalBackend* backend = nullptr;
  std::string name;
  bool created = false;   // made in the unit (flag for its Member record)
  bool inUnit = false;    // its Member record is queued
  bool changed = false;   // written or cut in the unit: synced at commit
  bool open = false;      // an Open record was written since the last Stamp
  bool replaced = false;  // a new file since replace(): written straight through
  bool kept = false;      // its old file already kept (keepAhead)
  bool bypass = false;    // rollback at work: straight to the file
  std::uint64_t startSize = 0;
  BlockSet saved, durable;
  std::map<std::uint64_t, std::string> held;
  std::uint64_t markSize = 0;                   // its size at the mark
  std::map<std::uint64_t, std::string> atMark;  // blocks overwritten since, as they were

  os::FileBackend& inner();
  [[noreturn]] void fail(const char* op, int err) const {
    const bool reading = op[0] == 'R';
    throw Error(reading ? EG_READ : EG_WRITE, op,
                reading ? "Error al leer el fichero"
                        : err == ENOSPC ? "No queda espacio en el disco" : "Error al escribir el fichero",
                file ? os::shownPath(file->path()) : name, os::osCodeFromErrno(err));
  }
  std::uint64_t heldEnd(std::uint64_t block) const {
    return std::min((block + 1) * kBlockSize, startSize);
  }
};

class JournalBackend final : public os::FileBackend {
 public:
  JournalBackend(std::unique_ptr<os::FileBackend> inner, JournalMember* m) : inner_(std::move(inner)), m_(m) {
    m_->backend = this;
  }
  ~JournalBackend() override {
    if (!m_) return;
    // Its File is closing or getting a new backend: the member is gone until attached again.
    m_->backend = nullptr;
    m_->file = nullptr;
  }
  os::FileBackend& inner() { return *inner_; }
  void forget() { m_ = nullptr; }
  std::unique_ptr<os::FileBackend> release() {
    if (m_) m_->backend = nullptr;
    m_ = nullptr;
    return std::move(inner_);
  }

  int read(void* buf, std::size_t n, std::uint64_t offset, std::size_t& done) override {
    if (const int err = inner_->read(buf, n, offset, done)) return err;
    if (!m_ || m_->held.empty() || m_->bypass) return 0;
    const std::uint64_t end = offset + done;
    for (auto it = m_->held.lower_bound(offset / kBlockSize); it != m_->held.end(); ++it) {
      const std::uint64_t from = it->first * kBlockSize;
      if (from >= end) break;
      const std::uint64_t to = from + it->second.size();
      const std::uint64_t a = std::max(from, offset), b = std::min(to, end);
      if (a < b) std::memcpy(static_cast<char*>(buf) + (a - offset), it->second.data() + (a - from), b - a);
    }
    return 0;
  }

  int write(const void* buf, std::size_t n, std::uint64_t offset, std::size_t& done) override {
    done = 0;
    if (!m_ || m_->bypass) return inner_->write(buf, n, offset, done);
    if (m_->journal->tracking()) m_->journal->keepAtMark(*m_, offset, offset + n);
    // Errors of the journal itself come as Error, with their own text.
    put(static_cast<const char*>(buf), n, offset);
    done = n;
    return 0;
  }

  int size(std::uint64_t& out) override { return inner_->size(out); }

  int truncate(std::uint64_t size) override {
    if (!m_ || m_->bypass) return inner_->truncate(size);
    if (m_->journal->tracking()) m_->journal->keepAtMark(*m_, size, m_->markSize);
    cut(size);
    return 0;
  }

  // The journal syncs members at commit; a sync asked for in between
  // would cost a barrier and promise nothing.
  int sync() override { return m_ && !m_->bypass ? 0 : inner_->sync(); }
  int stamp(os::FileStamp& out) override { return inner_->stamp(out); }
  int descriptor() override { return inner_->descriptor(); }

 private:
  void writeThrough(const char* p, std::size_t n, std::uint64_t offset) {
    Journal& j = *m_->journal;
    j.openMember(*m_);
    m_->changed = true;
    while (n > 0) {
      std::size_t done = 0;
      if (const int err = inner_->write(p, n, offset, done)) m_->fail("WRITE", err);
      if (done == 0) m_->fail("WRITE", ENOSPC);
      p += done;
      n -= done;
      offset += done;
    }
  }

  void put(const char* p, std::size_t n, std::uint64_t offset) {
    Journal& j = *m_->journal;
    j.beginUnit();
    if (m_->replaced) return writeThrough(p, n, offset);
    const std::uint64_t end = offset + n;
    const std::uint64_t oldEnd = std::min(end, m_->startSize);
    // A write over several blocks (a run of index pages) reads their old
    // bytes in one go rather than a block at a time.
    std::string old;
    const std::uint64_t oldFrom = offset / kBlockSize * kBlockSize;
    if (n >= 2 * kBlockSize && oldEnd > oldFrom + kBlockSize) {
      old.resize(static_cast<std::size_t>(m_->heldEnd((oldEnd - 1) / kBlockSize) - oldFrom));
      std::size_t got = 0;
      if (const int err = inner_->read(old.data(), old.size(), oldFrom, got)) m_->fail("READ", err);
      old.resize(got);
    }
    std::uint64_t at = offset;
    while (at < oldEnd) {
      const std::uint64_t b = at / kBlockSize;
      const std::uint64_t stop = std::min(oldEnd, m_->heldEnd(b));
      const char* src = p + (at - offset);
      auto it = m_->held.find(b);
      if (it == m_->held.end() && m_->durable.count(b)) {
        writeThrough(src, stop - at, at);
      } else {
        if (it == m_->held.end()) {
          if (!m_->saved.count(b)) {
            const std::uint64_t from = b * kBlockSize - oldFrom;
            const bool known = from + (m_->heldEnd(b) - b * kBlockSize) <= old.size();
            j.saveOld(*m_, b, known ? old.data() + from : nullptr);
          }
          std::string cur(m_->heldEnd(b) - b * kBlockSize, '\0');
          // A write over the whole block needs none of its present bytes.
          if (at != b * kBlockSize || stop != m_->heldEnd(b)) {
            std::size_t got = 0;
            if (const int err = inner_->read(cur.data(), cur.size(), b * kBlockSize, got)) m_->fail("READ", err);
          }
          it = m_->held.emplace(b, std::move(cur)).first;
          j.noteHeld(it->second.size());
        }
        std::memcpy(it->second.data() + (at - b * kBlockSize), src, stop - at);
      }
      at = stop;
    }
    if (end > m_->startSize) {
      const std::uint64_t from = std::max(offset, m_->startSize);
      j.startsDurable();
      writeThrough(p + (from - offset), end - from, from);
    }
    if (!m_->held.empty()) m_->changed = true;
    j.spillIfFull();
  }

  void cut(std::uint64_t size) {
    Journal& j = *m_->journal;
    j.beginUnit();
    if (!m_->replaced && size < m_->startSize) {
      for (std::uint64_t b = size / kBlockSize; b * kBlockSize < m_->startSize; ++b)
        if (!m_->saved.count(b)) j.saveOld(*m_, b);
      // The old bytes must be safe before any of them goes.
      j.spill();
    }
    if (size > m_->startSize) j.startsDurable();  // grows the file
    j.openMember(*m_);
    m_->changed = true;
    if (const int err = inner_->truncate(size)) m_->fail("WRITE", err);
  }

  std::unique_ptr<os::FileBackend> inner_;
  JournalMember* m_;
};

os::FileBackend& JournalMember::inner() { return backend->inner(); }

namespace {
[[noreturn]] void journalError(const std::string& path, const char* what, const Error& cause) {
  Error e(EG_WRITE, "COMMIT", std::string(what) + ": " + cause.DESCRIPTION, path, cause.OSCODE);
  throw e;
}
}  // namespace

std::string Journal::scratchPath(const std::string& journalPath, long pid, std::uint32_t salt) {
  return journalPath + "." + std::to_string(pid) + "_" + std::to_string(salt) + ".tmp";
}

namespace {

// The salt of a scratch journal's name, as scratchPath writes it for
// `journalName` (letter case included); none for any other name.
std::optional<std::uint32_t> saltOfScratch(const std::string& name, const std::string& journalName) {
  const std::string head = journalName + ".", tail = ".tmp";
  if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
    return std::nullopt;
  const std::string middle = name.substr(head.size(), name.size() - head.size() - tail.size());
  const std::size_t bar = middle.find('_');
  if (bar == std::string::npos) return std::nullopt;
  const std::string pid = middle.substr(0, bar), salt = middle.substr(bar + 1);
  const auto number = [](const std::string& t, std::size_t most) {
    return !t.empty() && t.size() <= most && (t[0] != '0' || t.size() == 1) &&
           std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!number(pid, 10) || pid == "0" || !number(salt, 10)) return std::nullopt;
  const unsigned long long v = std::stoull(salt);
  if (v > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(v);
}

// The header of a journal this program began with that salt: its magic,
// the salt itself and the checksum the salt seeds.
bool headerOfOurs(os::File& f, std::uint32_t salt) {
  std::string h(kHeaderSize, '\0');
  if (f.readAt(h.data(), h.size(), 0) != h.size()) return false;
  return std::memcmp(h.data(), kJournalMagic, 8) == 0 && get32(h.data() + 8) == salt &&
         get32(h.data() + kHeaderCrcAt) == crc32(salt, h.data(), kHeaderCrcAt);
}

}  // namespace

std::string Journal::keepFolderPrefix(const std::string& journalPath) {
  return std::string(os::kWorkFolderPrefix) + "." + os::fileName(journalPath);
}

void Journal::sweepScratch(const std::string& tablePath) {
  const std::string journal = pathFor(tablePath);
  const std::string folder = os::parentDir(journal), name = os::fileName(journal);
  // What a unit killed after its commit point kept: no journal needs it.
  if (whatIsAt(journal) == NameHolds::Nothing) os::ScratchFolder::sweep(folder, keepFolderPrefix(journal));
  for (const os::DirEntry& e : os::listDir(folder, name + ".*_*.tmp")) {
    const auto salt = saltOfScratch(e.name, name);
    if (e.isDirectory || !salt) continue;
    const std::string path = os::join(folder, e.name);
    // Only a file is ever ours: a FIFO of that name is left unopened.
    if (whatIsAt(path) != NameHolds::File) continue;
    try {
      // Without waiting: a held lock is a live unit.
      os::OpenOptions o;
      o.write = true;
      o.lock = os::LockMode::Write;
      o.noFollow = true;
      os::File held(path, o, "SWEEP");
      if (headerOfOurs(held, *salt) && os::stillNamed(path, held)) os::removeFile(path);
    } catch (const Error&) {
      // Held, unreadable or gone meanwhile: not ours to judge now.
    }
  }
}

Journal::Journal(const std::string& tablePath)
    : tablePath_(tablePath), path_(pathFor(tablePath)), folder_(os::parentDir(path_)) {
  journals().push_back(this);
}

Journal::~Journal() {
  abandon();
  // A unit left on disk for recovery needs what it kept.
  if (unitOpen_) keepFolder_.abandon();
  for (auto& m : members_)
    if (m->backend) m->backend->forget();
  auto& all = journals();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  cacheBudget::add(-static_cast<std::ptrdiff_t>(charged_));
  gJournalBytes -= std::min(gJournalBytes, charged_);
}

void Journal::forgetHeld(JournalMember& m) {
  for (const auto& [b, bytes] : m.held) {
    held_ -= std::min<std::uint64_t>(held_, bytes.size());
    heldBlocks_ -= std::min<std::uint64_t>(heldBlocks_, 1);
  }
  m.held.clear();
}

std::size_t Journal::spillable() const {
  return static_cast<std::size_t>(held_ + heldBlocks_ * kHeldOverhead) + pending_.capacity();
}

void Journal::recharge() {
  std::size_t now = spillable() + atMarkBytes_;
  for (const auto& m : members_) now += m->saved.bytes() + m->durable.bytes();
  if (now == charged_) return;
  // Counted without a sweep: a member's write may be under way in a cache.
  cacheBudget::add(static_cast<std::ptrdiff_t>(now) - static_cast<std::ptrdiff_t>(charged_));
  gJournalBytes -= std::min(gJournalBytes, charged_);
  gJournalBytes += now;
  charged_ = now;
}

std::string Journal::pathFor(const std::string& tablePath) {
  return os::resolve(os::changeExtension(os::followLink(tablePath), ".vrj"));
}

void Journal::abandon(bool dropped) noexcept {
  // The owner is going away: nothing of it may be called now.
  flush_ = nullptr;
  reload_ = nullptr;
  markFlush_ = markOwner_ = backToMark_ = nullptr;
  const bool open = unitOpen_;
  try {
    rollback();
  } catch (...) {
    // The journal stays on disk; the next open rolls it back.
  }
  // Out of the group before the group can reach it again; the header is
  // left as it is: on disk it may still need the master it names.
  if (group_) group_->forget(*this, open || dropped);
  group_ = nullptr;
}

bool Journal::syncOn() const { return settings().syncCommits; }

JournalMember* Journal::memberOf(os::File& file) {
  for (auto& m : members_)
    if (m->file == &file) return m.get();
  return nullptr;
}

void Journal::attach(os::File& file, bool created) {
  if (memberOf(file)) return;
  if (reloading_ && !created) {
    // The owner reopens a member under a savepoint: same slot, same unit.
    for (auto& m : members_)
      if (!m->file && m->name == os::fileName(file.path())) {
        JournalMember* raw = m.get();
        raw->file = &file;
        file.interpose([raw](std::unique_ptr<os::FileBackend> inner) {
          return std::make_unique<JournalBackend>(std::move(inner), raw);
        });
        return;
      }
  }
  // The journal lives beside one name of the file: an open through another
  // hard link would not find it, and would keep a unit cut short.
  if (!created && file.stamp().links > 1) {
    const std::string name = os::fileName(file.path());
    throw Error(EG_OPEN, "OPEN",
                "El fichero " + name + " tiene más de un nombre en el disco (enlaces duros): la tabla no se abre "
                    "para modificarla, porque unos cambios cortados por un cierre anómalo no se podrían deshacer "
                    "al abrirla por otro de sus nombres. Ponga una copia del fichero en lugar de cada enlace.",
                file.path(), OS_ACCESSDENIED);
  }
  if (marked_) markBroken_ = true;
  // A file closed and opened again (an index reopened after a rollback)
  // takes back its slot when the unit on disk does not name it: slots are
  // few, and an owner may roll back any number of times.
  JournalMember* raw = nullptr;
  for (auto& m : members_)
    if (!m->file && !m->inUnit && m->name == os::fileName(file.path())) raw = m.get();
  if (!raw) {
    if (members_.size() >= static_cast<std::size_t>(kMaxMembers))
      throw Error(EG_ARG, "OPEN", "Demasiados ficheros en un diario de cambios", path_);
    auto m = std::make_unique<JournalMember>();
    m->journal = this;
    m->index = static_cast<int>(members_.size());
    m->name = os::fileName(file.path());
    raw = m.get();
    members_.push_back(std::move(m));
  }
  forgetHeld(*raw);
  raw->atMark.clear();
  raw->file = &file;
  raw->created = created;
  file.interpose([raw](std::unique_ptr<os::FileBackend> inner) {
    return std::make_unique<JournalBackend>(std::move(inner), raw);
  });
  if (unitOpen_ || created) {
    beginUnit();
    if (!raw->inUnit) enterUnit(*raw);
    // A file made in the unit must be named in the journal before it holds
    // anything, or a crash would leave it behind.
    if (created) {
      folderDirty_ = true;
      startsSynced_ = false;
      startsDurable();
    }
  }
}

void Journal::detach(os::File& file) {
  JournalMember* m = memberOf(file);
  if (!m) return;
  if (m->backend) {
    JournalBackend* b = m->backend;
    file.interpose([b](std::unique_ptr<os::FileBackend>) { return b->release(); });
  }
  // The slot stays, so member numbers in the journal keep their meaning.
  m->file = nullptr;
  if (reloading_) return;  // attached again at once: its held bytes are the unit's
  forgetHeld(*m);
  recharge();
}

void Journal::appendRecord(const std::string& rec) {
  pending_ += rec;
  // Records go out unsynced as they come: past the barrier they promise
  // nothing, and held here they would double a large unit's memory.
  if (pending_.size() >= kPendingMax && unitOpen_) flushPending();
}

std::string Journal::headerBytes() const {
  std::string h(kHeaderSize, '\0');
  std::memcpy(h.data(), kJournalMagic, 8);
  std::string salt;
  put32(salt, salt_);
  std::memcpy(h.data() + 8, salt.data(), 4);
  const std::string boot = bootId().substr(0, kBootIdSize);
  std::memcpy(h.data() + kBootIdAt, boot.data(), boot.size());
  if (!groupId_.empty()) std::memcpy(h.data() + kGroupIdAt, groupId_.data(), kGroupIdSize);
  std::string barrier;
  put64(barrier, barrier_);
  std::memcpy(h.data() + kBarrierAt, barrier.data(), 8);
  std::string len;
  put16(len, static_cast<std::uint16_t>(masterPath_.size()));
  std::memcpy(h.data() + kMasterLenAt, len.data(), 2);
  std::memcpy(h.data() + kMasterAt, masterPath_.data(), masterPath_.size());
  std::string crc;
  put32(crc, crc32(salt_, h.data(), kHeaderCrcAt));
  std::memcpy(h.data() + kHeaderCrcAt, crc.data(), 4);
  return h;
}

void Journal::writeHeader() {
  const std::string h = headerBytes();
  try {
    file_.writeAt(h.data(), h.size(), 0);
  } catch (const Error& e) {
    journalError(path_, "No se puede escribir el diario de cambios", e);
  }
  journalEnd_ = std::max<std::uint64_t>(journalEnd_, kHeaderSize);
  synced_ = false;
}

void Journal::beginUnit() {
  if (unitOpen_) return;
  // Made and locked under a scratch name, then renamed into place: under
  // its own name the journal is never seen unlocked, nor without a header.
  // A new file only, born with its header: a name of ours that is there
  // stays as it is, and what a killed unit leaves proves itself ours.
  journalEnd_ = 0;
  barrier_ = kHeaderSize;
  pending_.clear();
  std::string scratch;
  os::OpenOptions locked;
  locked.write = true;
  locked.lock = os::LockMode::Write;
  // The table's owner, who may be another account, rolls the unit back
  // after a kill: the journal is as much the table's as its files are,
  // from before it has a name.
  locked.owner = tableOwner();
  for (int attempt = 1;; ++attempt) {
    salt_ = randomSalt();
    scratch = scratchPath(path_, ::getpid(), salt_);
    try {
      // Named only once whole and locked: a kill never leaves it empty.
      file_ = os::createFile(scratch, headerBytes(), locked, "COMMIT");
      break;
    } catch (const Error& e) {
      if (e.OSCODE != os::osCodeFromErrno(EEXIST) || attempt == 100)
        journalError(path_, "No se puede crear el diario de cambios", e);
    }
  }
  journalEnd_ = kHeaderSize;
  synced_ = false;
  try {
    // The name takes only a journal of ours: what another put there since
    // the open is refused as that open would have, and stays.
    if (whatIsAt(path_) != NameHolds::Nothing) checkJournalOfTable(tablePath_, true);
    if (!os::renamePath(scratch, path_))
      throw Error(EG_WRITE, "COMMIT", "No se puede crear el diario de cambios", path_, os::lastOsError());
  } catch (...) {
    os::removeFile(scratch);
    file_.close();
    throw;
  }
  file_.renamed(path_);
  unitOpen_ = true;
  folderDirty_ = true;
  for (auto& m : members_)
    if (m->file && !m->inUnit) enterUnit(*m);
}

void Journal::enterUnit(JournalMember& m) {
  const os::FileStamp s = m.file->stamp();
  m.startSize = m.created ? 0 : s.size;
  std::string p;
  put32(p, m.created ? kMemberCreated : 0);
  put64(p, s.device);
  put64(p, s.inode);
  put64(p, m.startSize);
  put64(p, static_cast<std::uint64_t>(s.mtimeNs));
  p += m.name;
  appendRecord(record(salt_, RecordType::Member, m.index, p));
  m.inUnit = true;
  startsSynced_ = false;
}

void Journal::saveOld(JournalMember& m, std::uint64_t block, const char* oldBytes) {
  const std::uint64_t from = block * kBlockSize;
  std::string p;
  put64(p, from);
  const std::size_t n = static_cast<std::size_t>(m.heldEnd(block) - from);
  p.resize(8 + n);
  std::size_t got = n;
  if (oldBytes) std::memcpy(p.data() + 8, oldBytes, n);
  else if (const int err = m.inner().read(p.data() + 8, n, from, got))
    throw Error(EG_READ, "READ", "Error al leer el fichero", m.file ? m.file->path() : m.name, os::osCodeFromErrno(err));
  p.resize(8 + got);
  appendRecord(record(salt_, RecordType::Block, m.index, p));
  m.saved.insert(block);
}

void Journal::flushPending() {
  if (pending_.empty()) return;
  // A member journal never holds a record its group's master does not name.
  if (group_) group_->masterDurable();
  try {
    file_.writeAt(pending_.data(), pending_.size(), journalEnd_);
  } catch (const Error& e) {
    journalError(path_, "No se puede escribir el diario de cambios", e);
  }
  journalEnd_ += pending_.size();
  pending_.clear();
  if (pending_.capacity() > kPendingMax * 2) std::string().swap(pending_);
  synced_ = false;
}

// A sync point: what follows may overwrite old bytes the records name.
void Journal::syncJournal() {
  flushPending();
  if (barrier_ != journalEnd_) {
    // After the records it covers. Should a power cut keep it without them,
    // recovery refuses rather than undoing half a unit.
    barrier_ = journalEnd_;
    writeHeader();
  }
  if (!syncOn()) return;
  if (!synced_) {
    try {
      file_.sync();
    } catch (const Error& e) {
      journalError(path_, "No se puede guardar el diario de cambios", e);
    }
    ++syncs_;
    synced_ = true;
  }
  // A journal is worth nothing while its name can still vanish: its own
  // entry and those of the files made in the unit go with its first sync.
  if (folderDirty_) {
    syncFolder(folder_, true);
    ++syncs_;
    folderDirty_ = false;
  }
}

void Journal::startsDurable() {
  if (startsSynced_) return;
  flushPending();
  syncJournal();
  startsSynced_ = true;
}

void Journal::openMember(JournalMember& m) {
  if (m.open) return;
  appendRecord(record(salt_, RecordType::Open, m.index, {}));
  flushPending();
  m.open = true;
}

namespace {
std::string stampPayload(const os::FileStamp& s) {
  std::string p;
  put64(p, s.size);
  put64(p, static_cast<std::uint64_t>(s.mtimeNs));
  put64(p, s.device);
  put64(p, s.inode);
  return p;
}
}  // namespace

void Journal::stampMember(JournalMember& m) {
  if (!m.open || !m.backend) return;
  os::FileStamp s;
  if (m.inner().stamp(s) != 0) return;  // no stamp: recovery checks identity only
  appendRecord(record(salt_, RecordType::Stamp, m.index, stampPayload(s)));
  m.open = false;
}

void Journal::stampPlaced(JournalMember& m, os::File& placed) {
  appendRecord(record(salt_, RecordType::Stamp, m.index, stampPayload(placed.stamp())));
  // In the file before the name changes: a kill after the rename finds it.
  flushPending();
  m.open = false;
}

void Journal::placing(os::File& file) {
  JournalMember* m = memberOf(file);
  if (!m) throw Error(EG_ARG, "PACK", "El fichero no está en el diario de cambios", file.path());
  beginUnit();
  stampPlaced(*m, file);
}

void Journal::settle() {
  if (!unitOpen_) return;
  for (auto& m : members_) stampMember(*m);
  flushPending();
}

void Journal::spillIfFull() {
  recharge();
  if (spilling_ || restoring_) return;
  if (held_ > holdLimit_) return spill();
  if (gJournalBytes <= settings().cacheBudget / 2) return;
  // Over their share: the journal that gives back most spills, this one or
  // another (a spill never reaches an owner, so any journal may spill now).
  Journal* most = this;
  for (Journal* j : journals())
    if (j->unitOpen_ && !j->spilling_ && !j->restoring_ && !j->reloading_ && j->spillable() > most->spillable())
      most = j;
  // Too little to give back is not worth a sync at every write.
  if (most->spillable() < (256u << 10)) return;
  most->spill();
}

void Journal::prepare() {
  flushOwner();
  recordsDurable();
}

// Records out and synced; from then on the saved blocks may be overwritten.
void Journal::recordsDurable() {
  if (!unitOpen_) return;
  for (auto& m : members_)
    if (!m->held.empty() && !m->open) {
      appendRecord(record(salt_, RecordType::Open, m->index, {}));
      m->open = true;
    }
  flushPending();
  syncJournal();
  startsSynced_ = true;
  for (auto& m : members_) m->durable = m->saved;
}

void Journal::writeHeld() { writeHeldBlocks(syncOn()); }

void Journal::writeHeldBlocks(bool syncMembers) {
  if (!unitOpen_) return;
  for (auto& m : members_) {
    if (m->held.empty() || !m->backend) continue;
    auto& f = m->inner();
    // Adjacent blocks go out together.
    std::string run;
    std::uint64_t runAt = 0;
    auto out = [&] {
      std::size_t done = 0;
      for (std::size_t at = 0; at < run.size(); at += done) {
        if (const int err = f.write(run.data() + at, run.size() - at, runAt + at, done)) m->fail("COMMIT", err);
        if (done == 0) m->fail("COMMIT", ENOSPC);
      }
      run.clear();
    };
    for (auto& [b, bytes] : m->held) {
      if (!run.empty() && runAt + run.size() != b * kBlockSize) out();
      if (run.empty()) runAt = b * kBlockSize;
      run += bytes;
      if (run.size() >= (1u << 20)) out();
    }
    if (!run.empty()) out();
    m->held.clear();
  }
  held_ = 0;
  heldBlocks_ = 0;
  if (!syncMembers) return;
  for (auto& m : members_) {
    if (!m->changed || !m->backend) continue;
    if (const int err = m->inner().sync()) m->fail("COMMIT", err);
    ++syncs_;
  }
}

// No owner flush here: it writes through the members and so into the
// spill itself, and a spill that flushed its owner would start another one
// from each of the owner's writes. Nothing in a spill goes through a
// member's backend, so it is bounded by what is held.
void Journal::spill() {
  if (spilling_) return;
  spilling_ = true;
  try {
    recordsDurable();
    writeHeldBlocks(false);  // the members are synced at commit, not now
    for (auto& m : members_) stampMember(*m);
  } catch (...) {
    spilling_ = false;
    recharge();
    throw;
  }
  spilling_ = false;
  recharge();
}

void Journal::finish() {
  if (!unitOpen_) return;
  if (!os::removeFile(path_))
    throw Error(EG_WRITE, "COMMIT", "No se puede borrar el diario de cambios", path_, os::lastOsError());
  file_.close();
  for (const std::string& k : keeps_) os::removeFile(k);
  endUnit();
}

// Only once nothing of the unit is kept in it: a kept file that could not
// be removed stays with its folder, lock freed, for the table's next sweep.
void Journal::dropKeepFolder() {
  if (!keepFolder_.isOpen()) return;
  bool left = false;
  for (const std::string& k : keeps_) left = left || os::exists(k);
  if (left) keepFolder_.abandon();
  else keepFolder_.remove();
}

void Journal::finishCommitted() noexcept {
  try {
    finish();
  } catch (const Error&) {
    file_.close();
    for (const std::string& k : keeps_) os::removeFile(k);
    endUnit();
  }
}

void Journal::endUnit() {
  unitOpen_ = false;
  startsSynced_ = false;
  std::string().swap(pending_);
  held_ = 0;
  heldBlocks_ = 0;
  atMarkBytes_ = 0;
  journalEnd_ = 0;
  synced_ = true;
  dropKeepFolder();
  keeps_.clear();
  marked_ = markBroken_ = false;
  for (auto& m : members_) {
    m->atMark.clear();
    m->inUnit = m->changed = m->open = m->replaced = m->kept = m->created = m->bypass = false;
    m->saved.clear();
    m->durable.clear();
    m->held.clear();
  }
  recharge();
}

void Journal::commit() {
  if (group_) return;
  flushOwner();
  if (!unitOpen_) return;
  prepare();
  writeHeld();
  finish();
  if (syncOn()) {
    syncFolder(folder_, true);
    ++syncs_;
  }
}

void Journal::rollback() {
  if (!unitOpen_) return;
  for (auto& m : members_) {
    forgetHeld(*m);
    if (m->inUnit && !m->open) {
      appendRecord(record(salt_, RecordType::Open, m->index, {}));
      m->open = true;
    }
  }
  held_ = 0;
  heldBlocks_ = 0;
  // Every member open: a crash in the middle of this is rolled back again.
  flushPending();
  ParsedJournal parsed = parseJournal(file_);
  std::vector<os::File*> files, owners;
  for (auto& m : members_) {
    files.push_back(m->file);
    m->bypass = true;
  }
  owners = files;
  try {
    undoUnit(parsed, folder_, files, syncOn());
  } catch (...) {
    for (auto& m : members_) m->bypass = false;
    throw;
  }
  for (std::size_t i = 0; i < members_.size(); ++i) {
    JournalMember& m = *members_[i];
    m.bypass = false;
    m.file = owners[i];
    // A reopened (restored) file needs the journal over it again.
    if (m.file && m.file->isOpen() && !m.backend) {
      JournalMember* raw = &m;
      m.file->interpose([raw](std::unique_ptr<os::FileBackend> inner) {
        return std::make_unique<JournalBackend>(std::move(inner), raw);
      });
    }
  }
  os::removeFile(path_);
  file_.close();
  if (syncOn()) syncFolder(folder_);
  endUnit();
  reloadOwner();
}

os::NewOwner Journal::tableOwner() {
  for (auto& m : members_)
    if (m->index == 0 && m->file && m->file->isOpen() && m->file->descriptor() >= 0)
      return os::ownerOf(m->file->descriptor());
  // The table's file itself, never through a link, whatever file system a
  // test put in force.
  int err = 0;
  const auto table = os::osFileSystem().open(tablePath_, os::OpenOptions{}, err);
  return table ? os::ownerOf(table->descriptor()) : os::NewOwner{};
}

// The old file of member m goes to the unit's work folder of kept files
// (keepFolderPrefix) under its Keep record, synced first: by a hard link,
// its name left in place, or, where `moveOut` or where the file system has
// no hard links (exFAT, FAT), by a rename, which leaves the name empty
// until the caller puts something there. Recovery puts it back either way
// (JournalRollback.h); a kill before the link or rename leaves the old file
// where it was.
bool Journal::keepOld(JournalMember& m, const std::string& target, bool moveOut, const char* funcSym,
                      bool mayMove) {
  const os::FileStamp old = m.file->stamp();
  if (!keepFolder_.isOpen()) {
    // Only this table's sweep takes it, and only once no journal needs it:
    // a unit killed between its commit point and the keep's removal leaves
    // nothing the next open cannot prove its own.
    // The table's owner rolls a killed unit back, and sweeps the folder
    // after: it is the table folder's, and as open as that folder is.
    // From the folder held: its name may lead elsewhere by now.
    os::NewOwner owner;
    struct stat around {};
    int err = 0;
    const os::HeldFolder table = os::HeldFolder::open(folder_.empty() ? "." : folder_, err);
    if (table.isOpen() && ::fstat(table.fd(), &around) == 0 && S_ISDIR(around.st_mode))
      owner = {true, around.st_uid, around.st_gid, (around.st_mode & 02077) | 0700};
    keepFolder_ = os::ScratchFolder(folder_, keepFolderPrefix(path_), funcSym, owner);
    folderDirty_ = true;  // its name goes with the journal's next sync
  }
  const std::string keepName = os::fileName(target) + "." + std::to_string(::getpid()) + "_" +
                               std::to_string(salt_) + ".vrk";
  const std::string keep = keepFolder_.path() + keepName;
  std::string p;
  put64(p, old.device);
  put64(p, old.inode);
  p += keepFolder_.name() + "/" + keepName;
  appendRecord(record(salt_, RecordType::Keep, m.index, p));
  openMember(m);
  syncJournal();
  // The file the member holds, not whatever its name leads to now.
  bool linked = !moveOut && os::linkFile(os::heldFilePath(*m.file, target), keep);
  // Its Keep record names a file that is not there: recovery takes the
  // old file for one that never left its place, as it has.
  if (!linked && !moveOut && !mayMove && os::lastFailureNoHardLinks()) return false;
  const bool moved = !linked && (moveOut || os::lastFailureNoHardLinks()) && os::renamePath(target, keep);
  if (!linked && !moved) {
    // The file the member holds has no name left: another program removed it.
    const int code = !moveOut && !os::stillNamed(target, *m.file) ? OS_GONE : os::lastOsError();
    throw Error(EG_WRITE, funcSym, "No se puede guardar el fichero anterior", os::shownPath(keep), code);
  }
  keeps_.push_back(keep);
  // Durable before the name is used again.
  if (syncOn()) {
    syncFolder(keepFolder_.path(), true);
    ++syncs_;
    if (moved) {
      syncFolder(folder_, true);
      ++syncs_;
    }
  }
  return true;
}

void Journal::replace(os::File& file, os::File fresh) {
  JournalMember* m = memberOf(file);
  if (!m) throw Error(EG_ARG, "PACK", "El fichero no está en el diario de cambios", file.path());
  beginUnit();
  if (marked_) markBroken_ = true;
  const std::string target = file.path();
  // Before the old file may leave its name (no hard links: it is moved).
  os::keepOwnerAndMode(file, fresh);
  if (!m->replaced && !m->kept) {
    keepOld(*m, target, false, "PACK");
    // Kept now: a retry after a failure below keeps it no second time.
    m->kept = true;
  }
  stampPlaced(*m, fresh);
  if (!os::renamePath(fresh.path(), target))
    throw Error(EG_WRITE, "PACK", "No se puede sustituir el fichero", target, os::lastOsError());
  fresh.renamed(target);
  // The old file's held blocks mean nothing for the new one.
  forgetHeld(*m);
  recharge();
  m->replaced = true;
  m->changed = true;
  if (m->backend) m->backend->forget();
  m->backend = nullptr;
  file = std::move(fresh);
  JournalMember* raw = m;
  m->file = &file;
  file.interpose([raw](std::unique_ptr<os::FileBackend> inner) {
    return std::make_unique<JournalBackend>(std::move(inner), raw);
  });
  // The new name is durable before anything depends on it.
  if (syncOn()) {
    syncFolder(folder_, true);
    ++syncs_;
  }
}

bool Journal::keepAhead(os::File& file, const char* funcSym) {
  JournalMember* m = memberOf(file);
  if (!m) throw Error(EG_ARG, funcSym, "El fichero no está en el diario de cambios", file.path());
  if (m->replaced || m->kept) return true;
  beginUnit();
  if (marked_) markBroken_ = true;
  const std::string target = file.path();
  if (!keepOld(*m, target, false, funcSym, false)) return false;
  m->kept = true;
  return true;
}

void Journal::drop(os::File& file, const char* funcSym) {
  JournalMember* m = memberOf(file);
  if (!m) throw Error(EG_ARG, funcSym, "El fichero no está en el diario de cambios", file.path());
  if (m->replaced || m->created) throw Error(EG_ARG, funcSym, "El fichero ya se ha sustituido en esta unidad", file.path());
  beginUnit();
  if (marked_) markBroken_ = true;
  keepOld(*m, file.path(), true, funcSym);
  forgetHeld(*m);
  recharge();
  m->replaced = true;
  if (m->backend) m->backend->forget();
  m->backend = nullptr;
  m->file = nullptr;
  // Closed now: the kept file is removed at the end of the unit, and one
  // removed while open would stay on a FUSE file system as a hidden name.
  file.close();
}

void Journal::mark() {
  marked_ = true;
  markBroken_ = false;
  markOpen_ = unitOpen_;
  atMarkBytes_ = 0;
  for (auto& m : members_) {
    m->atMark.clear();
    m->markSize = 0;
    if (!markOpen_ || !m->backend) continue;
    if (m->inner().size(m->markSize) != 0) markBroken_ = true;
  }
  recharge();
  if (markOwner_) markOwner_();
}

void Journal::keepAtMark(JournalMember& m, std::uint64_t from, std::uint64_t to) {
  to = std::min(to, m.markSize);
  if (from >= to) return;
  const std::uint64_t last = (to - 1) / kBlockSize;
  for (std::uint64_t b = from / kBlockSize; b <= last;) {
    if (m.atMark.count(b)) {
      ++b;
      continue;
    }
    const std::uint64_t at = b * kBlockSize;
    const std::uint64_t end = std::min(at + kBlockSize, m.markSize);
    // A held block is in memory whole: no read.
    if (auto h = m.held.find(b); h != m.held.end() && end - at <= h->second.size()) {
      m.atMark.emplace(b, h->second.substr(0, static_cast<std::size_t>(end - at)));
      atMarkBytes_ += static_cast<std::size_t>(end - at) + kHeldOverhead;
      ++b;
      continue;
    }
    // The blocks up to the next kept or held one, read in one call.
    std::uint64_t e = b + 1;
    while (e <= last && !m.atMark.count(e) && !m.held.count(e)) ++e;
    const std::uint64_t runEnd = std::min(e * kBlockSize, m.markSize);
    std::string bytes(static_cast<std::size_t>(runEnd - at), '\0');
    std::size_t got = 0;
    if (const int err = m.backend->read(bytes.data(), bytes.size(), at, got)) m.fail("READ", err);
    for (std::uint64_t x = b; x < e; ++x) {
      const std::size_t off = static_cast<std::size_t>(std::min<std::uint64_t>((x - b) * kBlockSize, got));
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, got - off));
      m.atMark.emplace(x, std::string(bytes, off, n));
      atMarkBytes_ += n + kHeldOverhead;
    }
    b = e;
  }
}

void Journal::rollbackToMark() {
  if (!canRollbackToMark())
    throw Error(EG_WRITE, "ROLLBACK", "No se pueden deshacer solo los últimos cambios", path_);
  if (!markOpen_ || !unitOpen_) {
    // Nothing of the unit had reached the files at the mark.
    if (unitOpen_) rollback();
    else reloadOwner();
    mark();
    return;
  }
  // What the owner still holds belongs to the part that goes back.
  std::function<void()> flush = std::move(flush_);
  flush_ = nullptr;
  restoring_ = true;
  try {
    for (auto& m : members_) {
      if (!m->backend) continue;
      std::uint64_t size = 0;
      if (const int err = m->inner().size(size)) m->fail("READ", err);
      if (size != m->markSize && m->backend->truncate(m->markSize) != 0) m->fail("WRITE", EIO);
      for (const auto& [b, bytes] : m->atMark) {
        std::size_t done = 0;
        m->backend->write(bytes.data(), bytes.size(), b * kBlockSize, done);
      }
      m->atMark.clear();
    }
    atMarkBytes_ = 0;
    // The owner reopens its files, reading them before the journal is
    // over them again: nothing may stay held. An owner that goes back in
    // memory keeps its files open under the journal.
    if (!backToMark_) spill();
  } catch (...) {
    restoring_ = false;
    flush_ = std::move(flush);
    markBroken_ = true;
    throw;
  }
  restoring_ = false;
  flush_ = std::move(flush);
  if (backToMark_) {
    try {
      backToMark_();
    } catch (...) {
      markBroken_ = true;
      throw;
    }
    return;
  }
  reloading_ = true;
  try {
    reloadOwner();
  } catch (...) {
    reloading_ = false;
    markBroken_ = true;
    throw;
  }
  reloading_ = false;
}

void Journal::setGroup(CommitGroup* group, const std::string& masterPath, const std::string& groupId) {
  if (group && masterPath.size() > kMaxMasterPath)
    throw Error(EG_ARG, "COMMIT", "Ruta de grupo de cambios demasiado larga", masterPath);
  CommitGroup* const oldGroup = group_;
  std::string oldMaster = std::move(masterPath_), oldId = std::move(groupId_);
  group_ = group;
  masterPath_ = group ? masterPath : std::string();
  groupId_ = group ? groupId : std::string();
  if (!unitOpen_) return;
  try {
    writeHeader();
  } catch (const Error&) {
    // Still in the group it was in: a group must always know its members.
    group_ = oldGroup;
    masterPath_ = std::move(oldMaster);
    groupId_ = std::move(oldId);
    throw;
  }
}

}  // namespace dbf
