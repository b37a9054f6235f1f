#include "platform/os/ScratchFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"

namespace os {

namespace {

constexpr const char* kMarker = "trasvase.propietario";
// The marker while it is made: locked and written under this name, then
// renamed to kMarker, so that under its own name it is never seen unlocked
// or short of its text, even where a new file cannot be locked before it
// has a name (exFAT, FAT).
constexpr const char* kPendingMarker = "trasvase.propietario.nuevo";
constexpr const char* kFirstLine = "Trasvase: carpeta de trabajo";
constexpr std::size_t kRandomChars = 8;
constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";

std::string markerText(const std::string& name, const std::string& pid) {
  // Appended to one string: a chain of + makes GCC 12 at -O2 warn of a
  // copy past a temporary that never happens (-Warray-bounds).
  const std::string_view first = kFirstLine;
  std::string text;
  text.reserve(first.size() + name.size() + pid.size() + 3);
  text.append(first).append(1, '\n').append(name).append(1, '\n').append(pid).append(1, '\n');
  return text;
}

std::string randomPart() {
  // Seeded again in a forked child, which would otherwise draw its parent's
  // next names.
  static std::mt19937_64 generator;
  static pid_t seededIn = 0;
  if (seededIn != ::getpid()) {
    seededIn = ::getpid();
    generator.seed(std::random_device{}() ^
                   static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                   static_cast<std::uint64_t>(seededIn));
  }
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string out;
  for (std::size_t i = 0; i < kRandomChars; ++i) out += kAlphabet[pick(generator)];
  return out;
}

// The process id written in a work folder's name of `prefix`; empty when
// the name is not one, letter case included.
std::string pidOf(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0 || name[prefix.size()] != '.')
    return {};
  const std::string rest = name.substr(prefix.size() + 1);
  const std::size_t dot = rest.find('.');
  if (dot == std::string::npos || dot == 0 || dot > 10 || rest[0] == '0') return {};
  const std::string pid = rest.substr(0, dot), random = rest.substr(dot + 1);
  for (char c : pid)
    if (c < '0' || c > '9') return {};
  if (random.size() != kRandomChars) return {};
  for (char c : random)
    if (kAlphabet.find(c) == std::string_view::npos) return {};
  return pid;
}

// What the name itself is, links not followed.
bool isReal(const std::string& path, mode_t type) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

// The names in `folder`, "." and ".." left out.

// What `folder` holds goes, sub-folders with what they hold, links removed
// and never followed; then, when `last` is given, the entry of that name
// after all the others, once `beforeLast` has run; then the folder, by
// rmdir, which removes it only once it is empty. A work folder's marker is
// its `last`, its lock let go by `beforeLast`: a FUSE file system keeps a
// file unlinked while open under a hidden name until it is closed, which
// would hold the folder up. Killed at any point of this, the folder still
// has its marker (with nothing else beside it, and its lock free), or
// holds nothing, and a sweep takes it either way. What cannot go stays
// for the next sweep.
void removeTree(const std::string& folder, const char* last = nullptr,
                const std::function<void()>& beforeLast = nullptr) {
  for (const std::string& name : entryNames(folder)) {
    if (last && name == last) continue;
    const std::string path = folder + "/" + name;
    if (isReal(path, S_IFDIR)) removeTree(path);
    else fileSystem().remove(path);
  }
  if (beforeLast) beforeLast();
  if (last) fileSystem().remove(folder + "/" + last);
  ::rmdir(folder.c_str());
}

// A folder that holds nothing but a marker still being made, its lock free
// and its text the start of its own: its owner was killed before the
// marker took its name, or is between making it and locking it; that one
// finds its marker gone when it renames it, and makes another folder.
// Taken, the marker's lock held, as a removal takes a folder.
bool takeUnfinished(const std::string& folder, const std::string& expected) {
  const std::vector<std::string> names = entryNames(folder);
  if (names.size() != 1 || names[0] != kPendingMarker) return false;
  const std::string pending = folder + "/" + kPendingMarker;
  if (!isReal(pending, S_IFREG)) return false;
  try {
    // Without waiting: a held lock is a live owner.
    File held(pending, OpenOptions{true, LockMode::Write}, "SWEEP");
    std::string text(expected.size() + 1, '\0');
    text.resize(held.readAt(text.data(), text.size(), 0));
    if (text.size() > expected.size() || expected.compare(0, text.size(), text) != 0 || !stillNamed(pending, held))
      return false;
    removeTree(folder, kPendingMarker, [&held] { held.close(); });
  } catch (const Error&) {
    return false;  // held by its owner, or gone meanwhile
  }
  return !isReal(folder, S_IFDIR);
}

std::function<void(const std::string&)>& madeHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

std::string withoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& parent, const std::string& prefix, const std::string& funcSym) {
  const std::string pid = std::to_string(::getpid());
  const std::string where = parent.empty() ? std::string(".") : resolve(parent);
  std::string folder;
  for (int attempt = 0;; ++attempt) {
    const std::string name = prefix + "." + pid + "." + randomPart();
    folder = join(where, name);
    if (::mkdir(folder.c_str(), 0700) != 0) {
      const int err = errno;
      if (err == EEXIST && attempt < 100) continue;
      // Only the parent can be missing: the folder's, not a file's.
      throw Error(EG_CREATE, funcSym, "No se puede crear la carpeta de trabajo", folder,
                  err == ENOENT ? OS_PATHNOTFOUND : osCodeFromErrno(err));
    }
    const std::string marker = join(folder, kMarker), pending = join(folder, kPendingMarker);
    try {
      OpenOptions made;
      made.write = made.create = made.exclusive = true;
      made.lock = LockMode::Write;
      marker_ = File(pending, made, funcSym);
      const std::string text = markerText(name, pid);
      marker_.writeAt(text.data(), text.size(), 0);
      // The proof outlasts a power cut that what the folder holds survives.
      if (settings().syncCommits) marker_.sync();
      // Gone (ENOENT) when a sweep took it before its lock was held.
      if (const int err = fileSystem().renameNoReplace(pending, marker))
        throw Error(EG_CREATE, funcSym, "No se puede crear la carpeta de trabajo", marker, osCodeFromErrno(err));
      marker_.renamed(marker);
      break;
    } catch (const Error& e) {
      // Closed first: a FUSE file system keeps a removed file that is open
      // under a hidden name, which would hold the folder up.
      marker_.close();
      removeTree(folder);
      // A sweep took the folder, still empty or with its marker not yet
      // locked, for a killed owner's: another one then.
      const bool swept = e.OSCODE == OS_NOTFOUND || e.OSCODE == OS_PATHNOTFOUND || e.OSCODE == OS_SHARING;
      if (!swept || attempt >= 100) throw;
    }
  }
  path_ = withSlash(folder);
  if (madeHook()) madeHook()(path_);
}

