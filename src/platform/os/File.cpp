#include "platform/os/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>

#include "platform/os/HeldFolder.h"
#include "platform/os/Reach.h"
#include "platform/os/OwnerAndMode.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Error.h"

namespace os {

namespace {

using FileKey = std::pair<dev_t, ino_t>;

// The files this process holds under a read lock or an intent, by identity,
// with how many descriptions hold each. A process already in a file is not
// turned away by an intent: the writer waits for it anyway, and refusing
// its second open could leave it waiting for itself.
std::mutex gHeldMutex;
std::map<FileKey, int> gHeld;

void countHeld(const FileKey& key, int delta) {
  std::lock_guard lock(gHeldMutex);
  if ((gHeld[key] += delta) <= 0) gHeld.erase(key);
}

bool holdsAlready(const FileKey& key) {
  std::lock_guard lock(gHeldMutex);
  return gHeld.count(key) != 0;
}

// A writer's intent is posted on the file by another description.
bool intentPosted(int fd) {
  struct flock fl {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(kIntentByte);
  fl.l_len = 1;
  return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

class OsBackend final : public FileBackend {
 public:
  // `folder`: the folder it was opened in, held while it is open, so that
  // the table's other files, its journal and its work folders are reached
  // in that folder whatever becomes of its name meanwhile (Reach.h).
  OsBackend(int fd, const FileKey* held, FolderHold folder)
      : fd_(fd), counted_(held != nullptr), folder_(std::move(folder)) {
    if (held) {
      key_ = *held;
      countHeld(key_, 1);
    }
  }
  ~OsBackend() override {
    ::close(fd_);  // closing the description releases its lock
    if (counted_) countHeld(key_, -1);
  }

  int read(void* buf, std::size_t n, std::uint64_t offset, std::size_t& done) override {
    done = 0;
    auto* p = static_cast<char*>(buf);
    while (done < n) {
      const ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (r == 0) break;
      done += static_cast<std::size_t>(r);
    }
    return 0;
  }

  int write(const void* buf, std::size_t n, std::uint64_t offset, std::size_t& done) override {
    done = 0;
    for (;;) {
      const ssize_t r = ::pwrite(fd_, buf, n, static_cast<off_t>(offset));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return errno;
      done = static_cast<std::size_t>(r);
      return 0;
    }
  }

  int size(std::uint64_t& out) override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return errno;
    out = static_cast<std::uint64_t>(st.st_size);
    return 0;
  }

  int truncate(std::uint64_t size) override {
    return ::ftruncate(fd_, static_cast<off_t>(size)) == 0 ? 0 : errno;
  }

  int sync() override { return ::fdatasync(fd_) == 0 ? 0 : errno; }

  int stamp(FileStamp& out) override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return errno;
    out.device = static_cast<std::uint64_t>(st.st_dev);
    out.inode = static_cast<std::uint64_t>(st.st_ino);
    out.size = static_cast<std::uint64_t>(st.st_size);
    out.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out.links = static_cast<std::uint64_t>(st.st_nlink);
    return 0;
  }

  int descriptor() override { return fd_; }

 private:
  int fd_;
  bool counted_;
  FileKey key_{};
  FolderHold folder_;
};

// The mount options of the file system `fd` is on, as the kernel lists
// them (its super options); empty when they cannot be read.
std::string superOptionsOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  const std::string device = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    // "id parent MAJ:MIN root point options [tags...] - type source super"
    std::istringstream fields(line);
    std::string id, parent, dev;
    if (!(fields >> id >> parent >> dev) || dev != device) continue;
    const std::size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream tail(line.substr(dash + 3));
    std::string type, source, super;
    if (tail >> type >> source >> super) return super;
  }
  return {};
}

// Whether this open also takes a flock() beside its fcntl lock.
bool takesFlockOn(int fd) {
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return true;
  const auto type = static_cast<unsigned long>(fs.f_type);
  return takesFlock(type, type == kNfsMagic ? superOptionsOf(fd) : std::string());
}

