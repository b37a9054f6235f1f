#pragma once
// A file that takes the place of another keeps what was set on the old
// one: its permission bits, and its owner and group where this process may
// give them (root always; another account the group, when it belongs to
// it). Otherwise a user who kept a company's files private would find them
// readable by everyone after the next save, and an administrator's run
// would leave the owner files that are no longer his to write. Every way a
// file is replaced (Replacement, copyFile, a table's unit, an index rebuilt)
// calls this on the new file before it takes the name; a file added to a
// table (its memo file, its index, its journal) takes the table's .dbf's
// the same way.
// It acts on descriptors: the old file as the job holds it, the new one as
// it has it open. A name in a folder another account may write could lead
// anywhere by the time it is used, and a chown by name gave that account's
// link the old file's owner and mode.

#include <sys/types.h>

#include <string>

namespace os {

class File;
struct NewOwner;

// Gives the file `freshFd` holds the owner, group and permission bits
// (st_mode & 07777) of the regular file `oldFd` holds; nothing when that is
// no regular file. The owner first, since a change of owner clears the
// set-id bits; a set-id bit whose owner or group could not be given is left
// off, as cp -p does. What the file system cannot keep (exFAT through FUSE
// ignores chmod; EPERM, ENOTSUP, EROFS) is let go without a word.
void keepOwnerAndMode(int oldFd, int freshFd);
// The same between two open Files; one without a descriptor (a test's file
// system) is opened again by its path, never through a link.
void keepOwnerAndMode(File& old, File& fresh);
// The same from the file `old` names (never through a link) to `fresh`.
void keepOwnerAndMode(const std::string& old, File& fresh);
// The same by names, each opened without following a link at its last
// component: for a caller that holds the old file only through a table.
// Nothing when either cannot be opened so.
void keepOwnerAndMode(const std::string& old, const std::string& fresh);

// What `fd` holds is given, where it may be, as NewOwner says (File.h);
// nothing when it says nothing.
void giveNewOwner(int fd, const NewOwner& owner);
// A NewOwner that makes a file like the one `fd` holds (its owner, group
// and permission bits); not set when that is no regular file.
NewOwner ownerOf(int fd);

}  // namespace os