void setWorkFolderMadeHookForTests(std::function<void(const std::string& folder)> hook) {
  madeHook() = std::move(hook);
}

ScratchFolder::~ScratchFolder() { remove(); }

ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept
    : path_(std::move(other.path_)), marker_(std::move(other.marker_)) {
  other.path_.clear();
}

ScratchFolder& ScratchFolder::operator=(ScratchFolder&& other) noexcept {
  if (this != &other) {
    remove();
    path_ = std::move(other.path_);
    marker_ = std::move(other.marker_);
    other.path_.clear();
  }
  return *this;
}

void ScratchFolder::remove() {
  if (path_.empty()) return;
  // The lock goes only once nothing but the marker is left: a sweep that
  // comes in then finds an ended owner's folder and does what is left.
  removeTree(withoutSlash(path_), kMarker, [this] { marker_.close(); });
  path_.clear();
}

void ScratchFolder::abandon() {
  if (path_.empty()) return;
  if (marker_.isOpen()) marker_.close();
  path_.clear();
}

int ScratchFolder::sweep(const std::string& parent, const std::string& prefix) { return sweep(parent, prefix, nullptr); }

int ScratchFolder::sweep(const std::string& parent, const std::string& prefix, const Disposal& dispose) {
  const std::string where = parent.empty() ? std::string(".") : resolve(parent);
  int removed = 0;
  // Read raw and matched by the exact prefix first: every table's open and
  // every replacement sweeps, in folders of hundreds of files.
  for (const std::string& name : entryNames(where)) {
    const std::string pid = pidOf(name, prefix);
    if (pid.empty()) continue;
    const std::string folder = join(where, name), marker = join(folder, kMarker);
    if (!isReal(folder, S_IFDIR)) continue;
    struct stat st {};
    if (::lstat(marker.c_str(), &st) != 0 && errno == ENOENT) {
      // Without a marker: an owner killed before it made one, or in its
      // removal after the marker went. rmdir takes the folder only empty.
      if (::rmdir(folder.c_str()) == 0 || takeUnfinished(folder, markerText(name, pid))) ++removed;
      continue;
    }
    if (!S_ISREG(st.st_mode)) continue;
    try {
      // Without waiting: a held lock is a live owner.
      File held(marker, OpenOptions{true, LockMode::Write}, "SWEEP");
      const std::string expected = markerText(name, pid);
      std::string text(expected.size() + 1, '\0');
      text.resize(held.readAt(text.data(), text.size(), 0));
      if (!stillNamed(marker, held)) continue;
      const bool ended = text == expected;
      if (ended && dispose) {
        if (dispose(folder)) ++removed;
      } else if (ended || (text.size() < expected.size() && expected.compare(0, text.size(), text) == 0 &&
                           entryNames(folder).size() == 1)) {
        // An ended owner's, or one killed while it wrote the marker, before
        // anything else was in the folder.
        removeTree(folder, kMarker, [&held] { held.close(); });
        if (!isReal(folder, S_IFDIR)) ++removed;
      }
    } catch (const Error&) {
      // Held by its owner, or gone meanwhile.
    }
  }
  return removed;
}

bool ScratchFolder::insideOwn(const std::string& path, const std::string& prefix) {
  const std::string pid = std::to_string(::getpid());
  std::string folder = withoutSlash(path);
  for (std::size_t slash = folder.rfind('/'); slash != std::string::npos && slash > 0; slash = folder.rfind('/')) {
    folder.resize(slash);
    const std::size_t start = folder.rfind('/');
    const std::string name = folder.substr(start == std::string::npos ? 0 : start + 1);
    if (pidOf(name, prefix) == pid && isReal(join(folder, kMarker), S_IFREG)) return true;
  }
  return false;
}

const char* ScratchFolder::markerName() { return kMarker; }

}  // namespace os
