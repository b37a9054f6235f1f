#include "platform/os/HeldFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/os/File.h"

namespace os {

namespace {

// A held file's stand-in: never a path the system resolves.
constexpr std::string_view kHeldFile = "\x1f" "held-file:";

std::string spellingOf(const std::string& key) { return key.empty() ? std::string("./") : key; }

}  // namespace

HeldFolder HeldFolder::open(const std::string& path, int& err) {
  HeldFolder h;
  Reached r = reachFolder(path.empty() ? std::string(".") : path);
  err = r.err;
  if (!r) return h;
  h.path_ = spellingOf(r.folder.spelling());
  h.hold_ = std::move(r.folder);
  return h;
}

HeldFolder HeldFolder::openIn(const HeldFolder& parent, const std::string& name, int& err) {
  HeldFolder h;
  if (!parent.isOpen() || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    err = EINVAL;
    return h;
  }
  const std::string key = folderKey(parent.path_ + name);
  if (auto held = detail::heldAt(key)) {
    err = 0;
    h.hold_ = FolderHold(std::move(held));
    h.path_ = spellingOf(key);
    return h;
  }
  const int fd = ::openat(parent.fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return h;
  }
  err = 0;
  h.hold_ = FolderHold(detail::adopt(key, fd));
  h.path_ = spellingOf(key);
  return h;
}

HeldFolder::~HeldFolder() { close(); }

HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : hold_(std::move(other.hold_)), path_(std::move(other.path_)) {
  other.hold_.release();
  other.path_.clear();
}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
  if (this != &other) {
    close();
    hold_ = std::move(other.hold_);
    path_ = std::move(other.path_);
    other.hold_.release();
    other.path_.clear();
  }
  return *this;
}

void HeldFolder::close() {
  hold_.release();
  path_.clear();
}

bool HeldFolder::names(const std::string& name, const HeldFolder& child) const {
  struct stat named {}, held {};
  return isOpen() && child.isOpen() && ::fstatat(fd(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(child.fd(), &held) == 0 && S_ISDIR(named.st_mode) && named.st_dev == held.st_dev &&
         named.st_ino == held.st_ino;
}

std::vector<std::string> HeldFolder::entries(int& err) const {
  std::vector<std::string> out;
  err = EBADF;
  if (!isOpen()) return out;
  // A listing of its own: the descriptor held may be one that only finds
  // names (O_PATH), and a stream over it would move its offset.
  const int listing = ::openat(fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) {
    err = errno;
    return out;
  }
  DIR* d = ::fdopendir(listing);
  if (!d) {
    err = errno;
    ::close(listing);
    return out;
  }
  err = 0;
  for (;;) {
    errno = 0;
    const dirent* e = ::readdir(d);
    if (!e) {
      // The end, or a read that failed part way: then what was read is no
      // account of the folder.
      err = errno;
      break;
    }
    const std::string name = e->d_name;
    if (name != "." && name != "..") out.push_back(name);
  }
  ::closedir(d);
  if (err != 0) out.clear();
  return out;
}

bool emptyHeld(const HeldFolder& dir, const char* last, const std::function<void()>& beforeLast) {
  if (!dir.isOpen()) return false;
  int err = 0;
  const std::vector<std::string> names = dir.entries(err);
  // Unread, the folder may hold anything: the marker stays, so that the
  // next sweep proves the folder an ended owner's and finishes it.
  bool left = err != 0;
  for (const std::string& name : names) {
    if (last && name == last) continue;
    struct stat st {};
    if (::fstatat(dir.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      left = left || errno != ENOENT;
      continue;
    }
    if (!S_ISDIR(st.st_mode)) {
      left = fileSystem().remove(dir.path() + name) != 0 || left;
      continue;
    }
    // Only a folder of this account's: a work folder given to a table's
    // owner holds nothing else of ours, and what that account moved in is
    // not the program's to remove.
    if (st.st_uid != ::geteuid() && keepsOwners(dir.fd())) {
      left = true;
      continue;
    }
    const HeldFolder sub = HeldFolder::openIn(dir, name, err);
    if (!sub.isOpen() || emptyHeld(sub) || !dir.names(name, sub) ||
        ::unlinkat(dir.fd(), name.c_str(), AT_REMOVEDIR) != 0)
      left = true;
  }
  if (beforeLast) beforeLast();
  // The marker stays while anything else does: it is what lets the next
  // sweep prove the folder an ended owner's and finish the work.
  if (last && !left) left = fileSystem().remove(dir.path() + last) != 0;
  return left;
}

// Whether the file system of `fd` keeps each file's owner and mode: FAT,
// exFAT and NTFS through FUSE, and shares of another system, show every
// file as the mount says, and any account that may write there may do
// anything there anyway.
bool keepsOwners(int fd) {
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return true;
  const auto type = static_cast<unsigned long>(fs.f_type);
  return type != 0x65735546UL /* FUSE */ && type != 0x4d44UL /* FAT */ && type != 0x2011BAB0UL /* exFAT */ &&
         type != kSmbMagic && type != kCifsMagic && type != kSmb2Magic;
}

std::string heldFilePath(File& f, const std::string& byName) { return heldFilePath(f.descriptor(), byName); }

std::string heldFilePath(int fd, const std::string& byName) {
  if (fd < 0) return byName;
  return std::string(kHeldFile) + std::to_string(fd) + ":" + byName;
}

bool heldFileOf(const std::string& path, int& fd, std::string& byName) {
  if (path.compare(0, kHeldFile.size(), kHeldFile) != 0) return false;
  const std::size_t colon = path.find(':', kHeldFile.size());
  if (colon == std::string::npos || colon == kHeldFile.size()) return false;
  fd = 0;
  for (std::size_t i = kHeldFile.size(); i < colon; ++i) {
    if (path[i] < '0' || path[i] > '9') return false;
    fd = fd * 10 + (path[i] - '0');
  }
  byName = path.substr(colon + 1);
  return true;
}

bool isHeldFilePath(const std::string& path) {
  int fd = -1;
  std::string byName;
  return heldFileOf(path, fd, byName);
}

std::string shownPath(const std::string& path) {
  int fd = -1;
  std::string byName;
  return heldFileOf(path, fd, byName) ? byName : path;
}

}  // namespace os
