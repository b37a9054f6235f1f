#pragma once
// A file that takes the place of another keeps what was set on the old
// one: its permission bits, and its owner and group where this process may
// give them (root always; another account the group, when it belongs to
// it). Otherwise a user who kept a company's files private would find them
// readable by everyone after the next save, and an administrator's run
// would leave the owner files that are no longer his to write. Every way a
// file is replaced (Replacement, copyFile, a table's unit, an index rebuilt)
// calls this on the new file before it takes the name.

#include <string>

namespace os {

// Gives the file `fresh` (the new one, not yet under its name) the owner,
// group and permission bits (st_mode & 07777) of the regular file `old`
// names now; nothing when `old` names none (a new file is made as ever).
// The owner first, since a change of owner clears the set-id bits; a set-id
// bit whose owner or group could not be given is left off, as cp -p does.
// What the file system cannot keep (exFAT through FUSE ignores chmod; EPERM,
// ENOTSUP, EROFS) is let go without a word: the replacement goes on.
void keepOwnerAndMode(const std::string& old, const std::string& fresh);

}  // namespace os