// flock() without waiting: 0, EAGAIN when another description holds a
// conflicting one, or the file system's refusal.
int takeFlock(int fd, LockMode lock) {
  const int how = (lock == LockMode::Read ? LOCK_SH : LOCK_EX) | LOCK_NB;
  for (;;) {
    if (::flock(fd, how) == 0) return 0;
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? EAGAIN : errno;
  }
}

std::function<void(const std::string&)>& lockGapHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

std::function<void(const std::string&)>& createGapHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

bool gUnnamedFiles = true;

// The identity under which a read lock or an intent is counted (gHeld).
int keyOf(int fd, const OpenOptions& o, FileKey& key) {
  if (o.lock != LockMode::Read && o.lock != LockMode::Intent) return 0;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  key = {st.st_dev, st.st_ino};
  return 0;
}

// Takes o's lock on the open description `fd`: 0, EAGAIN when another
// holds the file, or the file system's refusal.
int lockDescription(int fd, const OpenOptions& o, const FileKey& key) {
  if (o.lock == LockMode::None) return 0;
  struct flock fl {};
  fl.l_type = o.lock == LockMode::Read ? F_RDLCK : F_WRLCK;
  fl.l_whence = SEEK_SET;
  // Every byte a file can hold; the one after them is the intent's.
  fl.l_start = o.lock == LockMode::Intent ? static_cast<off_t>(kIntentByte) : 0;
  fl.l_len = o.lock == LockMode::Intent ? 1 : static_cast<off_t>(kIntentByte);
  if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) return errno == EACCES ? EAGAIN : errno;
  // Other xBase programs take their open modes with flock(), which
  // Linux keeps apart from fcntl locks: the same description takes one
  // too, so each side sees the other. An intent is no open of the file.
  // A file system that has no flock() leaves the fcntl lock alone.
  if (o.lock != LockMode::Intent && takesFlockOn(fd)) {
    const int err = takeFlock(fd, o.lock);
    if (err != 0 && err != ENOLCK && err != EOPNOTSUPP && err != EINVAL) return err;
  }
  // Checked once the lock is held: a writer that posts its intent after
  // this finds this reader in, and waits for this one reader only.
  if (o.lock == LockMode::Read && intentPosted(fd) && !holdsAlready(key)) return EAGAIN;
  return 0;
}

int writeWhole(int fd, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t r = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return errno;
    if (r == 0) return ENOSPC;
    done += static_cast<std::size_t>(r);
  }
  return 0;
}

// A new file, still without a name or where no one looks for it: its key
// taken, its lock held and its bytes in.
int fill(int fd, const std::string& path, std::string_view bytes, const OpenOptions& o, FileKey& key) {
  if (const int err = keyOf(fd, o, key)) return err;
  if (const int err = lockDescription(fd, o, key)) return err;
  giveNewOwner(fd, o.owner);
  atCreateGap(path);
  return writeWhole(fd, bytes);
}

std::unique_ptr<FileBackend> backendOf(int fd, const OpenOptions& o, const FileKey& key, FolderHold folder) {
  const bool counted = o.lock == LockMode::Read || o.lock == LockMode::Intent;
  return std::make_unique<OsBackend>(fd, counted ? &key : nullptr, std::move(folder));
}

// The file system makes no unnamed file, or cannot name one.
bool noUnnamedFiles(int err) {
  return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOSYS || err == EPERM;
}

