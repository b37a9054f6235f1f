#pragma once
// The desktop trash of the account that runs the program, kept as the
// desktops keep it (the freedesktop.org trash: a folder "files" with what
// was thrown away and a folder "info" with a record of where each came
// from), written by the program itself through held folders.
//
// Whose: the running account's (its home from the account database), not
// that of $HOME or $XDG_DATA_HOME when those are another account's folders
// (root run with a user's environment, as "sudo -E" leaves it): root's
// files never land in a folder another account chose. Where: an item goes
// to the trash of its own volume, so that it moves in one rename: the home
// trash when the home is on that volume, else the volume's top folder's
// ("$top/.Trash/$uid" where an administrator made "$top/.Trash" with the
// sticky bit, "$top/.Trash-$uid" otherwise); where neither can be had, the
// item stays where it is and the caller decides (false). The trash and its
// two folders are made where missing (0700) and entered without following
// a link; each must be the running account's own. Qt-free; one thread.

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/os/HeldFolder.h"
#include "platform/os/Tree.h"

namespace os {

// What a job sends to the trash: the entry `name` of the folder `folder`
// holds (a file, a folder, a link itself), known to the user as `shown`,
// which its record keeps. With `expected`, only while it is still that
// file or folder (one proven before: a look-alike moved in since is put
// back where it was).
struct TrashItem {
  const HeldFolder* folder = nullptr;
  std::string name;
  std::string shown;
  bool checked = false;
  FileIdentity expected{};
};

// The folder `folder` holds, named `name` in `parent` and shown as
// `shown`, as an item proven to be that very folder when it is moved;
// none when the folder cannot be looked at.
std::optional<TrashItem> heldFolderItem(const HeldFolder& parent, const std::string& name, const HeldFolder& folder,
                                        const std::string& shown);

// True when the item is in the trash and gone from its place.
bool moveToTrash(const TrashItem& item);
// The entry `path` names, its folder held as given and its last name
// taken as it stands (a link goes itself).
bool moveToTrash(const std::string& path);
// A copy of the file `fd` holds, known as `path`, goes to the trash as if
// the file itself had been sent there from its folder (the record names
// it, with its permission bits); the file stays as it is. The copy is made
// in a work folder beside it (ScratchFolder.h), never read again by name.
bool copyToTrash(int fd, const std::string& path);

// The folder the home trash is kept in ("…/Trash" made under it): the
// running account's data folder, as said above.
std::string trashDataHome();
// Tests only: the home the account database gives for the running
// account (empty: the database's own).
void setAccountHomeForTests(std::string home);

}  // namespace os
