/*
 * Handles directory entries one name at a time, relative to the descriptor of a HeldFolder. Paths
 * are first turned into a held folder; kindIn then tells what stands at a name, and the functions
 * that write to existing files open them through openNamedIn and check the open descriptor before
 * changing a byte. The tree walks recurse with a HeldFolder for the level below while the level
 * above stays held. Failures travel as errno-style codes, negated where the return value may also
 * be a descriptor.
 */
#include "platform/os/Tree.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/os/FailureCause.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

namespace os {

namespace {

// Resumes after a short write: of 10 bytes, a write that takes 4 is followed by one for the other
// 6 from offset 4.
int writeAllOf(int fd, const char* data, std::size_t n) {
  for (std::size_t done = 0; done < n;) {
    const ssize_t w = ::write(fd, data + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return errno;
    // A write that takes nothing sets no errno and could repeat forever, so it ends as a full
    // disk.
    if (w == 0) return ENOSPC;
    done += static_cast<std::size_t>(w);
  }
  return 0;
}

// The plain file of one name that `fd` holds; otherwise why not.
int plainFileOf(int fd, struct stat& st) {
  if (::fstat(fd, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return kErrNotRegular;
  // A count of 0 is refused too: the file lost its name between the open and this look.
  if (st.st_nlink != 1) return kErrSecondName;
  return 0;
}

// `name` in `dir` opened with `flags`, never through a link and never
// waiting for anything that is no file (a FIFO's writer, a device).
int openNamedIn(const HeldFolder& dir, const std::string& name, int flags, mode_t mode = 0) {
  const int fd = ::openat(dir.fd(), name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
  // Success says nothing of the kind: a folder or a FIFO opens for reading, so callers still fstat
  // the descriptor.
  if (fd >= 0) return fd;
  // Saved now because fstatat may overwrite errno. A FIFO without a reader, opened to write, fails
  // with ENXIO here and leaves as -kErrNotRegular.
  const int err = errno;
  // What stands there says why, whatever the call answered for it (a
  // folder, a FIFO without a reader, a link).
  struct stat st {};
  if (::fstatat(dir.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode)) return -ELOOP;
    if (!S_ISREG(st.st_mode)) return -kErrNotRegular;
  }
  return -err;
}

std::string ownerName(uid_t uid) {
  struct passwd pw {}, *found = nullptr;
  char buf[4096];
  // A record too long for the buffer ends like an unknown account: the number stands in for the
  // name.
  if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found) return found->pw_name;
  return std::to_string(uid);
}

bool isDotFolderName(const std::string& name) { return !name.empty() && name.front() == '.'; }

}  // namespace

std::string ownNameCause(int err, std::string_view path) {
  switch (err) {
    case kErrSecondName: return "tiene otro nombre (un enlace duro), y el programa no escribe en él";
    case kErrNotOurs: {
      struct stat st {};
      const std::string p = native(path);
      // Looked up afresh by path, so a file that has gone since the failure gets the wording
      // without an account.
      const std::string whose = ::lstat(p.c_str(), &st) == 0 ? ownerName(st.st_uid) : std::string();
      return (whose.empty() ? std::string("es de otra cuenta") : "es de la cuenta " + whose) +
             ", y el programa no escribe en él";
    }
    case ENOTDIR: return failureCause(OS_NOTREGULAR, path);
    default: return failureCause(osCodeFromErrno(err), path);
  }
}

// None also covers a folder that is not open and a look that failed, so it does not prove that the
// name is free.
EntryKind kindIn(const HeldFolder& dir, const std::string& name) {
  struct stat st {};
  if (!dir.isOpen() || ::fstatat(dir.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::None;
  if (S_ISREG(st.st_mode)) return EntryKind::File;
  if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
  if (S_ISLNK(st.st_mode)) return EntryKind::Link;
  return EntryKind::Other;
}

std::string spellingIn(const HeldFolder& dir, const std::string& name) {
  if (kindIn(dir, name) != EntryKind::None) return name;
  const std::string upper = Upper(name);
  int err = 0;
  // Reached only without an exact match: "tmp" finds "TMP", and of several such spellings the
  // first one listed wins.
  for (const std::string& e : dir.entries(err))
    if (Upper(e) == upper) return e;
  return name;
}

HeldFolder openOwnFolder(const HeldFolder& parent, const std::string& name, int& err) {
  const std::string spelled = spellingIn(parent, name);
  HeldFolder h = HeldFolder::openIn(parent, spelled, err);
  // A link and a file at the name say what they are, whatever the call
  // answered for them.
  if (!h.isOpen()) {
    const EntryKind kind = kindIn(parent, spelled);
    if (kind == EntryKind::Link) err = ELOOP;
    else if (kind == EntryKind::File || kind == EntryKind::Other) err = ENOTDIR;
  }
  return h;
}

// Empty components and "." are skipped: "VRK001//sub/" opens VRK001, then sub. A component that
// fails leaves h not open, which ends the loop with that component's err.
HeldFolder holdOwnFolder(const std::string& base, const std::string& relative, int& err) {
  HeldFolder h = HeldFolder::open(resolve(native(base)), err);
  const std::string rest = native(relative);
  std::size_t start = 0;
  while (h.isOpen() && start < rest.size()) {
    std::size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    const std::string name = rest.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      err = EINVAL;  // a name of the program's never climbs out
      return HeldFolder();
    }
    h = openOwnFolder(h, name, err);
  }
  return h;
}

HeldFolder holdFolderOf(const std::string& path, int& err) {
  const std::string folder = parentDir(native(path));
  // An empty folder part means the working directory.
  return HeldFolder::open(folder.empty() ? std::string(".") : resolve(folder), err);
}

int removeFileIn(const HeldFolder& dir, const std::string& name) {
  if (!dir.isOpen()) return EBADF;
  const EntryKind kind = kindIn(dir, name);
  if (kind == EntryKind::None) return ENOENT;
  if (kind == EntryKind::Folder) return EISDIR;
  // Joined without a separator, so dir.path() has to end in one.
  return fileSystem().remove(dir.path() + name);
}

int removeFolderIn(const HeldFolder& parent, const std::string& name, const HeldFolder& folder) {
  // ENOENT therefore also means that the name now leads to another folder. One that still has
  // entries is refused by unlinkat itself.
  if (!parent.names(name, folder)) return ENOENT;
  return ::unlinkat(parent.fd(), name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

int removeFilesIn(const HeldFolder& dir, const std::function<bool(const std::string& name)>& which) {
  int err = 0;
  const std::vector<std::string> names = dir.entries(err);
  // A listing that fails leaves what it could not see.
  int left = err != 0 ? 1 : 0;
  for (const std::string& name : names) {
    const EntryKind kind = kindIn(dir, name);
    // Entries skipped here are not counted as left, so 0 does not mean that the folder is empty.
    if (kind == EntryKind::None || kind == EntryKind::Folder || (which && !which(name))) continue;
    if (removeFileIn(dir, name) != 0) ++left;
  }
  return left;
}

// A failure does not stop the walk; it is remembered in left while the other entries still go.
// With "a/.keep" a folder, the call for "a" answers false, so "a" is not removed and the outer
// call answers false as well.
bool removeTreeIn(const HeldFolder& dir) {
  int listed = 0;
  const std::vector<std::string> names = dir.entries(listed);
  bool left = listed != 0;
  for (const std::string& name : names) {
    const EntryKind kind = kindIn(dir, name);
    if (kind == EntryKind::None) continue;
    if (kind != EntryKind::Folder) {
      // The removal stands before the || on purpose: the other way round, one earlier failure
      // would skip the removal of the files that follow.
      left = removeFileIn(dir, name) != 0 || left;
      continue;
    }
    if (isDotFolderName(name)) {
      left = true;
      continue;
    }
    int err = 0;
    const HeldFolder sub = HeldFolder::openIn(dir, name, err);
    // The order matters: open, empty, then remove. sub is still held at the last step, so its
    // identity can be compared with the name's.
    if (!sub.isOpen() || !removeTreeIn(sub) || removeFolderIn(dir, name, sub) != 0) left = true;
  }
  return !left;
}

int makeWritableIn(const HeldFolder& dir, const std::string& name) {
  // Opened to read, since a file without write permission could refuse an open for writing; fchmod
  // needs only the descriptor.
  const int fd = openNamedIn(dir, name, O_RDONLY);
  if (fd < 0) return -fd;
  struct stat st {};
  int err = ::fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? kErrNotRegular : 0;
  // 0444 becomes 0644. The mask also drops the set-id and sticky bits, but a file its owner can
  // already write keeps its mode whole.
  if (!err && !(st.st_mode & S_IWUSR) && ::fchmod(fd, (st.st_mode & 0777) | S_IWUSR) != 0) err = errno;
  ::close(fd);
  return err;
}

// Best effort: a file or folder that fails is passed over and nothing is reported.
void makeTreeWritable(const HeldFolder& dir) {
  int listed = 0;
  for (const std::string& name : dir.entries(listed)) {
    const EntryKind kind = kindIn(dir, name);
    if (kind == EntryKind::File) {
      makeWritableIn(dir, name);
    } else if (kind == EntryKind::Folder && !isDotFolderName(name)) {
      int err = 0;
      const HeldFolder sub = HeldFolder::openIn(dir, name, err);
      if (sub.isOpen()) makeTreeWritable(sub);
    }
  }
}

int appendToFileIn(const HeldFolder& dir, const std::string& name, std::string_view bytes) {
  if (!dir.isOpen()) return EBADF;
  // O_APPEND puts each write at the end the file has at that moment, not at the one it had when
  // opened.
  const int fd = openNamedIn(dir, name, O_WRONLY | O_APPEND | O_CREAT, 0666);
  if (fd < 0) return -fd;
  struct stat st {};
  int err = plainFileOf(fd, st);
  if (!err) err = writeAllOf(fd, bytes.data(), bytes.size());
  // Close can report a write error that came late; an earlier error takes precedence. Bytes
  // appended before a failure stay in the file.
  if (::close(fd) != 0 && !err) err = errno;
  return err;
}

int openOwnFileIn(const HeldFolder& dir, const std::string& name, bool create, bool truncate) {
  if (!dir.isOpen()) return -EBADF;
  // O_TRUNC is left out because it would empty the file before plainFileOf has looked at it.
  const int fd = openNamedIn(dir, name, O_RDWR | (create ? O_CREAT : 0), 0666);
  if (fd < 0) return fd;
  struct stat st {};
  int err = plainFileOf(fd, st);
  if (!err && truncate && ::ftruncate(fd, 0) != 0) err = errno;
  // Blocking from here on, as a file's reads and writes are.
  if (!err && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) err = errno;
  // From here the descriptor is the caller's; on the error path it is closed below.
  if (!err) return fd;
  ::close(fd);
  return -err;
}

int writeOwnFileIn(const HeldFolder& dir, const std::string& name, std::string_view bytes, FileIdentity& written) {
  if (!dir.isOpen()) return EBADF;
  // Not emptied at the open: what is there is looked at first.
  const int fd = openNamedIn(dir, name, O_WRONLY | O_CREAT, 0666);
  if (fd < 0) return -fd;
  struct stat st {};
  int err = plainFileOf(fd, st);
  // Compared with the effective account, which owns what this process creates. Where the volume
  // keeps no owners the number proves nothing, so a difference is let pass.
  if (!err && st.st_uid != ::geteuid() && keepsOwners(fd)) err = kErrNotOurs;
  if (!err && ::ftruncate(fd, 0) != 0) err = errno;
  if (!err) err = writeAllOf(fd, bytes.data(), bytes.size());
  if (::close(fd) != 0 && !err) err = errno;
  // Device and inode were read before the write, which does not change them. On failure written
  // keeps its former value.
  if (!err) written = {st.st_dev, st.st_ino};
  return err;
}

void removeOwnFileIn(const HeldFolder& dir, const std::string& name, const FileIdentity& id) {
  struct stat st {};
  if (!dir.isOpen() || ::fstatat(dir.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
      st.st_dev != id.device || st.st_ino != id.inode)
    return;
  fileSystem().remove(dir.path() + name);
}

int copyOpenFileInto(int fd, const HeldFolder& dir, const std::string& name, mode_t mode) {
  if (!dir.isOpen()) return EBADF;
  // O_EXCL makes the file surely this call's own, which the unlink on failure relies on. It stays
  // 0600 until the bytes are complete.
  const int out = ::openat(dir.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) return errno;
  int err = 0;
  std::vector<char> buf(1 << 16);
  for (off_t at = 0;;) {
    // pread leaves the descriptor's own position alone. A file of 100000 bytes comes as 65536 at
    // 0, 34464 at 65536, then 0 for the end.
    const ssize_t r = ::pread(fd, buf.data(), buf.size(), at);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      err = errno;
      break;
    }
    if (r == 0) break;
    if ((err = writeAllOf(out, buf.data(), static_cast<std::size_t>(r))) != 0) break;
    at += r;
  }
  // Set by fchmod, so the umask takes nothing away, and before the sync, so that the bits are
  // synced with the bytes.
  if (!err && ::fchmod(out, mode & 0777) != 0) err = errno;
  if (!err && ::fsync(out) != 0) err = errno;
  if (::close(out) != 0 && !err) err = errno;
  if (err) ::unlinkat(dir.fd(), name.c_str(), 0);
  return err;
}

int makeFolder(const std::string& path) {
  std::string p = native(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  int err = 0;
  const HeldFolder parent = holdFolderOf(p, err);
  if (!parent.isOpen()) return err;
  return ::mkdirat(parent.fd(), fileName(p).c_str(), 0777) == 0 ? 0 : errno;
}

int makeFolders(const std::string& path) {
  std::string p = native(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // An empty path counts as made, which also ends the recursion.
  if (p.empty() || isDirectory(p)) return 0;
  const std::string up = parentDir(p);
  // The second test stops the recursion when parentDir gives back the same path with a slash
  // added.
  if (!up.empty() && up != p + "/")
    if (const int err = makeFolders(up)) return err;
  const int err = makeFolder(p);
  // Another process may have made the folder since the check above; a file at the name still
  // answers EEXIST.
  return err == EEXIST && isDirectory(p) ? 0 : err;
}

}  // namespace os
