/*
 * Tells what a name holds from its own lstat data, so a link is reported as a link, and words that
 * for error messages.
 */
#include "platform/dbf/JournalNames.h"

#include <sys/stat.h>

#include "platform/os/FailureCause.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

namespace dbf::journal {

NameHolds whatIsAt(const std::string& path) {
  struct stat st {};
  // Any failed look counts as Nothing, not just a missing name; an empty path means the current
  // folder.
  if (os::lstatOf(path.empty() ? "." : path, st) != 0) return NameHolds::Nothing;
  if (S_ISREG(st.st_mode)) return NameHolds::File;
  if (S_ISDIR(st.st_mode)) return NameHolds::Folder;
  if (S_ISLNK(st.st_mode)) return NameHolds::Link;
  return NameHolds::Other;
}

std::string notAFileWords(const std::string& path) {
  return whatIsAt(path) == NameHolds::Link ? "es un enlace simbólico" : os::failureCause(OS_NOTREGULAR, path);
}

}  // namespace dbf::journal
