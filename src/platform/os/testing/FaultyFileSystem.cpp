#include "platform/os/testing/FaultyFileSystem.h"

#include "platform/os/HeldFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace os {

namespace {

bool endsWithIgnoringCase(std::string_view text, std::string_view ending) {
  if (ending.size() > text.size()) return false;
  const std::string_view tail = text.substr(text.size() - ending.size());
  return std::equal(tail.begin(), tail.end(), ending.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// One change not yet synced: what the file held in [offset, offset + oldBytes)
// and its size before it. Undone in reverse order, these give back the file
// as it was before the first of them.
struct Change {
  std::uint64_t offset = 0;
  std::string oldBytes;
  std::uint64_t oldSize = 0;
};

// A file by identity, whatever names it goes by.
struct FileId {
  std::uint64_t device = 0, inode = 0;
  bool operator<(const FileId& o) const { return device != o.device ? device < o.device : inode < o.inode; }
  bool operator==(const FileId& o) const { return device == o.device && inode == o.inode; }
};

bool idOf(const std::string& path, FileId& id, bool* regular = nullptr) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  if (regular) *regular = S_ISREG(st.st_mode);
  return true;
}

// A folder by identity, through any symbolic link to it; errno when none.
int folderIdOf(const std::string& path, FileId& id) {
  struct stat st {};
  if (::stat(path.empty() ? "." : path.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return 0;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

struct FileState {
  std::vector<Change> unsynced;
  std::set<std::string> names;  // every name it was known by: one of them still is
};

struct PathState {
  int writes = 0, truncates = 0, syncs = 0, folderChanges = 0;
};

// A change of folder entries not yet made durable. `stash` is an extra link
// to a file that the change took a name from, so that a power cut can give
// the name back; `folders` are those still to be synced.
struct FolderChange {
  enum Kind { Create, Remove, Rename, Link } kind;
  std::string from, to;  // Create and Remove: `from` only
  FileId file;
  std::string stash;
  FileId stashed;  // the file the stash holds
  std::vector<FileId> folders;
};

struct Planned {
  FaultyFileSystem::Op op;
  int remaining;
  int err;  // 0: a short write
  bool thenFull;
  std::string ending;
};

class FaultyBackend;

}  // namespace

struct FaultyFileSystem::State {
  std::recursive_mutex mutex;
  std::mt19937_64 rng;
  std::map<std::string, PathState> paths;
  std::map<FileId, FileState> files;
  std::vector<FolderChange> pending;
  std::string stashDir;
  int stashCount = 0;
  std::vector<Planned> planned;
  int crashIn = 0;  // 0: no crash planned
  int generation = 0;
  bool crashed = false;
  bool dropAll = false;
  std::set<FaultyBackend*> live;

  // Counts one operation against the planned faults; the one that fires, if any.
  bool due(Op op, const std::string& path, Planned& fired) {
    bool found = false;
    for (auto it = planned.begin(); it != planned.end();) {
      if (it->op == op && endsWithIgnoringCase(path, it->ending) && --it->remaining == 0) {
        if (!found) fired = *it;
        found = true;
        it = planned.erase(it);
      } else {
        ++it;
      }
    }
    return found;
  }

  // True when this change is the moment of the power cut (which then happens).
  bool crashTick() {
    if (crashIn == 0 || --crashIn > 0) return false;
    crash();
    return true;
  }

  ~State() {
    if (stashDir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(stashDir, ec);
  }

  void crash();
  void undoFolderChanges();
  // A fresh name in the stash for a link to `path`'s file, or "" when it
  // cannot have one (another device): its name is then not given back.
  std::string stashLink(const std::string& path);
  void durable(FolderChange& c);
  bool pendingFolder(const std::string& path, std::vector<FileId>& into) {
    FileId id;
    if (folderIdOf(folderOf(path), id)) return false;
    if (std::find(into.begin(), into.end(), id) == into.end()) into.push_back(id);
    return true;
  }
  // A folder change about to happen: counted, and the power may go here.
  // EIO when it must not happen.
  int folderTick(const std::string& countedPath) {
    ++paths[countedPath].folderChanges;
    if (crashed) return EIO;  // a dead process changes no folder
    return crashTick() ? EIO : 0;
  }
  int count(std::string_view ending, int PathState::*field) {
    int n = 0;
    for (const auto& [path, ps] : paths)
      if (endsWithIgnoringCase(path, ending)) n += ps.*field;
    return n;
  }
};

namespace {

class FaultyBackend final : public FileBackend {
 public:
  FaultyBackend(std::shared_ptr<FaultyFileSystem::State> s, std::unique_ptr<FileBackend> inner, std::string path,
                FileId id)
      : s_(std::move(s)), inner_(std::move(inner)), path_(std::move(path)), id_(id), generation_(s_->generation) {
    s_->live.insert(this);
    s_->files[id_].names.insert(path_);
  }
  ~FaultyBackend() override {
    std::lock_guard lock(s_->mutex);
    s_->live.erase(this);
  }

  // The process died: what it held goes, locks included.
  void kill() { inner_.reset(); }
  void calm() { fullNext_ = false; }
  // Renamed while open: faults and counts follow the new name.
  void renamed(const std::string& from, const std::string& to) {
    if (path_ == from) path_ = to;
  }

  int read(void* buf, std::size_t n, std::uint64_t offset, std::size_t& done) override {
    std::lock_guard lock(s_->mutex);
    done = 0;
    if (dead()) return EIO;
    return inner_->read(buf, n, offset, done);
  }

  int write(const void* buf, std::size_t n, std::uint64_t offset, std::size_t& done) override {
    std::lock_guard lock(s_->mutex);
    done = 0;
    if (dead()) return EIO;
    ++paths().writes;
    if (s_->crashTick()) return EIO;
    if (std::exchange(fullNext_, false)) return 0;  // no progress
    Planned fault;
    if (s_->due(FaultyFileSystem::Op::Write, path_, fault)) {
      if (fault.err != 0) return fault.err;
      n /= 2;
      fullNext_ = fault.thenFull && n > 0;  // with nothing written, the caller already sees no progress
    }
    if (const int err = remember(offset, n)) return err;
    return inner_->write(buf, n, offset, done);
  }

  int size(std::uint64_t& out) override {
    std::lock_guard lock(s_->mutex);
    if (dead()) return EIO;
    return inner_->size(out);
  }

  int truncate(std::uint64_t size) override {
    std::lock_guard lock(s_->mutex);
    if (dead()) return EIO;
    ++paths().truncates;
    if (s_->crashTick()) return EIO;
    Planned fault;
    if (s_->due(FaultyFileSystem::Op::Truncate, path_, fault) && fault.err != 0) return fault.err;
    std::uint64_t old = 0;
    if (const int err = inner_->size(old)) return err;
    if (const int err = remember(size, old > size ? old - size : 0)) return err;
    return inner_->truncate(size);
  }

  int sync() override {
    std::lock_guard lock(s_->mutex);
    if (dead()) return EIO;
    ++paths().syncs;
    if (s_->crashTick()) return EIO;
    Planned fault;
    if (s_->due(FaultyFileSystem::Op::Sync, path_, fault) && fault.err != 0) return fault.err;
    if (const int err = inner_->sync()) return err;
    // The data of the file is on the disk, whichever description or name wrote it.
    s_->files[id_].unsynced.clear();
    return 0;
  }

  int stamp(FileStamp& out) override {
    std::lock_guard lock(s_->mutex);
    if (dead()) return EIO;
    return inner_->stamp(out);
  }

  int descriptor() override { return dead() ? -1 : inner_->descriptor(); }

 private:
  bool dead() const { return !inner_ || generation_ != s_->generation; }
  PathState& paths() { return s_->paths[path_]; }

  // Keeps what [offset, offset + n) holds now, for a power cut to put back.
  int remember(std::uint64_t offset, std::size_t n) {
    Change c;
    c.offset = offset;
    if (const int err = inner_->size(c.oldSize)) return err;
    if (offset < c.oldSize) {
      c.oldBytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(n, c.oldSize - offset)));
      std::size_t got = 0;
      if (const int err = inner_->read(c.oldBytes.data(), c.oldBytes.size(), offset, got)) return err;
      c.oldBytes.resize(got);
    }
    s_->files[id_].unsynced.push_back(std::move(c));
    return 0;
  }

  std::shared_ptr<FaultyFileSystem::State> s_;
  std::unique_ptr<FileBackend> inner_;
  std::string path_;
  FileId id_;
  int generation_;
  bool fullNext_ = false;
};

}  // namespace

std::string FaultyFileSystem::State::stashLink(const std::string& path) {
  if (stashDir.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vrk-faulty-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return {};
    stashDir = tmpl;
  }
  const std::string stash = stashDir + "/" + std::to_string(++stashCount);
  return ::link(path.c_str(), stash.c_str()) == 0 ? stash : std::string();
}

void FaultyFileSystem::State::durable(FolderChange& c) {
  if (c.stash.empty()) return;
  ::unlink(c.stash.c_str());
  c.stash.clear();
  // A file left with no name is gone: its number may come back for another.
  const auto it = files.find(c.stashed);
  if (it == files.end()) return;
  for (const std::string& name : it->second.names) {
    FileId now;
    if (idOf(name, now) && now == c.stashed) return;
  }
  files.erase(it);
}

// Newest first, each change undone as far as the folders still allow.
void FaultyFileSystem::State::undoFolderChanges() {
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
    FolderChange& c = *it;
    FileId now;
    switch (c.kind) {
      case FolderChange::Create:
        if (idOf(c.from, now) && now == c.file) ::unlink(c.from.c_str());
        break;
      case FolderChange::Remove:
        if (!c.stash.empty()) ::link(c.stash.c_str(), c.from.c_str());
        break;
      case FolderChange::Rename:
        if (idOf(c.to, now) && now == c.file) ::rename(c.to.c_str(), c.from.c_str());
        if (!c.stash.empty()) ::link(c.stash.c_str(), c.to.c_str());
        break;
      case FolderChange::Link:
        if (idOf(c.to, now) && now == c.file) ::unlink(c.to.c_str());
        break;
    }
  }
  for (FolderChange& c : pending) durable(c);
  pending.clear();
}

void FaultyFileSystem::State::crash() {
  ++generation;
  crashed = true;
  planned.clear();
  crashIn = 0;
  for (FaultyBackend* b : live) b->kill();
  undoFolderChanges();
  for (auto& [id, fs] : files) {
    if (fs.unsynced.empty()) continue;
    const std::size_t keep =
        dropAll ? 0 : std::uniform_int_distribution<std::size_t>(0, fs.unsynced.size())(rng);
    // A file that lost every name with its folder's changes is gone whole.
    std::string path;
    for (const std::string& name : fs.names) {
      FileId now;
      if (idOf(name, now) && now == id) {
        path = name;
        break;
      }
    }
    int err = 0;
    OpenOptions rw;
    rw.write = true;
    auto file = path.empty() ? nullptr : osFileSystem().open(path, rw, err);
    if (file) {
      for (std::size_t i = fs.unsynced.size(); i > keep; --i) {
        const Change& c = fs.unsynced[i - 1];
        std::size_t done = 0;
        file->write(c.oldBytes.data(), c.oldBytes.size(), c.offset, done);
        file->truncate(c.oldSize);
      }
    }
    fs.unsynced.clear();
  }
}

FaultyFileSystem::FaultyFileSystem(std::uint64_t seed) : state_(std::make_shared<State>()) {
  state_->rng.seed(seed);
}

FaultyFileSystem::~FaultyFileSystem() {
  std::lock_guard lock(state_->mutex);
  state_->planned.clear();
  state_->crashIn = 0;
}

std::unique_ptr<FileBackend> FaultyFileSystem::open(const std::string& path, const OpenOptions& options, int& err) {
  std::lock_guard lock(state_->mutex);
  FileId id;
  const bool creates = options.create && !idOf(path, id) && errno == ENOENT;
  if (creates) {
    if ((err = state_->folderTick(path))) return nullptr;
  }
  OpenOptions inner = options;
  inner.truncate = false;  // done below, as a change a power cut can undo
  auto base = osFileSystem().open(path, inner, err);
  // A file made and then refused (its lock) is still a change of its folder.
  if (creates && idOf(path, id)) {
    // A new file: whatever was known of an earlier one by its number is not its own.
    state_->files.erase(id);
    FolderChange c{FolderChange::Create, path, {}, id, {}, {}, {}};
    state_->pendingFolder(path, c.folders);
    state_->pending.push_back(std::move(c));
  }
  if (!base) return nullptr;
  FileStamp st;
  if ((err = base->stamp(st))) return nullptr;
  auto backend = std::make_unique<FaultyBackend>(state_, std::move(base), path, FileId{st.device, st.inode});
  if (options.truncate) {
    if (const int e = backend->truncate(0)) {
      err = e;
      return nullptr;
    }
  }
  return backend;
}

std::unique_ptr<FileBackend> FaultyFileSystem::create(const std::string& path, std::string_view bytes,
                                                      const OpenOptions& options, int& err) {
  std::lock_guard lock(state_->mutex);
  FileId id;
  if (idOf(path, id)) {
    err = EEXIST;  // nothing changes
    return nullptr;
  }
  if ((err = state_->folderTick(path))) return nullptr;
  // Made empty, so that the bytes go as a write of this file system's.
  auto base = osFileSystem().create(path, {}, options, err);
  if (!base) return nullptr;
  FileStamp st;
  if ((err = base->stamp(st))) return nullptr;
  id = FileId{st.device, st.inode};
  state_->files.erase(id);  // a new file, whatever its number was before
  FolderChange c{FolderChange::Create, path, {}, id, {}, {}, {}};
  state_->pendingFolder(path, c.folders);
  state_->pending.push_back(std::move(c));
  auto file = std::make_unique<FaultyBackend>(state_, std::move(base), path, id);
  for (std::size_t at = 0; at < bytes.size() && err == 0;) {
    std::size_t done = 0;
    err = file->write(bytes.data() + at, bytes.size() - at, at, done);
    if (err == 0 && done == 0) err = ENOSPC;
    at += done;
  }
  if (err == 0) return file;
  file.reset();
  remove(path);  // nothing left, as promised
  return nullptr;
}

std::unique_ptr<FileBackend> FaultyFileSystem::openUnnamed(const std::string& path, const OpenOptions& options,
                                                           int& err) {
  std::lock_guard lock(state_->mutex);
  if (state_->crashed) {
    err = EIO;  // a dead process makes nothing
    return nullptr;
  }
  auto base = osFileSystem().openUnnamed(path, options, err);
  if (!base) return nullptr;
  FileStamp st;
  if ((err = base->stamp(st))) return nullptr;
  const FileId id{st.device, st.inode};
  state_->files.erase(id);  // a new file, whatever its number was before
  return std::make_unique<FaultyBackend>(state_, std::move(base), path, id);
}

int FaultyFileSystem::remove(const std::string& path) {
  std::lock_guard lock(state_->mutex);
  if (const int err = state_->folderTick(path)) return err;
  FileId id;
  bool regular = false;
  if (!idOf(path, id, &regular)) return errno;
  FolderChange c{FolderChange::Remove, path, {}, id, regular ? state_->stashLink(path) : std::string(), id, {}};
  if (::unlink(path.c_str()) != 0) {
    const int err = errno;
    state_->durable(c);
    return err;
  }
  if (!c.stash.empty()) state_->files[id].names.insert(c.stash);
  state_->pendingFolder(path, c.folders);
  state_->pending.push_back(std::move(c));
  return 0;
}

int FaultyFileSystem::rename(const std::string& from, const std::string& to) {
  std::lock_guard lock(state_->mutex);
  if (const int err = state_->folderTick(to)) return err;
  FileId id, old;
  if (!idOf(from, id)) return errno;
  bool regular = false;
  const bool replaces = idOf(to, old, &regular);
  if (replaces && old == id) return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;  // one file: nothing changes
  FolderChange c{FolderChange::Rename, from, to, id, replaces && regular ? state_->stashLink(to) : std::string(),
                 old, {}};
  if (::rename(from.c_str(), to.c_str()) != 0) {
    const int err = errno;
    state_->durable(c);
    return err;
  }
  state_->files[id].names.insert(to);
  if (!c.stash.empty()) state_->files[old].names.insert(c.stash);
  for (FaultyBackend* b : state_->live) b->renamed(from, to);
  state_->pendingFolder(from, c.folders);
  state_->pendingFolder(to, c.folders);
  state_->pending.push_back(std::move(c));
  return 0;
}

int FaultyFileSystem::link(const std::string& existing, const std::string& newPath) {
  std::lock_guard lock(state_->mutex);
  if (const int err = state_->folderTick(newPath)) return err;
  FileId id;
  int held = -1;
  std::string byName;
  if (heldFileOf(existing, held, byName)) {
    struct stat st {};
    if (::fstat(held, &st) != 0) return errno;
    id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  } else if (!idOf(existing, id)) {
    return errno;
  }
  if (const int err = osFileSystem().link(existing, newPath)) return err;
  state_->files[id].names.insert(newPath);
  FolderChange c{FolderChange::Link, existing, newPath, id, {}, {}, {}};
  state_->pendingFolder(newPath, c.folders);
  state_->pending.push_back(std::move(c));
  return 0;
}

int FaultyFileSystem::syncFolder(const std::string& folder) {
  std::lock_guard lock(state_->mutex);
  if (const int err = state_->folderTick(folder)) return err;
  // What a sync makes durable is this fake's to say: the disk under the
  // test need not wait for it.
  FileId id;
  if (const int err = folderIdOf(folder, id)) return err;
  for (auto it = state_->pending.begin(); it != state_->pending.end();) {
    auto& f = it->folders;
    f.erase(std::remove(f.begin(), f.end(), id), f.end());
    if (f.empty()) {
      state_->durable(*it);
      it = state_->pending.erase(it);
    } else {
      ++it;
    }
  }
  return 0;
}

void FaultyFileSystem::fail(Op op, int nth, int err, std::string_view pathEnding) {
  std::lock_guard lock(state_->mutex);
  state_->planned.push_back({op, nth, err, false, std::string(pathEnding)});
}

void FaultyFileSystem::shortWrite(int nth, bool thenFull, std::string_view pathEnding) {
  std::lock_guard lock(state_->mutex);
  state_->planned.push_back({Op::Write, nth, 0, thenFull, std::string(pathEnding)});
}

void FaultyFileSystem::crashAt(int nth) {
  std::lock_guard lock(state_->mutex);
  state_->crashIn = nth;
}

void FaultyFileSystem::crashNow() {
  std::lock_guard lock(state_->mutex);
  state_->crash();
}

bool FaultyFileSystem::crashed() const {
  std::lock_guard lock(state_->mutex);
  return state_->crashed;
}

void FaultyFileSystem::dropAllUnsynced(bool on) {
  std::lock_guard lock(state_->mutex);
  state_->dropAll = on;
}

void FaultyFileSystem::clearFaults() {
  std::lock_guard lock(state_->mutex);
  for (FaultyBackend* b : state_->live) b->calm();
  state_->planned.clear();
  state_->crashIn = 0;
}

int FaultyFileSystem::writes(std::string_view pathEnding) const {
  std::lock_guard lock(state_->mutex);
  return state_->count(pathEnding, &PathState::writes);
}

int FaultyFileSystem::truncates(std::string_view pathEnding) const {
  std::lock_guard lock(state_->mutex);
  return state_->count(pathEnding, &PathState::truncates);
}

int FaultyFileSystem::syncs(std::string_view pathEnding) const {
  std::lock_guard lock(state_->mutex);
  return state_->count(pathEnding, &PathState::syncs);
}

int FaultyFileSystem::folderChanges(std::string_view pathEnding) const {
  std::lock_guard lock(state_->mutex);
  return state_->count(pathEnding, &PathState::folderChanges);
}

int FaultyFileSystem::changes() const { return writes() + truncates() + syncs() + folderChanges(); }

}  // namespace os
