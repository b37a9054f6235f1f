#include "platform/os/OwnerAndMode.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/Reach.h"
#include "platform/runtime/AsciiCase.h"
#include "platform/runtime/Error.h"

namespace os {

namespace {

// Gives what `fd` holds (its stat in `now`) the owner and group, or the
// group alone where only that may be given (another account may still give
// its own file a group it belongs to); `now` as it is after.
void giveOwnerAndGroup(int fd, struct stat& now, uid_t uid, gid_t gid) {
  if (now.st_uid == uid && now.st_gid == gid) return;
  const bool given = ::fchown(fd, uid, gid) == 0 ||
                     (now.st_gid != gid && ::fchown(fd, static_cast<uid_t>(-1), gid) == 0);
  if (given) ::fstat(fd, &now);
}

void giveMode(int fd, const struct stat& now, mode_t mode) {
  if ((now.st_mode & 07777) != mode) ::fchmod(fd, mode);
}

}  // namespace

void keepOwnerAndMode(int oldFd, int freshFd) {
  struct stat was {}, now {};
  if (oldFd < 0 || freshFd < 0) return;
  if (::fstat(oldFd, &was) != 0 || !S_ISREG(was.st_mode)) return;
  if (::fstat(freshFd, &now) != 0 || !S_ISREG(now.st_mode)) return;
  giveOwnerAndGroup(freshFd, now, was.st_uid, was.st_gid);
  giveMode(freshFd, now, was.st_mode & kFileModeBits);
}

void keepOwnerOfLink(int folderFd, const std::string& name, int freshFd) {
  struct stat link {}, now {};
  if (folderFd < 0 || freshFd < 0 || name.empty()) return;
  if (::fstatat(folderFd, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode)) return;
  if (::fstat(freshFd, &now) != 0 || !S_ISREG(now.st_mode)) return;
  giveOwnerAndGroup(freshFd, now, link.st_uid, link.st_gid);
  giveMode(freshFd, now, now.st_mode & kFileModeBits);
}

void giveNewOwner(int fd, const NewOwner& owner) {
  if (!owner.set || fd < 0) return;
  struct stat now {};
  if (::fstat(fd, &now) != 0) return;
  giveOwnerAndGroup(fd, now, static_cast<uid_t>(owner.uid), static_cast<gid_t>(owner.gid));
  auto mode = static_cast<mode_t>(owner.mode & kFileModeBits);
  // A folder's set-gid bit gives what is made in it the folder's group;
  // where that group is not the folder's, it is no bit of its.
  if (S_ISDIR(now.st_mode) && (owner.mode & S_ISGID) && now.st_gid == static_cast<gid_t>(owner.gid))
    mode |= S_ISGID;
  giveMode(fd, now, mode);
}

NewOwner ownerOf(int fd) {
  NewOwner o;
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return o;
  o.set = true;
  o.uid = st.st_uid;
  o.gid = st.st_gid;
  o.mode = st.st_mode & kFileModeBits;
  return o;
}

void keepOwnerAndMode(File& old, File& fresh) {
  if (!old.isOpen() || !fresh.isOpen()) return;
  keepOwnerAndMode(old.descriptor(), fresh.descriptor());
}

NewOwner ownerAmong(int folderFd, std::string_view extension) {
  NewOwner o;
  struct stat folder {};
  if (folderFd < 0 || ::fstat(folderFd, &folder) != 0 || !S_ISDIR(folder.st_mode)) return o;
  // The listing through a descriptor of its own: the folder's stays where
  // its caller has it.
  const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (!dir) {
    if (listFd >= 0) ::close(listFd);
    return o;
  }
  const std::string ext = upperAscii(std::string(extension));
  std::map<mode_t, int> seen;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.size() <= ext.size() || upperAscii(name.substr(name.size() - ext.size())) != ext) continue;
    struct stat st {};
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    ++seen[st.st_mode & kFileModeBits];
  }
  ::closedir(dir);
  const auto bits = [](mode_t m) { return __builtin_popcount(static_cast<unsigned>(m)); };
  mode_t mode = folder.st_mode & 0666;
  int most = 0;
  for (const auto& [m, n] : seen)
    if (n > most || (n == most && bits(m) < bits(mode))) {
      mode = m;
      most = n;
    }
  o.set = true;
  o.uid = folder.st_uid;
  o.gid = folder.st_gid;
  o.mode = mode;
  return o;
}

}  // namespace os
