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
// It acts on descriptors only: the old file as the job holds it, opened
// without following a link, the new one as it has it open. A name in a
// folder another account may write could lead anywhere by the time it is
// used: read by name, a link planted there gave root's new file the mode of
// whatever the link led to, a set-uid program of root's included.
// Nothing given here is ever set-uid, set-gid or sticky: a file the program
// writes is data, and the bits would only make a program of root's out of
// bytes another account chose. A folder keeps its set-gid bit, which is how
// a group shares it.

#include <sys/types.h>

#include <string>
#include <string_view>

namespace os {

class File;
struct NewOwner;

// The permission bits a file the program writes may have.
inline constexpr mode_t kFileModeBits = 0777;

// Gives the file `freshFd` holds the owner, group and permission bits
// (st_mode & kFileModeBits) of the regular file `oldFd` holds; nothing when
// that is no regular file. The owner first, since a change of owner clears
// the set-id bits. What the file system cannot keep (exFAT through FUSE
// ignores chmod; EPERM, ENOTSUP, EROFS) is let go without a word.
void keepOwnerAndMode(int oldFd, int freshFd);
// The same between two open Files; nothing when either has no descriptor
// (a test's file in memory).
void keepOwnerAndMode(File& old, File& fresh);

// A new file that takes the place of a link (replaced, never followed) at
// `name` in the folder `folderFd` holds: it takes the link's own owner and
// group, where they may be given, and keeps the mode of a new file (what
// the link leads to gives nothing). Nothing when no link stands there.
void keepOwnerOfLink(int folderFd, const std::string& name, int freshFd);

// What `fd` holds is given, where it may be, as NewOwner says (File.h);
// nothing when it says nothing. A file never takes the set-id or sticky
// bits; a folder may keep its set-gid bit.
void giveNewOwner(int fd, const NewOwner& owner);
// A NewOwner that makes a file like the one `fd` holds (its owner, group
// and permission bits, set-id ones left out); not set when that is no
// regular file.
NewOwner ownerOf(int fd);

// Who a file made anew among its like in the folder `folderFd` holds (a
// company's table remade from the models) belongs to: the folder's owner
// and group, and the permission bits the folder's regular files named
// "*<extension>" (letter case aside, links not followed) have most often;
// of two as frequent, the one that gives less. Where there is none, the
// folder's own read and write bits. Not set when the folder cannot be
// looked at.
NewOwner ownerAmong(int folderFd, std::string_view extension);

}  // namespace os
