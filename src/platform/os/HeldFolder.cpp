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

constexpr std::string_view kHeldPrefix = "/proc/self/fd/";

// Whether a path through /proc/self/fd reaches what a descriptor holds: a
// process without /proc mounted goes by names, as it did before.
bool procWorks() {
  static const bool works = ::access("/proc/self/fd", X_OK) == 0;
  return works;
}

std::string pathOfFd(int fd, const std::string& named) {
  if (!procWorks()) {
    std::string p = named.empty() ? std::string(".") : named;
    if (p.back() != '/') p += '/';
    return p;
  }
  return std::string(kHeldPrefix) + std::to_string(fd) + "/";
}

std::string noClosingSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

}  // namespace

HeldFolder HeldFolder::open(const std::string& path, int& err) {
  HeldFolder h;
  const std::string p = path.empty() ? std::string(".") : path;
  h.fd_ = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (h.fd_ < 0) {
    err = errno;
    return h;
  }
  err = 0;
  h.path_ = pathOfFd(h.fd_, p);
  return h;
}

HeldFolder HeldFolder::openIn(const HeldFolder& parent, const std::string& name, int& err) {
  HeldFolder h;
  h.fd_ = ::openat(parent.fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (h.fd_ < 0) {
    err = errno;
    return h;
  }
  err = 0;
  h.path_ = pathOfFd(h.fd_, parent.path_ + name);
  return h;
}

HeldFolder::~HeldFolder() { close(); }

HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {
  other.path_.clear();
}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

void HeldFolder::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

bool HeldFolder::names(const std::string& name, const HeldFolder& child) const {
  struct stat named {}, held {};
  return fd_ >= 0 && child.fd_ >= 0 && ::fstatat(fd_, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(child.fd_, &held) == 0 && S_ISDIR(named.st_mode) && named.st_dev == held.st_dev &&
         named.st_ino == held.st_ino;
}

std::vector<std::string> HeldFolder::entries(int& err) const {
  std::vector<std::string> out;
  err = EBADF;
  if (fd_ < 0) return out;
  // A listing of its own: a stream over fd_ itself would move its offset.
  const int listing = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

std::string heldFilePath(File& f, const std::string& byName) {
  const int fd = f.descriptor();
  if (fd < 0 || !procWorks()) return byName;
  return std::string(kHeldPrefix) + std::to_string(fd);
}

bool isHeldFilePath(const std::string& path) {
  if (path.size() <= kHeldPrefix.size() || path.compare(0, kHeldPrefix.size(), kHeldPrefix) != 0) return false;
  for (std::size_t i = kHeldPrefix.size(); i < path.size(); ++i)
    if (path[i] < '0' || path[i] > '9') return false;
  return true;
}

std::string shownPath(const std::string& path) {
  if (path.compare(0, kHeldPrefix.size(), kHeldPrefix) != 0) return path;
  const std::size_t slash = path.find('/', kHeldPrefix.size());
  const std::string link = path.substr(0, slash);
  std::string target(4096, '\0');
  const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return path;
  target.resize(static_cast<std::size_t>(n));
  if (slash == std::string::npos) return target;
  return noClosingSlash(target) + path.substr(slash);
}

}  // namespace os
