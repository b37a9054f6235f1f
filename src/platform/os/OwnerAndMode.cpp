#include "platform/os/OwnerAndMode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/File.h"
#include "platform/os/Reach.h"

namespace os {

namespace {

// A descriptor of `path` for fstat and fchown, never through a link; -1
// when it cannot be had. O_RDONLY: fchown and fchmod need no more.
int openQuiet(const std::string& path) {
  int err = 0;
  return openRegular(path, O_RDONLY, err);
}

// The descriptor of `f`, or one opened by its path (closed by the caller
// when `own` is set).
int descriptorOf(File& f, bool& own) {
  own = false;
  if (!f.isOpen()) return -1;
  const int fd = f.descriptor();
  if (fd >= 0) return fd;
  own = true;
  return openQuiet(f.path());
}

}  // namespace

void keepOwnerAndMode(int oldFd, int freshFd) {
  struct stat was {}, now {};
  if (oldFd < 0 || freshFd < 0) return;
  if (::fstat(oldFd, &was) != 0 || !S_ISREG(was.st_mode)) return;
  if (::fstat(freshFd, &now) != 0 || !S_ISREG(now.st_mode)) return;
  if (now.st_uid != was.st_uid || now.st_gid != was.st_gid) {
    // Another account may still give its own file a group it belongs to.
    const bool given = ::fchown(freshFd, was.st_uid, was.st_gid) == 0 ||
                       (now.st_gid != was.st_gid && ::fchown(freshFd, static_cast<uid_t>(-1), was.st_gid) == 0);
    if (given && ::fstat(freshFd, &now) != 0) return;
  }
  mode_t mode = was.st_mode & 07777;
  if (now.st_uid != was.st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
  if (now.st_gid != was.st_gid) mode &= ~static_cast<mode_t>(S_ISGID);
  if ((now.st_mode & 07777) != mode) ::fchmod(freshFd, mode);
}

void giveNewOwner(int fd, const NewOwner& owner) {
  if (!owner.set || fd < 0) return;
  struct stat now {};
  if (::fstat(fd, &now) != 0) return;
  const auto uid = static_cast<uid_t>(owner.uid);
  const auto gid = static_cast<gid_t>(owner.gid);
  if ((now.st_uid != uid || now.st_gid != gid) &&
      (::fchown(fd, uid, gid) == 0 || (now.st_gid != gid && ::fchown(fd, static_cast<uid_t>(-1), gid) == 0)) &&
      ::fstat(fd, &now) != 0)
    return;
  auto mode = static_cast<mode_t>(owner.mode & 07777);
  if (now.st_uid != uid) mode &= ~static_cast<mode_t>(S_ISUID);
  if (now.st_gid != gid) mode &= ~static_cast<mode_t>(S_ISGID);
  if ((now.st_mode & 07777) != mode) ::fchmod(fd, mode);
}

NewOwner ownerOf(int fd) {
  NewOwner o;
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return o;
  o.set = true;
  o.uid = st.st_uid;
  o.gid = st.st_gid;
  o.mode = st.st_mode & 07777;
  return o;
}

void keepOwnerAndMode(File& old, File& fresh) {
  bool ownOld = false, ownFresh = false;
  const int o = descriptorOf(old, ownOld), f = descriptorOf(fresh, ownFresh);
  keepOwnerAndMode(o, f);
  if (ownOld && o >= 0) ::close(o);
  if (ownFresh && f >= 0) ::close(f);
}

void keepOwnerAndMode(const std::string& old, File& fresh) {
  bool ownFresh = false;
  const int o = openQuiet(old);
  const int f = o >= 0 ? descriptorOf(fresh, ownFresh) : -1;
  keepOwnerAndMode(o, f);
  if (o >= 0) ::close(o);
  if (ownFresh && f >= 0) ::close(f);
}

void keepOwnerAndMode(const std::string& old, const std::string& fresh) {
  const int o = openQuiet(old);
  const int f = o >= 0 ? openQuiet(fresh) : -1;
  keepOwnerAndMode(o, f);
  if (o >= 0) ::close(o);
  if (f >= 0) ::close(f);
}

}  // namespace os
