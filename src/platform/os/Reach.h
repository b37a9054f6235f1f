#pragma once
// How the file layer reaches a path: through the folders this process
// holds, never again by a folder's name once it holds it, and with no link
// followed but the ones a user may be led through.
//
// A folder may belong to another account (root runs a job in a user's
// folder; colleagues share a group folder), and that account can rename
// what is in it aside and put a link, a FIFO or a folder of its own under
// any name at any instant. So:
//  - A folder is opened once, by the name the job uses, and held: the
//    held folders are known by that spelling (FolderHold; a folder is
//    held while a file in it is open, a work folder while it lives), and
//    a later path spelled through it is reached from the descriptor held,
//    whatever has become of the name meanwhile. A rename or removal of a
//    held folder by this process moves or drops its spelling.
//  - The folders along a path are walked one by one. A link among them is
//    followed only when the running account owns it, or when its owner
//    owns what it leads to: a link another account planted never leads a
//    job into what that account could not reach itself (kErrForeignLink).
//  - The last name is acted on with the *at calls on the folder's
//    descriptor and is never followed: a link there is the link.
// Nothing goes through /proc, which may not be mounted.
// Only the file layer (src/platform/os) includes this.

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

namespace os {

namespace detail {
struct HeldEntry;
}

// The folder a path leads to, held open while this lives and known to
// every path spelled through it. Shared: two holds of one spelling hold
// one folder, the first one opened.
class FolderHold {
 public:
  FolderHold() = default;
  // Holds `folder` as spelled (a relative one from the working folder;
  // empty is the working folder), its links followed by the rule above.
  // Not open, and err the errno (or kErrForeignLink), when it cannot be.
  static FolderHold of(std::string_view folder, int& err);
  // Holds the folder that holds the file `path` names.
  static FolderHold around(std::string_view path, int& err);

  bool isOpen() const { return entry_ != nullptr; }
  // The descriptor held (possibly O_PATH: good for the *at calls, fstat
  // and fstatfs; to list or sync it, open "." through it).
  int fd() const;
  // The spelling it is known by, with its closing separator ("" for the
  // working folder).
  const std::string& spelling() const;
  void release() { entry_.reset(); }

  explicit FolderHold(std::shared_ptr<detail::HeldEntry> e) : entry_(std::move(e)) {}

 private:
  std::shared_ptr<detail::HeldEntry> entry_;
};

// A path reached: the folder that holds its last name, held while this
// lives, and that name. A closing separator is dropped (closed tells it
// was there); a path that names "." or "..", or the root, is reached as a
// folder (name ".").
struct Reached {
  FolderHold folder;
  int dir = -1;      // folder's descriptor
  std::string name;  // the last name, never followed
  bool closed = false;  // the path ended in a separator: a folder was meant
  int err = 0;       // 0, or why the folder could not be reached
  explicit operator bool() const { return err == 0; }
};

// The folder that holds `path`'s last name.
Reached reach(std::string_view path);
// The folder `path` names itself (its last name followed as the folders
// along it are): dir is its descriptor and name ".".
Reached reachFolder(std::string_view path);

// Opens the last name `r` reached with `flags` (O_RDONLY, O_RDWR, O_CREAT,
// O_EXCL...), never through a link and never waiting (a FIFO or a device
// there could block): a link is ELOOP (kErrForeignLink where it is another
// account's that may not be followed), a folder EISDIR, anything else but
// a regular file kErrNotRegular. The descriptor, or -1 and err.
// `mode`: that of a file O_CREAT makes, less the umask.
int openRegular(const Reached& r, int flags, int& err, mode_t mode = 0666);
int openRegular(std::string_view path, int flags, int& err, mode_t mode = 0666);

// The held folders' spellings follow what this process does to them.
void heldFolderRenamed(std::string_view from, std::string_view to);
void heldFolderRemoved(std::string_view folder);

// The spelling a folder is known by: separators as "/", no empty or "."
// names, its closing separator; "" for the working folder.
std::string folderKey(std::string_view folder);

// Whether a link owned by `linkUid` may lead this account to what
// `targetUid` owns.
bool mayFollow(uid_t linkUid, uid_t targetUid);

namespace detail {
// Registers a descriptor opened elsewhere (a HeldFolder) under `key`, or
// answers the entry already held there (and closes fd). Never null.
std::shared_ptr<HeldEntry> adopt(const std::string& key, int fd);
// The live entry held under exactly `key`; null when none.
std::shared_ptr<HeldEntry> heldAt(const std::string& key);
int fdOf(const HeldEntry& e);
const std::string& keyOf(const HeldEntry& e);
}  // namespace detail

}  // namespace os
