#include "platform/os/Replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/os/OwnerAndMode.h"
#include "platform/os/Path.h"
#include "platform/os/Reach.h"
#include "platform/runtime/Error.h"

namespace os {

// --- HeldTarget --------------------------------------------------------------

HeldTarget::~HeldTarget() { release(); }

HeldTarget::HeldTarget(HeldTarget&& other) noexcept : file_(std::move(other.file_)), fd_(other.fd_) {
  other.fd_ = -1;
}

HeldTarget& HeldTarget::operator=(HeldTarget&& other) noexcept {
  if (this != &other) {
    release();
    file_ = std::move(other.file_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void HeldTarget::release() {
  file_.close();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

File HeldTarget::releaseWritable() {
  File out = std::move(file_);
  release();
  return out;
}

int HeldTarget::take(const std::string& path) {
  release();
  if (TakenTargets::adopt(path, *this)) return 0;
  OpenOptions o;
  o.write = true;
  o.lock = LockMode::Write;
  // A link at the name is replaced, never followed: what it leads to is
  // no file of the target's, to take nor to give the new one its owner.
  o.noFollow = true;
  try {
    file_ = File(path, o, "COPY");
    return 0;
  } catch (const Error& e) {
    // A link at the name is replaced as itself, never followed: nothing
    // to hold.
    if (e.OSCODE == OS_NOTFOUND || e.OSCODE == OS_PATHNOTFOUND || e.OSCODE == OS_LINK ||
        e.OSCODE == OS_FOREIGNLINK)
      return 0;
    if (e.OSCODE != OS_ACCESSDENIED) return e.OSCODE;
  }
  // Read-only (a replacement takes its name all the same), or a folder.
  int err = 0;
  const int fd = openRegular(path, O_RDONLY, err);
  if (fd < 0) return err == ENOENT || err == EISDIR || err == ELOOP || err == kErrForeignLink ? 0 : osCodeFromErrno(err);
  // A write lock cannot be taken on it: any other fcntl lock is looked for,
  // and an exclusive flock() is held, which other xBase programs meet.
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_len = static_cast<off_t>(kIntentByte);  // a writer's intent is no lock on the bytes
  bool busy = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  if (!busy) busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (busy) {
    ::close(fd);
    return OS_SHARING;
  }
  fd_ = fd;
  return 0;
}

// --- TakenTargets ------------------------------------------------------------

namespace {

std::vector<TakenTargets*>& liveTaken() {
  static std::vector<TakenTargets*> live;
  return live;
}

Error sharingError(const std::string& funcSym, const std::string& path) {
  Error e(EG_SHARED, funcSym, "El fichero lo está usando otro programa", path, OS_SHARING);
  e.CANRETRY = true;
  return e;
}

}  // namespace

TakenTargets::TakenTargets() { liveTaken().push_back(this); }

TakenTargets::~TakenTargets() {
  auto& live = liveTaken();
  for (auto it = live.begin(); it != live.end(); ++it) {
    if (*it == this) {
      live.erase(it);
      break;
    }
  }
}

void TakenTargets::take(const std::string& path, const std::string& funcSym) {
  const std::string resolved = resolve(path);
  HeldTarget held;
  if (const int code = held.take(resolved)) {
    if (code == OS_SHARING) throw sharingError(funcSym, path);
    throw Error(EG_OPEN, funcSym, "No se puede abrir el fichero", path, code);
  }
  if (held.holds()) taken_.emplace_back(resolved, std::move(held));
}

bool TakenTargets::adopt(const std::string& path, HeldTarget& into) {
  for (TakenTargets* t : liveTaken()) {
    for (auto& [name, held] : t->taken_) {
      if (name != path || !held.holds()) continue;
      into = std::move(held);
      return true;
    }
  }
  return false;
}

// --- whose open -------------------------------------------------------------

bool openInThisProcess(const std::string& path) {
  struct stat target {};
  if (statOf(resolve(path), target) != 0) return false;
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return false;
  const int own = ::dirfd(dir);
  bool found = false;
  while (const dirent* e = ::readdir(dir)) {
    char* end = nullptr;
    const long fd = std::strtol(e->d_name, &end, 10);
    if (end == e->d_name || *end != '\0' || fd == own) continue;
    struct stat st {};
    if (::fstat(static_cast<int>(fd), &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// --- Replacement -------------------------------------------------------------

namespace {

// Whether `f` is a file the job wrote in its own work folder: a plain file
// of one name, this account's where the file system keeps owners. 0 when
// it is; OS_SWAPPED when it is not; the OSCODE of a failure to look (a
// failing disk), which says nothing of who put it there.
int writtenHere(File& f) {
  struct stat st {};
  const int fd = f.descriptor();
  if (fd < 0) return 0;  // a test's file in memory
  if (::fstat(fd, &st) != 0) return osCodeFromErrno(errno);
  return S_ISREG(st.st_mode) && st.st_nlink == 1 && (st.st_uid == ::geteuid() || !keepsOwners(fd)) ? 0 : OS_SWAPPED;
}

}  // namespace

Replacement::Replacement(const std::string& target, const std::string& funcSym)
    : given_(target), target_(resolve(target)), funcSym_(funcSym) {
  if (const int code = held_.take(target_)) {
    if (code == OS_SHARING) throw sharingError(funcSym_, given_);
    throw Error(EG_OPEN, funcSym_, "No se puede abrir el fichero", given_, code);
  }
  const std::string folder = parentDir(target_).empty() ? std::string(".") : parentDir(target_);
  // What killed writers left here goes first.
  ScratchFolder::sweep(folder, kWorkFolderPrefix);
  try {
    work_ = ScratchFolder(folder, kWorkFolderPrefix, funcSym_);
  } catch (Error& e) {
    // The user knows the file, not the work folder: a folder that takes no
    // new entry is told as the file that could not be made there.
    if (e.GENCODE == EG_CREATE) throw openError(given_, e.OSCODE, funcSym_);
    e.FILENAME = given_;
    throw;
  }
}

Replacement::~Replacement() = default;

void Replacement::prepareWritten(const std::string& written) {
  try {
    // On the disk to its last byte before it has the name: a file opened
    // only to read is never synced.
    OpenOptions o;
    o.write = true;
    o.noFollow = true;
    File f(written, o, funcSym_);
    if (const int code = writtenHere(f))
      throw Error(EG_WRITE, funcSym_,
                  code == OS_SWAPPED ? ScratchFolder::kNotTheOneMade : "Error al escribir el fichero", given_, code);
    f.sync();
    // The old file's owner and mode, from the file held; where a link
    // stands at the name, the link's own owner, never its target's.
    if (held_.holds()) keepOwnerAndMode(held_.descriptor(), f.descriptor());
    else keepOwnerOfLink(work_.parentFolder().fd(), fileName(target_), f.descriptor());
  } catch (Error& e) {
    e.FILENAME = given_;
    if (e.OSCODE == osCodeFromErrno(ELOOP)) e.OSCODE = OS_SWAPPED;
    throw;
  }
}

void Replacement::putInPlace(const std::string& written, bool replacing) {
  FileSystem& fs = fileSystem();
  // Through the folder the work folder was made in, held since: the name
  // the job took, whatever became of the folder's own name meanwhile.
  const std::string into = work_.parentPath() + fileName(target_);
  if (const int err = replacing ? fs.rename(written, into) : fs.renameNoReplace(written, into))
    throw Error(EG_WRITE, funcSym_, "Error al escribir el fichero", given_, osCodeFromErrno(err));
  // Until both folders are synced, a power cut can still undo the rename.
  syncFolder(work_.path());
  syncFolder(work_.parentPath());
  held_.release();
  work_.remove();
}

void Replacement::commit(const std::string& written, const KeepOld& keepOld) {
  if (!keepOld) return commit(written, KeepHeldOld());
  commit(written, [&keepOld](const std::string& old, int) { return keepOld(old); });
}

void Replacement::commit(const std::string& written, const KeepHeldOld& keepOld) {
  prepareWritten(written);
  // The old file the job took, as it holds it: its name may lead
  // elsewhere by now.
  if (keepOld && held_.holds() && !keepOld(target_, held_.descriptor()))
    throw Error(EG_WRITE, funcSym_, "No se ha podido guardar el fichero anterior", given_, 0);
  putInPlace(written, true);
}

void Replacement::discard() { work_.remove(); }

namespace {

constexpr const char* kKeptName = "anterior";

// A copy of the file `from` holds, whole and synced, as the new file `to`
// (a name in the job's own work folder), with its owner and mode: where
// the file system gives no file a second name.
int copyHeld(int from, const std::string& to) {
  int err = 0;
  // The account's alone until it has the old file's owner and mode.
  const int out = openRegular(to, O_WRONLY | O_CREAT | O_EXCL, err, 0600);
  if (out < 0) return err;
  char buf[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t r = ::pread(from, buf, sizeof buf, at);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      err = errno;
      break;
    }
    if (r == 0) break;
    for (ssize_t done = 0; done < r;) {
      const ssize_t w = ::write(out, buf + done, static_cast<std::size_t>(r - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        err = w < 0 ? errno : ENOSPC;
        break;
      }
      done += w;
    }
    if (err) break;
    at += r;
  }
  if (!err) keepOwnerAndMode(from, out);
  if (!err && ::fsync(out) != 0) err = errno;
  if (::close(out) != 0 && !err) err = errno;
  return err;
}

// The link at `name` in the folder `folderFd` holds, given the second name
// `to` in `toFd` (a copy of it, leading where it leads, where the link may
// have no second name): undo() puts it back as it was, never followed.
// ENOENT when no link is there.
int keepLink(int folderFd, const std::string& name, int toFd, const char* to) {
  struct stat st {};
  if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (!S_ISLNK(st.st_mode)) return ENOENT;
  if (::linkat(folderFd, name.c_str(), toFd, to, 0) == 0) return 0;
  std::string leadsTo(4096, '\0');
  const ssize_t n = ::readlinkat(folderFd, name.c_str(), leadsTo.data(), leadsTo.size());
  if (n < 0) return errno;
  if (static_cast<std::size_t>(n) >= leadsTo.size()) return ENAMETOOLONG;
  leadsTo.resize(static_cast<std::size_t>(n));
  if (::symlinkat(leadsTo.c_str(), toFd, to) != 0) return errno;
  // The copy is the link's owner's, as the link was: one of this account's
  // would be trusted where the other account's is not.
  if (::fchownat(toFd, to, st.st_uid, st.st_gid, AT_SYMLINK_NOFOLLOW) == 0) return 0;
  struct stat made {};
  if (::fstatat(toFd, to, &made, AT_SYMLINK_NOFOLLOW) == 0 && made.st_uid == st.st_uid) return 0;
  ::unlinkat(toFd, to, 0);
  return EPERM;
}

}  // namespace

void Replacement::prepare(const std::string& written) {
  prepareWritten(written);
  written_ = written;
  struct stat st {};
  const Reached w = reach(written);
  if (w && ::fstatat(w.dir, w.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    writtenDev_ = st.st_dev;
    writtenIno_ = st.st_ino;
  }
  if (!held_.holds()) {
    // A link at the name is replaced, not followed, and kept as it is.
    const int err = keepLink(work_.parentFolder().fd(), fileName(target_), work_.folder().fd(), kKeptName);
    if (err != 0 && err != ENOENT)
      throw Error(EG_WRITE, funcSym_, "No se puede guardar el fichero anterior", given_, osCodeFromErrno(err));
    kept_ = err == 0;
    if (kept_) syncFolder(work_.path());
    return;
  }
  // The file held, however its name is spelled now: a kept copy of
  // another program's file would be no keep at all.
  const std::string kept = work_.path() + kKeptName;
  const auto gone = [this] {
    struct stat was {};
    return ::fstat(held_.descriptor(), &was) != 0 || was.st_nlink == 0;
  };
  if (gone()) throw Error(EG_WRITE, funcSym_, "No se puede guardar el fichero anterior", given_, OS_GONE);
  int err = fileSystem().link(heldFilePath(held_.descriptor(), target_), kept);
  if (err == ENOENT && gone()) throw Error(EG_WRITE, funcSym_, "No se puede guardar el fichero anterior", given_, OS_GONE);
  // No second name here (exFAT, FAT): a copy instead.
  if (err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EXDEV || err == ENOENT)
    err = copyHeld(held_.descriptor(), kept);
  if (err != 0)
    throw Error(EG_WRITE, funcSym_, "No se puede guardar el fichero anterior", given_, osCodeFromErrno(err));
  kept_ = true;
  syncFolder(work_.path());
}

void Replacement::place() {
  FileSystem& fs = fileSystem();
  const std::string into = work_.parentPath() + fileName(target_);
  if (const int err = kept_ ? fs.rename(written_, into) : fs.renameNoReplace(written_, into))
    throw Error(EG_WRITE, funcSym_, "Error al escribir el fichero", given_, osCodeFromErrno(err));
  placed_ = true;
  syncFolder(work_.path());
  // Not durable until its folder is synced: a power cut could bring the
  // old file back while the run's other outputs stayed new.
  if (!syncFolder(work_.parentPath()))
    throw Error(EG_WRITE, funcSym_, "Error al escribir el fichero", given_, lastOsError());
}

void Replacement::undo() {
  if (!placed_) return;
  FileSystem& fs = fileSystem();
  const std::string into = work_.parentPath() + fileName(target_);
  if (kept_) {
    if (const int err = fs.rename(work_.path() + kKeptName, into))
      throw Error(EG_WRITE, funcSym_, "No se ha podido dejar como estaba el fichero", given_, osCodeFromErrno(err));
  } else {
    // Only the file placed: one another program put there since is its own.
    struct stat st {};
    const Reached at = reach(into);
    if (at && ::fstatat(at.dir, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == writtenDev_ &&
        st.st_ino == writtenIno_) {
      if (const int err = fs.remove(into))
        throw Error(EG_WRITE, funcSym_, "No se ha podido dejar como estaba el fichero", given_, osCodeFromErrno(err));
    }
  }
  placed_ = false;
  syncFolder(work_.parentPath());
}

void Replacement::release() {
  held_.release();
  work_.remove();
}

void Replacement::commitNew(const std::string& written) {
  prepareWritten(written);
  // Nothing was there to take: what is there now is another program's.
  putInPlace(written, false);
}

}  // namespace os
