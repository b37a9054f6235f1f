/*
 * Unlinks a symbolic link by its name in a held folder, working through the descriptor without
 * following it.
 */
#include "platform/os/StrayLink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/HeldFolder.h"

namespace os {

int removeStrayLink(const HeldFolder& folder, const std::string& name) {
  // A slash would let the name reach past the held folder.
  if (!folder.isOpen() || name.empty() || name.find('/') != std::string::npos) return EINVAL;
  struct stat st {};
  if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
  if (!S_ISLNK(st.st_mode)) return 0;
  // A link gone since the look counts as removed.
  if (::unlinkat(folder.fd(), name.c_str(), 0) != 0 && errno != ENOENT) return errno;
  return 0;
}

}  // namespace os
