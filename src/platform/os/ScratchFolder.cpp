#include "platform/os/ScratchFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "platform/os/OwnerAndMode.h"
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

// A sweep's look at a folder of the naming, opened without following a
// link: a folder that holds nothing but a marker still being made, its
// lock free and its text the start of its own (its owner was killed before
// the marker took its name, or is between making it and locking it; that
// one finds its marker gone when it renames it, and makes another folder).
// Taken, the marker's lock held, as a removal takes a folder.
bool takeUnfinished(const HeldFolder& parent, const std::string& name, const HeldFolder& folder,
                    const std::string& expected) {
  int err = 0;
  const std::vector<std::string> names = folder.entries(err);
  if (err != 0 || names.size() != 1 || names[0] != kPendingMarker) return false;
  const std::string pending = folder.path() + kPendingMarker;
  try {
    // Without waiting: a held lock is a live owner.
    OpenOptions o{true, LockMode::Write};
    o.noFollow = true;
    File held(pending, o, "SWEEP");
    std::string text(expected.size() + 1, '\0');
    text.resize(held.readAt(text.data(), text.size(), 0));
    if (text.size() > expected.size() || expected.compare(0, text.size(), text) != 0 || !stillNamed(pending, held))
      return false;
    emptyHeld(folder, kPendingMarker, [&held] { held.close(); });
  } catch (const Error&) {
    return false;  // held by its owner, or gone meanwhile
  }
  return parent.names(name, folder) && ::unlinkat(parent.fd(), name.c_str(), AT_REMOVEDIR) == 0;
}

// Whether the folder `folder` holds is the one this account has just made:
// a folder, empty, and where owners are kept its own and closed to every
// other account. 0 when it is; OS_SWAPPED when it is something else; the
// OSCODE of a failure that kept it from being looked at (a failing disk),
// which says nothing of who put it there.
int madeHere(const HeldFolder& folder) {
  struct stat st {};
  if (::fstat(folder.fd(), &st) != 0) return osCodeFromErrno(errno);
  if (!S_ISDIR(st.st_mode)) return OS_SWAPPED;
  int err = 0;
  const bool empty = folder.entries(err).empty();
  if (err != 0) return osCodeFromErrno(err);
  if (!empty) return OS_SWAPPED;
  return (st.st_uid == ::geteuid() && (st.st_mode & 077) == 0) || !keepsOwners(folder.fd()) ? 0 : OS_SWAPPED;
}

// Whether `err`, met opening the folder just made at its name, says that
// the name no longer leads to it: a link, something that is no folder, or
// a folder this account may not enter (ours it may).
bool notTheOneMade(int err) { return err == ELOOP || err == ENOTDIR || err == EACCES || err == EPERM; }

std::function<void(const std::string&)>& madeHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

std::string withoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

const char* const ScratchFolder::kNotTheOneMade =
    "La carpeta de trabajo no es la que ha hecho el programa: otra cuenta ha puesto otra cosa en su lugar";

