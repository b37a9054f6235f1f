#pragma once
// A folder reached through a descriptor this process holds, never again
// through its name. A folder may belong to another account (root runs a job
// in a user's folder), and that account can rename what is in it aside and
// put a link, or a folder of its own, under the name at any instant: a job
// that made a work folder there, and then went on by name, removed and
// re-owned whatever the swapped name led to. A held folder's path() is its
// spelling, and leads to the folder held whatever becomes of its name: the
// file layer reaches every path spelled through a held folder from its
// descriptor (Reach.h), so the calls that take a path (a table's creation,
// a test's file system) act inside it and nowhere else, with or without
// /proc.
// Holds of one spelling share one descriptor, the first one opened; it
// closes with the last of them.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/os/Reach.h"

namespace os {

class HeldFolder {
 public:
  HeldFolder() = default;
  // The folder `path` names (links in it followed by the rule of links,
  // Reach.h, as any path a user gives); not open, and `err` the errno, when
  // it cannot be opened.
  static HeldFolder open(const std::string& path, int& err);
  // The folder `name` (one component) in `parent`, never through a link:
  // a link or anything but a folder there is refused (ELOOP, ENOTDIR), and
  // so is one this account may not read (EACCES).
  static HeldFolder openIn(const HeldFolder& parent, const std::string& name, int& err);
  ~HeldFolder();
  HeldFolder(HeldFolder&& other) noexcept;
  HeldFolder& operator=(HeldFolder&& other) noexcept;
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  bool isOpen() const { return hold_.isOpen(); }
  int fd() const { return hold_.fd(); }
  // Its spelling, with its closing separator ("./" for the working
  // folder): a path spelled through it is reached from the descriptor held.
  // Empty when none is held.
  const std::string& path() const { return path_; }
  // Whether `name` in this folder is, now, the folder `child` holds (a
  // link of that name is not).
  bool names(const std::string& name, const HeldFolder& child) const;
  // The names it holds ("." and ".." left out), read through the descriptor;
  // `err` 0, or the errno of a listing that failed (a failing disk), and
  // then nothing: a folder that cannot be read is not an empty one.
  std::vector<std::string> entries(int& err) const;
  void close();

 private:
  FolderHold hold_;
  std::string path_;
};

// Empties the folder `dir` holds, through its descriptor: a link is removed
// and never followed; a folder in it is opened without following a link,
// emptied the same way and removed while its name is still it. Then, when
// `last` is given, that entry after all the others, once `beforeLast` has
// run (a work folder's marker, its lock let go first), and only when
// everything else went: a listing that fails counts as something left.
// Files go through the file system in force (File.h). What cannot go
// stays; true when something did.
bool emptyHeld(const HeldFolder& dir, const char* last = nullptr, const std::function<void()>& beforeLast = nullptr);

// Whether the file system of `fd` keeps each file's owner and mode: FAT,
// exFAT and NTFS through FUSE, and shares of another system, show every
// file as the mount says.
bool keepsOwners(int fd);

// What stands for the file `f` holds itself where FileSystem::link takes
// the file to link: linked from its descriptor, or, where the system does
// not link a descriptor, by `byName` and kept only when that name still
// leads to the file held. `byName` where `f` has no descriptor.
class File;
std::string heldFilePath(File& f, const std::string& byName);
std::string heldFilePath(int fd, const std::string& byName);
// Whether `path` is such a stand-in, and what it holds.
bool isHeldFilePath(const std::string& path);
bool heldFileOf(const std::string& path, int& fd, std::string& byName);

// For a message: a held file's stand-in told by its name; any other path
// as it is.
std::string shownPath(const std::string& path);

}  // namespace os
