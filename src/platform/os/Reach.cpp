#include "platform/os/Reach.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/os/Path.h"

namespace os {

namespace detail {

struct HeldEntry {
  int fd = -1;
  std::string key;  // under gFoldersMutex
  bool dropped = false;  // its spelling no longer leads to it
  ~HeldEntry();
};

}  // namespace detail

namespace {

using detail::HeldEntry;

// Recursive: an entry's last holder may go while a lookup holds the lock.
std::recursive_mutex gFoldersMutex;
std::map<std::string, std::weak_ptr<HeldEntry>, std::less<>> gFolders;

constexpr int kMaxLinks = 40;  // as the kernel's own limit

std::vector<std::string> components(std::string_view rest) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos <= rest.size()) {
    std::size_t next = rest.find('/', pos);
    if (next == std::string_view::npos) next = rest.size();
    const std::string_view c = rest.substr(pos, next - pos);
    if (!c.empty() && c != ".") out.emplace_back(c);
    pos = next + 1;
  }
  return out;
}

// The live entry of the longest spelling that `key` begins with; null when
// none. Called under gFoldersMutex.
std::shared_ptr<HeldEntry> longestHeldLocked(std::string_view key) {
  for (std::string_view prefix = key;;) {
    if (const auto it = gFolders.find(prefix); it != gFolders.end()) {
      if (auto e = it->second.lock()) return e;
    }
    if (prefix.empty() || prefix == "/") return nullptr;
    // One name less (keys end in "/").
    prefix.remove_suffix(1);
    const std::size_t slash = prefix.find_last_of('/');
    prefix = slash == std::string_view::npos ? std::string_view() : prefix.substr(0, slash + 1);
  }
}

int openRoot() { return ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC); }

// The target a link opened with O_PATH|O_NOFOLLOW holds.
int readTarget(int linkFd, std::string& target) {
  target.assign(4096, '\0');
  const ssize_t n = ::readlinkat(linkFd, "", target.data(), target.size());
  if (n < 0) return errno;
  if (static_cast<std::size_t>(n) >= target.size()) return ENAMETOOLONG;
  target.resize(static_cast<std::size_t>(n));
  return 0;
}

int walk(int base, const std::vector<std::string>& names, int& hops, int& err);

// Follows the link `linkFd` (found in the folder `in`) by the rule of
// links: an O_PATH descriptor of the folder it leads to, or -1 and err.
int followFolderLink(int in, int linkFd, const struct stat& link, int& hops, int& err) {
  if (++hops > kMaxLinks) {
    err = ELOOP;
    return -1;
  }
  std::string target;
  if ((err = readTarget(linkFd, target)) != 0) return -1;
  int start = in;
  int root = -1;
  if (!target.empty() && target[0] == '/') {
    if ((root = openRoot()) < 0) {
      err = errno;
      return -1;
    }
    start = root;
  }
  const int fd = walk(start, components(target), hops, err);
  if (root >= 0) ::close(root);
  if (fd < 0) return -1;
  struct stat led {};
  if (::fstat(fd, &led) != 0) {
    err = errno;
    ::close(fd);
    return -1;
  }
  if (!mayFollow(link.st_uid, led.st_uid)) {
    err = kErrForeignLink;
    ::close(fd);
    return -1;
  }
  return fd;
}