ScratchFolder::ScratchFolder(const std::string& parent, const std::string& prefix, const std::string& funcSym,
                             const NewOwner& owner) {
  const std::string pid = std::to_string(::getpid());
  const std::string where = parent.empty() ? std::string(".") : resolve(parent);
  int err = 0;
  HeldFolder around = HeldFolder::open(where, err);
  if (!around.isOpen())
    throw Error(EG_CREATE, funcSym, "No se puede crear la carpeta de trabajo",
                join(where, prefix + "." + pid + "." + randomPart()),
                err == ENOENT || err == ENOTDIR ? OS_PATHNOTFOUND : osCodeFromErrno(err));
  for (int attempt = 0;; ++attempt) {
    const std::string name = prefix + "." + pid + "." + randomPart();
    const std::string folder = join(where, name);
    // Only this account may enter it: what a job writes there no one else
    // may change or swap.
    if (::mkdirat(around.fd(), name.c_str(), 0700) != 0) {
      err = errno;
      if (err == EEXIST && attempt < 100) continue;
      // Only the parent can be missing: the folder's, not a file's.
      throw Error(EG_CREATE, funcSym, "No se puede crear la carpeta de trabajo", folder,
                  err == ENOENT ? OS_PATHNOTFOUND : osCodeFromErrno(err));
    }
    HeldFolder made = HeldFolder::openIn(around, name, err);
    if (!made.isOpen() && err == ENOENT && attempt < 100) continue;  // a sweep took it, empty
    // Only a folder proven not to be the one made is another account's
    // doing; a disk that fails or is full is said as such.
    const int proof = made.isOpen() ? madeHere(made) : notTheOneMade(err) ? OS_SWAPPED : osCodeFromErrno(err);
    if (proof == OS_SWAPPED) throw Error(EG_CREATE, funcSym, kNotTheOneMade, folder, OS_SWAPPED);
    if (proof != 0) {
      // Ours, but unproven: removed only while empty, which rmdir checks.
      if (made.isOpen() && around.names(name, made)) ::unlinkat(around.fd(), name.c_str(), AT_REMOVEDIR);
      throw Error(EG_CREATE, funcSym, "No se puede crear la carpeta de trabajo", folder, proof);
    }
    // Given before anything is in it: a kill then leaves an empty folder or
    // one whose marker is the new owner's too, which that owner can sweep.
    giveNewOwner(made.fd(), owner);
    const std::string marker = made.path() + kMarker, pending = made.path() + kPendingMarker;
    try {
      OpenOptions o;
      o.write = o.create = o.exclusive = true;
      o.lock = LockMode::Write;
      o.owner = owner;
      o.owner.mode &= 0666;
      marker_ = File(pending, o, funcSym);
      const std::string text = markerText(name, pid);
      marker_.writeAt(text.data(), text.size(), 0);
      // The proof outlasts a power cut that what the folder holds survives.
      if (settings().syncCommits) marker_.sync();
      // Gone (ENOENT) when a sweep took it before its lock was held.
      if (const int e = fileSystem().renameNoReplace(pending, marker))
        throw Error(EG_CREATE, funcSym, "No se puede crear la carpeta de trabajo", join(folder, kMarker),
                    osCodeFromErrno(e));
      marker_.renamed(marker);
    } catch (const Error& e) {
      // Closed first: a FUSE file system keeps a removed file that is open
      // under a hidden name, which would hold the folder up.
      marker_.close();
      emptyHeld(made);
      if (around.names(name, made)) ::unlinkat(around.fd(), name.c_str(), AT_REMOVEDIR);
      // A sweep took the folder, still empty or with its marker not yet
      // locked, for a killed owner's: another one then.
      const bool swept = e.OSCODE == OS_NOTFOUND || e.OSCODE == OS_PATHNOTFOUND || e.OSCODE == OS_SHARING;
      if (!swept || attempt >= 100) throw;
      continue;
    }
    parent_ = std::move(around);
    self_ = std::move(made);
    name_ = name;
    break;
  }
  if (madeHook()) madeHook()(withSlash(join(where, name_)));
}

void setWorkFolderMadeHookForTests(std::function<void(const std::string& folder)> hook) {
  madeHook() = std::move(hook);
}

ScratchFolder::~ScratchFolder() { remove(); }

ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept
    : parent_(std::move(other.parent_)),
      self_(std::move(other.self_)),
      name_(std::move(other.name_)),
      marker_(std::move(other.marker_)) {
  other.name_.clear();
}

ScratchFolder& ScratchFolder::operator=(ScratchFolder&& other) noexcept {
  if (this != &other) {
    remove();
    parent_ = std::move(other.parent_);
    self_ = std::move(other.self_);
    name_ = std::move(other.name_);
    marker_ = std::move(other.marker_);
    other.name_.clear();
  }
  return *this;
}

std::string ScratchFolder::shownPath() const { return isOpen() ? os::shownPath(path()) : std::string(); }

void ScratchFolder::remove() {
  if (!isOpen()) return;
  // The lock goes only once nothing but the marker is left: a sweep that
  // comes in then finds an ended owner's folder and does what is left.
  emptyHeld(self_, kMarker, [this] { marker_.close(); });
  // Removed only while its name is still it: another account may have put
  // something else there.
  if (parent_.names(name_, self_) && ::unlinkat(parent_.fd(), name_.c_str(), AT_REMOVEDIR) == 0)
    heldFolderRemoved(self_.path());
  self_.close();
  parent_.close();
  name_.clear();
}

void ScratchFolder::abandon() {
  if (!isOpen()) return;
  if (marker_.isOpen()) marker_.close();
  self_.close();
  parent_.close();
  name_.clear();
}

int ScratchFolder::sweep(const std::string& parent, const std::string& prefix) { return sweep(parent, prefix, nullptr); }

