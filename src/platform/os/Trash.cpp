#include "platform/os/Trash.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Error.h"

namespace os {

namespace {

std::string& homeForTests() {
  static std::string home;
  return home;
}

std::string accountHome() {
  if (!homeForTests().empty()) return homeForTests();
  struct passwd pw {}, *found = nullptr;
  std::vector<char> buf(16384);
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

// Whether the folder at `path`, or where it is missing the nearest folder
// above it that is there, is this account's: a folder the environment
// names is taken only then.
bool ownedAlong(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty() || path[0] != '/') return false;
  for (;;) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    if (errno != ENOENT || path == "/") return false;
    path = parentDir(path);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
  }
}

std::string environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// A folder descriptor of this file's own: the trash's folders, and the
// volume's top folder climbed to through "..", which no name leads to.
class Dir {
 public:
  Dir() = default;
  explicit Dir(int fd) : fd_(fd) {}
  ~Dir() {
    if (fd_ >= 0) ::close(fd_);
  }
  Dir(Dir&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Dir& operator=(Dir&& o) noexcept {
    if (this != &o) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = o.fd_;
      o.fd_ = -1;
    }
    return *this;
  }
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

Dir folderIn(int parent, const char* name) {
  return Dir(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// This account's folder, closed to others where owners are kept: what the
// trash is made of.
bool ownPrivate(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return !keepsOwners(fd) || (st.st_uid == ::geteuid() && (st.st_mode & 022) == 0);
}

// The folder `name` of `parent`, made 0700 where missing, entered without
// following a link, and this account's alone.
Dir ownSubfolder(int parent, const std::string& name) {
  if (parent < 0 || (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST)) return Dir();
  Dir d = folderIn(parent, name.c_str());
  if (!d.isOpen() || !ownPrivate(d.fd())) return Dir();
  return d;
}

struct Trash {
  Dir files, info;
  std::string top;  // the volume's top folder for its own trash, whose records are relative
};

bool enter(const Dir& trash, Trash& out) {
  if (!trash.isOpen()) return false;
  out.files = ownSubfolder(trash.fd(), "files");
  out.info = ownSubfolder(trash.fd(), "info");
  return out.files.isOpen() && out.info.isOpen();
}

// The top folder of the volume the folder `from` holds lies on, climbed to
// through "..".
Dir volumeTop(int from) {
  struct stat here {};
  if (::fstat(from, &here) != 0) return Dir();
  Dir at(::openat(from, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (int depth = 0; at.isOpen() && depth < 4096; ++depth) {
    Dir up(::openat(at.fd(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (!up.isOpen() || ::fstat(up.fd(), &st) != 0 || st.st_dev != here.st_dev || st.st_ino == here.st_ino) break;
    at = std::move(up);
    here = st;
  }
  return at;
}

// The path of the top folder of `device` along `shown`, for the record.
std::string topAlong(const std::string& shown, dev_t device) {
  std::string top;
  std::string p = parentDir(shown);
  while (!p.empty()) {
    std::string q = p;
    while (q.size() > 1 && q.back() == '/') q.pop_back();
    struct stat st {};
    if (::stat(q.c_str(), &st) != 0 || st.st_dev != device) break;
    top = q;
    if (q == "/") break;
    p = parentDir(q);
  }
  return top;
}

// The volume of `path`, or where it is missing of the nearest folder above
// it that is there; 0 when none is.
dev_t deviceAlong(std::string path) {
  for (;;) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_dev;
    if (path.empty() || path == "/" || errno != ENOENT) return 0;
    path = parentDir(path);
  }
}

bool trashFor(int from, const std::string& shown, Trash& out) {
  struct stat here {};
  if (::fstat(from, &here) != 0) return false;
  const std::string data = trashDataHome();
  // Made only where the home trash is to take the item: on its volume.
  if (!data.empty() && deviceAlong(data) == here.st_dev && makeFolders(data) == 0) {
    const Dir home(::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (home.isOpen() && ::fstat(home.fd(), &st) == 0 && (st.st_uid == ::geteuid() || !keepsOwners(home.fd())) &&
        st.st_dev == here.st_dev)
      return enter(ownSubfolder(home.fd(), "Trash"), out);
  }
  const Dir top = volumeTop(from);
  struct stat topStat {};
  if (!top.isOpen() || ::fstat(top.fd(), &topStat) != 0 || topStat.st_dev != here.st_dev) return false;
  const std::string uid = std::to_string(::geteuid());
  struct stat admin {};
  if (::fstatat(top.fd(), ".Trash", &admin, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(admin.st_mode) &&
      (admin.st_mode & S_ISVTX)) {
    const Dir shared = folderIn(top.fd(), ".Trash");
    if (shared.isOpen() && enter(ownSubfolder(shared.fd(), uid), out)) {
      out.top = topAlong(shown, here.st_dev);
      return true;
    }
  }
  if (!enter(ownSubfolder(top.fd(), ".Trash-" + uid), out)) return false;
  out.top = topAlong(shown, here.st_dev);
  return true;
}

std::string percentEncoded(const std::string& path) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : path) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string record(const std::string& shown, const std::string& top) {
  std::string path = shown;
  if (!top.empty() && top != "/" && path.compare(0, top.size() + 1, top + "/") == 0) path = path.substr(top.size() + 1);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
  return "[Trash Info]\nPath=" + percentEncoded(path) + "\nDeletionDate=" + when + "\n";
}

// A name that "files" does not hold, with its record made in "info" (the
// record first, as the desktops do): empty when none could be made.
std::string recordNew(const Trash& trash, const std::string& name, const std::string& text) {
  for (int counter = 0; counter < 10000; ++counter) {
    std::string unique = name;
    if (counter > 0) {
      char suffix[8];
      std::snprintf(suffix, sizeof suffix, "-%04d", counter);
      unique += suffix;
    }
    struct stat st {};
    if (::fstatat(trash.files.fd(), unique.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) continue;
    const std::string info = unique + ".trashinfo";
    const int fd = ::openat(trash.info.fd(), info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    bool written = true;
    for (std::size_t done = 0; done < text.size() && written;) {
      const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
      if (w < 0 && errno == EINTR) continue;
      written = w > 0;
      if (written) done += static_cast<std::size_t>(w);
    }
    ::close(fd);
    if (written) return unique;
    ::unlinkat(trash.info.fd(), info.c_str(), 0);
    return {};
  }
  return {};
}

int renameNoReplaceAt(int fromFd, const std::string& from, int toFd, const std::string& to) {
  if (::renameat2(fromFd, from.c_str(), toFd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return errno;
  // A file system without the flag: the name is looked at first.
  struct stat st {};
  if (::fstatat(toFd, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return ::renameat(fromFd, from.c_str(), toFd, to.c_str()) == 0 ? 0 : errno;
}

bool sameIdentity(int dirFd, const std::string& name, const FileIdentity& id) {
  struct stat st {};
  return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == id.device &&
         st.st_ino == id.inode;
}

}  // namespace

std::string trashDataHome() {
  const std::string xdg = environment("XDG_DATA_HOME");
  if (!xdg.empty() && ownedAlong(xdg)) return xdg;
  const std::string home = environment("HOME");
  struct stat st {};
  if (!home.empty() && home[0] == '/' && ::stat(home.c_str(), &st) == 0 &&
      S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
    return join(home, ".local/share");
  const std::string own = accountHome();
  return own.empty() ? std::string() : join(own, ".local/share");
}

void setAccountHomeForTests(std::string home) { homeForTests() = std::move(home); }

bool moveToTrash(const TrashItem& item) {
  if (!item.folder || !item.folder->isOpen() || item.name.empty() || item.name.find('/') != std::string::npos)
    return false;
  const int from = item.folder->fd();
  struct stat st {};
  if (::fstatat(from, item.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (item.checked && (st.st_dev != item.expected.device || st.st_ino != item.expected.inode)) return false;
  Trash trash;
  if (!trashFor(from, item.shown, trash)) return false;
  const std::string unique = recordNew(trash, fileName(item.shown.empty() ? item.name : item.shown), record(item.shown, trash.top));
  if (unique.empty()) return false;
  const auto dropRecord = [&] { ::unlinkat(trash.info.fd(), (unique + ".trashinfo").c_str(), 0); };
  if (renameNoReplaceAt(from, item.name, trash.files.fd(), unique) != 0) {
    dropRecord();
    return false;
  }
  // What the name led to at the rename, should another account have put
  // something else under it since it was proven, goes back where it was.
  if (item.checked && !sameIdentity(trash.files.fd(), unique, item.expected)) {
    if (renameNoReplaceAt(trash.files.fd(), unique, from, item.name) == 0) dropRecord();
    return false;
  }
  ::fsync(trash.files.fd());
  ::fsync(trash.info.fd());
  return true;
}

bool moveToTrash(const std::string& path) {
  std::string p = resolve(native(path));
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  int err = 0;
  const HeldFolder folder = holdFolderOf(p, err);
  if (!folder.isOpen()) return false;
  TrashItem item;
  item.folder = &folder;
  item.name = fileName(p);
  item.shown = shownPath(p);
  return moveToTrash(item);
}

bool copyToTrash(int fd, const std::string& path) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const std::string shown = shownPath(resolve(native(path)));
  const std::string name = fileName(shown);
  try {
    const std::string folder = parentDir(resolve(native(path)));
    ScratchFolder work(folder.empty() ? std::string(".") : folder, kWorkFolderPrefix, "PAPELERA");
    int err = 0;
    const HeldFolder held = HeldFolder::open(work.path(), err);
    if (!held.isOpen() || copyOpenFileInto(fd, held, name, st.st_mode & 0777) != 0) return false;
    TrashItem item;
    item.folder = &held;
    item.name = name;
    item.shown = shown;
    return moveToTrash(item);
  } catch (const Error&) {
    return false;
  }
}

std::optional<TrashItem> heldFolderItem(const HeldFolder& parent, const std::string& name, const HeldFolder& folder,
                                        const std::string& shown) {
  struct stat st {};
  if (::fstat(folder.fd(), &st) != 0) return std::nullopt;
  TrashItem item;
  item.folder = &parent;
  item.name = name;
  item.shown = shown;
  item.checked = true;
  item.expected = {st.st_dev, st.st_ino};
  return item;
}

}  // namespace os