// Walks `names` from the folder `base` (borrowed), each a folder, links
// among them followed by the rule: an O_PATH descriptor of the last one.
int walk(int base, const std::vector<std::string>& names, int& hops, int& err) {
  int cur = ::openat(base, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (cur < 0) {
    err = errno;
    return -1;
  }
  for (const std::string& name : names) {
    int fd = ::openat(cur, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      err = errno;
      if (fd >= 0) ::close(fd);
      ::close(cur);
      return -1;
    }
    if (S_ISLNK(st.st_mode)) {
      const int led = followFolderLink(cur, fd, st, hops, err);
      ::close(fd);
      if (led < 0) {
        ::close(cur);
        return -1;
      }
      fd = led;
    } else if (!S_ISDIR(st.st_mode)) {
      ::close(fd);
      ::close(cur);
      err = ENOTDIR;
      return -1;
    }
    ::close(cur);
    cur = fd;
  }
  return cur;
}

// The folder `rest` from `base` in one call where no link lies on the way
// (openat2, Linux 5.6 on); -1 with err ELOOP or ENOSYS when the walk must
// go name by name.
int straight(int base, const std::string& rest, int& err) {
#ifdef SYS_openat2
  struct open_how how {};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS;
  const long fd = ::syscall(SYS_openat2, base, rest.empty() ? "." : rest.c_str(), &how, sizeof how);
  if (fd >= 0) return static_cast<int>(fd);
  err = errno;
  // Refused for a link on the way, or not known to this kernel or its
  // sandbox: name by name then.
  if (err == EPERM || err == E2BIG || err == EINVAL) err = ENOSYS;
  return -1;
#else
  (void)base;
  (void)rest;
  err = ENOSYS;
  return -1;
#endif
}

std::shared_ptr<HeldEntry> registerLocked(const std::string& key, int fd) {
  auto e = std::make_shared<HeldEntry>();
  e->fd = fd;
  e->key = key;
  gFolders[key] = e;
  return e;
}

// The folder spelled `key` held: the one held already, or opened now from
// the longest held spelling it begins with (else the working folder or the
// root) and held under `key`.
std::shared_ptr<HeldEntry> holdKey(const std::string& key, int& err) {
  std::shared_ptr<HeldEntry> base;
  {
    std::lock_guard lock(gFoldersMutex);
    base = longestHeldLocked(key);
    if (base && base->key == key) {
      err = 0;
      return base;
    }
  }
  const bool absolute = !key.empty() && key[0] == '/';
  std::string rest;
  int from = AT_FDCWD, root = -1;
  if (base) {
    from = base->fd;
    rest = key.substr(base->key.size());
  } else if (absolute) {
    if ((root = openRoot()) < 0) {
      err = errno;
      return nullptr;
    }
    from = root;
    rest = key.substr(1);
  } else {
    rest = key;
  }
  err = 0;
  int fd = straight(from, rest, err);
  if (fd < 0 && (err == ELOOP || err == ENOSYS)) {
    int hops = 0;
    err = 0;
    fd = walk(from, components(rest), hops, err);
  }
  if (root >= 0) ::close(root);
  if (fd < 0) return nullptr;
  // Another thread may have held it meanwhile: one folder per spelling.
  return detail::adopt(key, fd);
}

// `path` split into the spelling of its folder and its last name (a
// closing separator dropped: `closed` tells it was there); a path that
// names a folder by "." or "..", or the root, gives that folder and ".".
void split(std::string_view path, std::string& folder, std::string& name, bool* closed = nullptr) {
  std::string p = native(path);
  if (closed) *closed = p.size() > 1 && p.back() == '/';
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const std::size_t slash = p.find_last_of('/');
  name = slash == std::string::npos ? p : p.substr(slash + 1);
  if (name.empty() || name == "." || name == ".." || p == "/") {
    folder = p;
    name = ".";
    return;
  }
  folder = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

}  // namespace

detail::HeldEntry::~HeldEntry() {
  {
    std::lock_guard lock(gFoldersMutex);
    if (!dropped) {
      const auto it = gFolders.find(key);
      if (it != gFolders.end() && it->second.expired()) gFolders.erase(it);
    }
  }
  if (fd >= 0) ::close(fd);
}

bool mayFollow(uid_t linkUid, uid_t targetUid) {
  // Root's links are the system's; a link of one's own, or one that leads
  // only to its owner's own, lets nobody reach further than he could.
  return linkUid == ::geteuid() || linkUid == 0 || linkUid == targetUid;
}

std::string folderKey(std::string_view folder) {
  // Built in one pass: every by-path look of the program comes here.
  std::string out;
  out.reserve(folder.size() + 1);
  if (!folder.empty() && (folder[0] == '/' || folder[0] == '\\')) out = "/";
  std::size_t pos = 0;
  while (pos <= folder.size()) {
    std::size_t next = folder.find_first_of("/\\", pos);
    if (next == std::string_view::npos) next = folder.size();
    const std::string_view c = folder.substr(pos, next - pos);
    if (!c.empty() && c != ".") {
      out += c;
      out += '/';
    }
    pos = next + 1;
  }
  return out;
}

FolderHold FolderHold::of(std::string_view folder, int& err) {
  return FolderHold(holdKey(folderKey(folder), err));
}

FolderHold FolderHold::around(std::string_view path, int& err) {
  std::string folder, name;
  split(path, folder, name);
  if (name == ".") folder += "/..";
  return of(folder, err);
}

int FolderHold::fd() const { return entry_ ? entry_->fd : -1; }

const std::string& FolderHold::spelling() const {
  static const std::string none;
  return entry_ ? entry_->key : none;
}

Reached reach(std::string_view path) {
  Reached r;
  std::string folder;
  split(path, folder, r.name, &r.closed);
  if (r.name == ".") return reachFolder(path);
  r.folder = FolderHold(holdKey(folderKey(folder), r.err));
  r.dir = r.folder.fd();
  return r;
}

Reached reachFolder(std::string_view path) {
  Reached r;
  r.name = ".";
  r.folder = FolderHold(holdKey(folderKey(path), r.err));
  r.dir = r.folder.fd();
  return r;
}

void heldFolderRenamed(std::string_view from, std::string_view to) {
  const std::string f = folderKey(from), t = folderKey(to);
  if (f.empty() || f == "/" || f == t) return;
  std::vector<std::shared_ptr<HeldEntry>> moved;
  std::lock_guard lock(gFoldersMutex);
  for (auto it = gFolders.lower_bound(f); it != gFolders.end() && it->first.compare(0, f.size(), f) == 0;) {
    if (auto e = it->second.lock()) moved.push_back(std::move(e));
    it = gFolders.erase(it);
  }
  for (auto& e : moved) {
    e->key = t + e->key.substr(f.size());
    gFolders[e->key] = e;
  }
}

void heldFolderRemoved(std::string_view folder) {
  const std::string f = folderKey(folder);
  if (f.empty() || f == "/") return;
  std::vector<std::shared_ptr<HeldEntry>> dropped;
  std::lock_guard lock(gFoldersMutex);
  for (auto it = gFolders.lower_bound(f); it != gFolders.end() && it->first.compare(0, f.size(), f) == 0;) {
    if (auto e = it->second.lock()) {
      e->dropped = true;
      dropped.push_back(std::move(e));
    }
    it = gFolders.erase(it);
  }
}

// Why a link at the name is refused: told as another account's where it
// is one that may not be followed.
namespace {
int linkRefusal(const Reached& r) {
  struct stat link {}, led {};
  if (::fstatat(r.dir, r.name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode) &&
      ::fstatat(r.dir, r.name.c_str(), &led, 0) == 0 && !mayFollow(link.st_uid, led.st_uid))
    return kErrForeignLink;
  return ELOOP;
}
}  // namespace

// Opens the last name of `r` with `flags`, never through a link and never
// waiting (a FIFO or a device there could block): anything but a regular
// file is refused, a folder as EISDIR and the rest as kErrNotRegular.
int openRegular(const Reached& r, int flags, int& err, mode_t mode) {
  if (!r) {
    err = r.err;
    return -1;
  }
  if (r.name == ".") {
    err = EISDIR;
    return -1;
  }
  if (r.closed) {
    // A closing separator names a folder, as the system takes it.
    struct stat st {};
    const bool there = ::fstatat(r.dir, r.name.c_str(), &st, 0) == 0;
    err = !there && !(flags & O_CREAT) ? ENOENT : !there || S_ISDIR(st.st_mode) ? EISDIR : ENOTDIR;
    return -1;
  }
  const int fd = ::openat(r.dir, r.name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) {
    err = errno;
    if (err == ELOOP) err = linkRefusal(r);
    // A FIFO opened for writing alone with no reader.
    if (err == ENXIO) err = kErrNotRegular;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : kErrNotRegular;
    ::close(fd);
    return -1;
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  err = 0;
  return fd;
}

int openRegular(std::string_view path, int flags, int& err, mode_t mode) {
  return openRegular(reach(path), flags, err, mode);
}

namespace detail {

std::shared_ptr<HeldEntry> adopt(const std::string& key, int fd) {
  std::lock_guard lock(gFoldersMutex);
  if (const auto it = gFolders.find(key); it != gFolders.end()) {
    if (auto e = it->second.lock()) {
      ::close(fd);
      return e;
    }
  }
  return registerLocked(key, fd);
}

std::shared_ptr<HeldEntry> heldAt(const std::string& key) {
  std::lock_guard lock(gFoldersMutex);
  const auto it = gFolders.find(key);
  return it == gFolders.end() ? nullptr : it->second.lock();
}

int fdOf(const HeldEntry& e) { return e.fd; }

const std::string& keyOf(const HeldEntry& e) { return e.key; }

}  // namespace detail

}  // namespace os