// Gives the unnamed file `fd` the name `name` in the folder `dir`, never one
// that is taken (EEXIST). A system that links a descriptor only for a
// privilege the account lacks (Linux before 6.10) makes it EOPNOTSUPP: the
// file is then made in a work folder instead.
int nameUnnamed(int fd, int dir, const std::string& name) {
  if (::linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  const int err = errno;
  return err == ENOENT || err == EPERM ? EOPNOTSUPP : err;
}

std::string folderOf(const std::string& path) {
  const std::string folder = parentDir(path);
  return folder.empty() ? std::string(".") : folder;
}

// The name `r` reaches still leads to the file open as `fd`.
bool stillNamedFd(const Reached& r, int fd) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::fstatat(r.dir, r.name.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Made under its own name and locked at once: a file that is whole while
// empty, where the file system makes no unnamed file.
std::unique_ptr<FileBackend> makeEmptyInPlace(const std::string& path, const Reached& r, const OpenOptions& o,
                                              int& err) {
  const int fd = openRegular(r, O_RDWR | O_CREAT | O_EXCL, err);
  if (fd < 0) return nullptr;
  if (o.lock != LockMode::None && lockGapHook()) lockGapHook()(path);
  FileKey key{};
  if ((err = fill(fd, path, {}, o, key)) != 0) {
    // Gone already when a sweep took it as a half-made marker.
    if (stillNamedFd(r, fd)) ::unlinkat(r.dir, r.name.c_str(), 0);
    ::close(fd);
    return nullptr;
  }
  return backendOf(fd, o, key, r.folder);
}

// The errno an Error's OSCODE stands for, near enough to say it again.
int errnoOfCode(int code) {
  switch (code) {
    case 2: return ENOENT;
    case 3: return ENOTDIR;
    case 5: return EACCES;
    case 32: return EAGAIN;
    case 80: return EEXIST;
    case 112: return ENOSPC;
    case OS_NAMETOOLONG: return ENAMETOOLONG;
    default: return EIO;
  }
}

// Written whole in a work folder of its own beside `path` and renamed into
// place from there by a rename that replaces nothing: a kill leaves the
// work folder, which a sweep removes, and never a half-made file under
// `path`. No hard link is needed (exFAT and FAT have none), and nothing is
// unlinked while open, which a FUSE file system would keep under a hidden
// name that holds the work folder up.
std::unique_ptr<FileBackend> makeInWorkFolder(FileSystem& fs, const std::string& path, std::string_view bytes,
                                              const OpenOptions& o, int& err) {
  ScratchFolder work;
  try {
    work = ScratchFolder(folderOf(path), kWorkFolderPrefix, "CREATE");
  } catch (const Error& e) {
    err = errnoOfCode(e.OSCODE);
    return nullptr;
  }
  const std::string inside = work.path() + "nuevo";
  const int fd = openRegular(reach(inside), O_RDWR | O_CREAT | O_EXCL, err);
  if (fd < 0) return nullptr;
  FileKey key{};
  err = fill(fd, path, bytes, o, key);
  // Named through the folder the work folder was made in, held since.
  if (err == 0) err = fs.renameNoReplace(inside, work.parentPath() + fileName(path));
  if (err != 0) {
    ::close(fd);
    return nullptr;
  }
  // The work folder goes with its marker; the file, named, stays open.
  int held = 0;
  return backendOf(fd, o, key, FolderHold::of(work.parentPath(), held));
}

// Every file made under a name, or to be given one, asks for 0666 and the
// umask takes off the rest, as other programs' files: in a folder a group
// shares (umask 002) a colleague may write what another made.
std::unique_ptr<FileBackend> makeNew(FileSystem& fs, const std::string& path, std::string_view bytes,
                                     const OpenOptions& o, int& err) {
  const Reached r = reach(path);
  if (!r) {
    err = r.err;
    return nullptr;
  }
  if (r.name == ".") {
    err = EEXIST;
    return nullptr;
  }
  const int fd = gUnnamedFiles ? ::openat(r.dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666) : -1;
  if (fd < 0 && gUnnamedFiles && !noUnnamedFiles(errno)) {
    err = errno;
    return nullptr;
  }
  if (fd >= 0) {
    FileKey key{};
    err = fill(fd, path, bytes, o, key);
    if (err == 0) err = nameUnnamed(fd, r.dir, r.name);
    if (err == 0) return backendOf(fd, o, key, r.folder);
    ::close(fd);
    if (!noUnnamedFiles(err)) return nullptr;
  }
  return bytes.empty() ? makeEmptyInPlace(path, r, o, err) : makeInWorkFolder(fs, path, bytes, o, err);
}

class OsFileSystem final : public FileSystem {
 public:
  std::unique_ptr<FileBackend> open(const std::string& path, const OpenOptions& o, int& err) override {
    if (o.create && o.exclusive) return makeNew(*this, path, {}, o, err);
    int flags = o.write || o.lock == LockMode::Intent ? O_RDWR : O_RDONLY;
    if (o.create) flags |= O_CREAT;
    const Reached r = reach(path);
    const int fd = openRegular(r, flags, err);
    if (fd < 0) return nullptr;
    auto refuse = [fd, &err](int e) -> std::unique_ptr<FileBackend> {
      err = e;
      ::close(fd);
      return nullptr;
    };
    FileKey key{};
    if (const int e = keyOf(fd, o, key)) return refuse(e);
    if (o.lock != LockMode::None && lockGapHook()) lockGapHook()(path);
    if (const int e = lockDescription(fd, o, key)) return refuse(e);
    // Emptied only under the lock, so that a file another process holds stays intact.
    if (o.truncate && ::ftruncate(fd, 0) != 0) return refuse(errno);
    return backendOf(fd, o, key, r.folder);
  }

  std::unique_ptr<FileBackend> openUnnamed(const std::string& path, const OpenOptions& o, int& err) override {
    // Owner only, whatever the umask: it never gets a name, so no one else
    // has reason to open it, and it may hold a table's keys in a shared
    // TMPDIR.
    const Reached r = reach(path);
    if (!r) {
      err = r.err;
      return nullptr;
    }
    const int fd = gUnnamedFiles ? ::openat(r.dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1;
    if (fd < 0) {
      err = !gUnnamedFiles || noUnnamedFiles(errno) ? EOPNOTSUPP : errno;
      return nullptr;
    }
    FileKey key{};
    err = keyOf(fd, o, key);
    if (err == 0) err = lockDescription(fd, o, key);
    if (err != 0) {
      ::close(fd);
      return nullptr;
    }
    return backendOf(fd, o, key, r.folder);
  }
};

FileSystem* gInstalled = nullptr;

}  // namespace

bool takesFlock(unsigned long fsType, std::string_view superOptions) {
  if (fsType == kSmbMagic || fsType == kCifsMagic || fsType == kSmb2Magic) return false;
  if (fsType != kNfsMagic) return true;
  std::size_t from = 0;
  while (from <= superOptions.size()) {
    const std::size_t comma = std::min(superOptions.find(',', from), superOptions.size());
    const std::string_view option = superOptions.substr(from, comma - from);
    if (option == "local_lock=flock" || option == "local_lock=all") return true;
    from = comma + 1;
  }
  return false;
}

int FileSystem::remove(const std::string& path) {
  const Reached r = reach(path);
  if (!r) return r.err;
  return ::unlinkat(r.dir, r.name.c_str(), 0) == 0 ? 0 : errno;
}

int FileSystem::rename(const std::string& from, const std::string& to) {
  const Reached a = reach(from), b = reach(to);
  if (!a) return a.err;
  if (!b) return b.err;
  return ::renameat(a.dir, a.name.c_str(), b.dir, b.name.c_str()) == 0 ? 0 : errno;
}

int FileSystem::link(const std::string& existing, const std::string& newPath) {
  const Reached to = reach(newPath);
  if (!to) return to.err;
  int held = -1;
  std::string byName;
  if (!heldFileOf(existing, held, byName)) {
    const Reached from = reach(existing);
    if (!from) return from.err;
    // The link itself, as link() does, never what it leads to.
    return ::linkat(from.dir, from.name.c_str(), to.dir, to.name.c_str(), 0) == 0 ? 0 : errno;
  }
  // The file held, not whatever its name leads to now.
  if (::linkat(held, "", to.dir, to.name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT && errno != EPERM) return errno;
  struct stat was {};
  if (::fstat(held, &was) != 0) return errno;
  if (was.st_nlink == 0) return ENOENT;
  const Reached from = reach(byName);
  if (!from) return from.err;
  if (::linkat(from.dir, from.name.c_str(), to.dir, to.name.c_str(), 0) != 0) return errno;
  // Kept only while the name led to the file held: another account may
  // have put its own under it.
  struct stat made {};
  if (::fstatat(to.dir, to.name.c_str(), &made, AT_SYMLINK_NOFOLLOW) == 0 && made.st_dev == was.st_dev &&
      made.st_ino == was.st_ino)
    return 0;
  ::unlinkat(to.dir, to.name.c_str(), 0);
  return ENOENT;
}

int FileSystem::syncFolder(const std::string& folder) {
  const Reached r = reachFolder(folder.empty() ? std::string(".") : folder);
  if (!r) return r.err;
  const int fd = ::openat(r.dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return err;
}

std::unique_ptr<FileBackend> FileSystem::create(const std::string& path, std::string_view bytes,
                                                const OpenOptions& options, int& err) {
  return makeNew(*this, path, bytes, options, err);
}

int FileSystem::renameNoReplace(const std::string& from, const std::string& to) {
  const Reached a = reach(from), b = reach(to);
  if (!a) return a.err;
  if (!b) return b.err;
  if (::renameat2(a.dir, a.name.c_str(), b.dir, b.name.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int err = errno;
  if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP) return err;
  // The file system cannot promise it (FUSE, some network ones): the name
  // is one that nobody else makes, so a look first is enough.
  struct stat st {};
  if (::fstatat(b.dir, b.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return rename(from, to);
}

std::unique_ptr<FileBackend> FileSystem::openUnnamed(const std::string&, const OpenOptions&, int& err) {
  err = EOPNOTSUPP;
  return nullptr;
}

int FileSystem::createNew(const std::string& path, std::string_view bytes) {
  OpenOptions o;
  o.write = true;
  int err = 0;
  return create(path, bytes, o, err) ? 0 : err;
}

void setLockGapHookForTests(std::function<void(const std::string& path)> hook) { lockGapHook() = std::move(hook); }

void setCreateGapHookForTests(std::function<void(const std::string& path)> hook) {
  createGapHook() = std::move(hook);
}

void setUnnamedFilesForTests(bool on) { gUnnamedFiles = on; }

void atCreateGap(const std::string& path) {
  if (createGapHook()) createGapHook()(path);
}

bool stampOfPath(const std::string& path, FileStamp& out) {
  const Reached r = reach(path);
  struct stat st {};
  if (!r || ::fstatat(r.dir, r.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  out.device = static_cast<std::uint64_t>(st.st_dev);
  out.inode = static_cast<std::uint64_t>(st.st_ino);
  out.size = static_cast<std::uint64_t>(st.st_size);
  out.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  out.links = static_cast<std::uint64_t>(st.st_nlink);
  return true;
}

bool stillNamed(const std::string& path, File& file) {
  FileStamp byName;
  if (!file.isOpen() || !stampOfPath(path, byName)) return false;
  FileStamp open;
  try {
    open = file.stamp();
  } catch (...) {
    return false;
  }
  return open.device == byName.device && open.inode == byName.inode;
}

FileSystem& osFileSystem() {
  static OsFileSystem fs;
  return fs;
}

FileSystem& fileSystem() { return gInstalled ? *gInstalled : osFileSystem(); }

FileSystem* setFileSystem(FileSystem* fs) { return std::exchange(gInstalled, fs); }

File::File(const std::string& path, const OpenOptions& options, const std::string& funcSym)
    : path_(path), options_(options) {
  int err = 0;
  // An exclusive one is a new file, under its lock from before its name
  // appears: nothing already there is ever opened as ours.
  backend_ = fileSystem().open(path, options, err);
  if (!backend_) throw openError(path, osCodeFromErrno(err), funcSym);
}

Error openError(const std::string& path, int osCode, const std::string& funcSym) {
  std::string text;
  switch (osCode) {
    case OS_NOTFOUND: text = "El fichero no existe"; break;
    case OS_PATHNOTFOUND: text = "La carpeta no existe"; break;
    case OS_ACCESSDENIED: text = "No hay permiso para usar el fichero"; break;
    case OS_SHARING: text = "El fichero lo está usando otro proceso"; break;
    default: text = "No se puede abrir el fichero"; break;
  }
  // A file in a work folder the job holds is named by that folder's name:
  // the descriptor behind its path may be gone by the time it is told.
  Error e(osCode == OS_SHARING ? EG_SHARED : EG_OPEN, funcSym, text, shownPath(path), osCode);
  e.CANRETRY = osCode == OS_SHARING;
  return e;
}

File unnamedFile(const std::string& path, const OpenOptions& options, const std::string& funcSym) {
  OpenOptions made = options;
  made.write = made.create = made.exclusive = true;
  made.truncate = false;
  int err = 0;
  auto backend = fileSystem().openUnnamed(path, made, err);
  if (backend) return File(std::move(backend), path, made);
  if (err == EOPNOTSUPP) return File();
  throw openError(path, osCodeFromErrno(err), funcSym);
}

namespace {
[[noreturn]] void cannotCreate(const std::string& path, int err, const std::string& funcSym) {
  const int code = osCodeFromErrno(err);
  throw Error(EG_CREATE, funcSym, code == 112 ? "No queda espacio en el disco" : "No se puede crear el fichero",
              shownPath(path), code);
}
}  // namespace

void createFile(const std::string& path, std::string_view bytes, const std::string& funcSym) {
  const int err = fileSystem().createNew(path, bytes);
  if (err != 0) cannotCreate(path, err, funcSym);
}

File createFile(const std::string& path, std::string_view bytes, const OpenOptions& options,
                const std::string& funcSym) {
  OpenOptions made = options;
  made.create = made.exclusive = true;
  made.truncate = false;
  int err = 0;
  auto backend = fileSystem().create(path, bytes, made, err);
  if (!backend) cannotCreate(path, err, funcSym);
  return File(std::move(backend), path, made);
}

File::~File() = default;
File::File(File&& other) noexcept = default;
File& File::operator=(File&& other) noexcept = default;

void File::fail(int gen, const char* op, int err) const {
  std::string text;
  switch (gen) {
    case EG_READ: text = "Error al leer el fichero"; break;
    case EG_WRITE: text = err == ENOSPC ? "No queda espacio en el disco" : "Error al escribir el fichero"; break;
    default: text = "Error en el fichero"; break;
  }
  throw Error(gen, op, text, shownPath(path_), osCodeFromErrno(err));
}

std::size_t File::readAt(void* buf, std::size_t n, std::uint64_t offset) {
  if (!backend_) fail(EG_READ, "READ", EBADF);
  std::size_t done = 0;
  if (const int err = backend_->read(buf, n, offset, done)) fail(EG_READ, "READ", err);
  return done;
}

void File::writeAt(const void* buf, std::size_t n, std::uint64_t offset) {
  if (!backend_ || !options_.write) fail(EG_WRITE, "WRITE", EBADF);
  const auto* p = static_cast<const char*>(buf);
  while (n > 0) {
    std::size_t done = 0;
    if (const int err = backend_->write(p, n, offset, done)) fail(EG_WRITE, "WRITE", err);
    if (done == 0) fail(EG_WRITE, "WRITE", ENOSPC);  // a write that makes no progress: the disk is full
    p += done;
    n -= done;
    offset += done;
  }
}

std::uint64_t File::size() {
  if (!backend_) fail(EG_READ, "READ", EBADF);
  std::uint64_t s = 0;
  if (const int err = backend_->size(s)) fail(EG_READ, "READ", err);
  return s;
}

void File::truncate(std::uint64_t size) {
  if (!backend_ || !options_.write) fail(EG_WRITE, "WRITE", EBADF);
  if (const int err = backend_->truncate(size)) fail(EG_WRITE, "WRITE", err);
}

void File::sync() {
  if (!backend_ || !options_.write) return;
  if (const int err = backend_->sync()) fail(EG_WRITE, "COMMIT", err);
}

FileStamp File::stamp() {
  FileStamp s;
  if (!backend_) fail(EG_READ, "READ", EBADF);
  if (const int err = backend_->stamp(s)) fail(EG_READ, "READ", err);
  return s;
}

void File::close() { backend_.reset(); }

void File::interpose(const std::function<std::unique_ptr<FileBackend>(std::unique_ptr<FileBackend>)>& wrap) {
  backend_ = wrap(std::move(backend_));
}

}  // namespace os