int ScratchFolder::sweep(const std::string& parent, const std::string& prefix, const Disposal& dispose) {
  if (!dispose) return sweepHeld(parent, prefix, nullptr);
  const std::string where = parent.empty() ? std::string(".") : resolve(parent);
  return sweepHeld(parent, prefix, [&](const HeldFolder&, const std::string& name, const HeldFolder&) {
    return dispose(join(where, name));
  });
}

int ScratchFolder::sweepHeld(const std::string& parent, const std::string& prefix, const HeldDisposal& dispose) {
  const std::string where = parent.empty() ? std::string(".") : resolve(parent);
  int err = 0;
  const HeldFolder around = HeldFolder::open(where, err);
  if (!around.isOpen()) return 0;
  int removed = 0;
  // Read raw and matched by the exact prefix first: every table's open and
  // every replacement sweeps, in folders of hundreds of files. A folder
  // that cannot be read is swept next time.
  const std::vector<std::string> names = around.entries(err);
  for (const std::string& name : names) {
    const std::string pid = pidOf(name, prefix);
    if (pid.empty()) continue;
    // Never through a link: what it leads to is nobody's work folder.
    const HeldFolder folder = HeldFolder::openIn(around, name, err);
    if (!folder.isOpen()) {
      // Another account's, closed to this one: killed before it gave it
      // away (or put anything in it), it is empty, and rmdir removes an
      // empty folder and nothing else.
      if (err == EACCES && ::unlinkat(around.fd(), name.c_str(), AT_REMOVEDIR) == 0) ++removed;
      continue;
    }
    const std::string marker = folder.path() + kMarker;
    struct stat st {};
    if (::fstatat(folder.fd(), kMarker, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      // Without a marker: an owner killed before it made one, or in its
      // removal after the marker went. rmdir takes the folder only empty.
      if (errno != ENOENT) continue;
      const bool empty = folder.entries(err).empty() && err == 0;
      if ((empty && around.names(name, folder) &&
           ::unlinkat(around.fd(), name.c_str(), AT_REMOVEDIR) == 0) ||
          takeUnfinished(around, name, folder, markerText(name, pid)))
        ++removed;
      continue;
    }
    if (!S_ISREG(st.st_mode)) continue;
    try {
      // Without waiting: a held lock is a live owner.
      OpenOptions o{true, LockMode::Write};
      o.noFollow = true;
      File held(marker, o, "SWEEP");
      const std::string expected = markerText(name, pid);
      std::string text(expected.size() + 1, '\0');
      text.resize(held.readAt(text.data(), text.size(), 0));
      if (!stillNamed(marker, held)) continue;
      const bool ended = text == expected;
      if (ended && dispose) {
        if (around.names(name, folder) && dispose(around, name, folder)) ++removed;
      } else if (ended || (text.size() < expected.size() && expected.compare(0, text.size(), text) == 0 &&
                           folder.entries(err).size() == 1 && err == 0)) {
        // An ended owner's, or one killed while it wrote the marker, before
        // anything else was in the folder.
        emptyHeld(folder, kMarker, [&held] { held.close(); });
        if (around.names(name, folder) && ::unlinkat(around.fd(), name.c_str(), AT_REMOVEDIR) == 0) ++removed;
      }
    } catch (const Error&) {
      // Held by its owner, or gone meanwhile.
    }
  }
  return removed;
}

bool ScratchFolder::insideOwn(const std::string& path, const std::string& prefix) {
  const std::string pid = std::to_string(::getpid());
  std::string folder = withoutSlash(os::shownPath(path));
  for (std::size_t slash = folder.rfind('/'); slash != std::string::npos && slash > 0; slash = folder.rfind('/')) {
    folder.resize(slash);
    const std::size_t start = folder.rfind('/');
    const std::string name = folder.substr(start == std::string::npos ? 0 : start + 1);
    struct stat st {};
    if (pidOf(name, prefix) == pid && ::lstat(join(folder, kMarker).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      return true;
  }
  return false;
}

bool ScratchFolder::isWorkFolderName(std::string_view name) {
  if (!name.starts_with(std::string(kWorkFolderPrefix) + ".") && !name.starts_with("trasvase-")) return false;
  const std::size_t last = name.rfind('.');
  if (last == std::string_view::npos || last == 0) return false;
  const std::size_t before = name.rfind('.', last - 1);
  if (before == std::string_view::npos || before == 0) return false;
  return !pidOf(std::string(name), std::string(name.substr(0, before))).empty();
}

const char* ScratchFolder::markerName() { return kMarker; }

}  // namespace os
