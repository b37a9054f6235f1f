#include "platform/os/OwnerAndMode.h"

#include <sys/stat.h>
#include <unistd.h>

namespace os {

void keepOwnerAndMode(const std::string& old, const std::string& fresh) {
  struct stat was {}, now {};
  if (::stat(old.c_str(), &was) != 0 || !S_ISREG(was.st_mode)) return;
  if (::stat(fresh.c_str(), &now) != 0) return;
  if (now.st_uid != was.st_uid || now.st_gid != was.st_gid) {
    // Another account may still give its own file a group it belongs to.
    const bool given = ::chown(fresh.c_str(), was.st_uid, was.st_gid) == 0 ||
                       (now.st_gid != was.st_gid && ::chown(fresh.c_str(), static_cast<uid_t>(-1), was.st_gid) == 0);
    if (given && ::stat(fresh.c_str(), &now) != 0) return;
  }
  mode_t mode = was.st_mode & 07777;
  if (now.st_uid != was.st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
  if (now.st_gid != was.st_gid) mode &= ~static_cast<mode_t>(S_ISGID);
  if ((now.st_mode & 07777) != mode) ::chmod(fresh.c_str(), mode);
}

}  // namespace os
