#include "platform/os/testing/FaultyFileSystem.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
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

struct PathState {
  std::vector<Change> unsynced;
  int writes = 0, truncates = 0, syncs = 0;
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

  void crash();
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
  FaultyBackend(std::shared_ptr<FaultyFileSystem::State> s, std::unique_ptr<FileBackend> inner, std::string path)
      : s_(std::move(s)), inner_(std::move(inner)), path_(std::move(path)), generation_(s_->generation) {
    s_->live.insert(this);
  }
  ~FaultyBackend() override {
    std::lock_guard lock(s_->mutex);
    s_->live.erase(this);
  }

  // The process died: what it held goes, locks included.
  void kill() { inner_.reset(); }
  void calm() { fullNext_ = false; }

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
    // The data of the file is on the disk, whichever description wrote it.
    paths().unsynced.clear();
    return 0;
  }

  int stamp(FileStamp& out) override {
    std::lock_guard lock(s_->mutex);
    if (dead()) return EIO;
    return inner_->stamp(out);
  }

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
    paths().unsynced.push_back(std::move(c));
    return 0;
  }

  std::shared_ptr<FaultyFileSystem::State> s_;
  std::unique_ptr<FileBackend> inner_;
  std::string path_;
  int generation_;
  bool fullNext_ = false;
};

}  // namespace

void FaultyFileSystem::State::crash() {
  ++generation;
  crashed = true;
  planned.clear();
  crashIn = 0;
  for (FaultyBackend* b : live) b->kill();
  for (auto& [path, ps] : paths) {
    if (ps.unsynced.empty()) continue;
    const std::size_t keep =
        dropAll ? 0 : std::uniform_int_distribution<std::size_t>(0, ps.unsynced.size())(rng);
    int err = 0;
    OpenOptions rw;
    rw.write = true;
    auto file = osFileSystem().open(path, rw, err);
    if (file) {
      for (std::size_t i = ps.unsynced.size(); i > keep; --i) {
        const Change& c = ps.unsynced[i - 1];
        std::size_t done = 0;
        file->write(c.oldBytes.data(), c.oldBytes.size(), c.offset, done);
        file->truncate(c.oldSize);
      }
    }
    ps.unsynced.clear();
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
  OpenOptions inner = options;
  inner.truncate = false;  // done below, as a change a power cut can undo
  auto base = osFileSystem().open(path, inner, err);
  if (!base) return nullptr;
  auto backend = std::make_unique<FaultyBackend>(state_, std::move(base), path);
  if (options.truncate) {
    if (const int e = backend->truncate(0)) {
      err = e;
      return nullptr;
    }
  }
  return backend;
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

}  // namespace os
