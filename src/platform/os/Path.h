#pragma once
// Paths and folders on Linux for a program whose names come from Windows:
// "\" in a stored or written name is the native separator, and an existing
// file or folder is found without regard to letter case, component by
// component. New files are created with the spelling given.

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Date.h"

namespace os {

// Turns "\" into "/" (a Windows-style relative name such as "Comun\" or "VRK005\").
std::string native(std::string_view path);
// Joins with one separator; a trailing separator of `a` is not doubled.
std::string join(std::string_view a, std::string_view b);
// With a trailing separator ("/x/Comun" -> "/x/Comun/").
std::string withSlash(std::string_view dir);
std::string fileName(std::string_view path);       // last component
std::string parentDir(std::string_view path);      // without the last component, with a trailing "/"
std::string extension(std::string_view path);      // ".dbf" or ""
std::string changeExtension(std::string_view path, std::string_view ext);  // ext with its dot

// The existing path that matches `path` without regard to letter case; the
// part that exists nowhere is kept as spelled (a new file in an existing
// folder). Exact matches win.
std::string resolve(std::string_view path);

// Where the file `path` (resolved as above) lives when its last component
// is a symbolic link: the link followed to its end (a relative target from
// the link's folder), in a folder without links. Otherwise `path` resolved,
// its folders as spelled. The files that go with a table (its memos, index
// and rollback journal) are found beside this, whatever path opened it.
std::string followLink(std::string_view path);

// What `path` (as spelled) names now, reached through the folders this
// process holds (Reach.h): its last name not followed (lstat), or followed
// (stat). 0 or an errno value. Every look at a file by its path outside
// the file layer goes through these: a work folder's path leads into the
// folder held, not to whatever stands under its name now.
int lstatOf(std::string_view path, struct stat& st);
int statOf(std::string_view path, struct stat& st);
// faccessat(mode) of `path` by the same way, its last name followed; 0 or
// an errno value. `effective`: by the effective ids (AT_EACCESS).
int accessOf(std::string_view path, int mode, bool effective = false);

bool exists(std::string_view path);          // case-insensitive
bool isDirectory(std::string_view path);     // case-insensitive
bool isReadOnly(std::string_view path);      // no write permission for us

struct DirEntry {
  std::string name;
  std::uint64_t size = 0;
  Date date;              // modification date (local time)
  std::string time;       // "hh:mm:ss"
  bool isDirectory = false;
};
// Entries of a folder (no "." and ".."), optionally filtered by a wildcard
// pattern with * and ? matched without regard to case. Sorted by name.
std::vector<DirEntry> listDir(std::string_view dir, std::string_view pattern = "*");
// The names in a folder as they are (no "." and "..", unsorted, nothing
// looked up): the cheapest look at it. Empty when it cannot be read.
std::vector<std::string> entryNames(const std::string& dir);
// The listing of a path whose last component may be a pattern ("C:\\x\\*.dbf"
// style, or one exact name).
std::vector<DirEntry> listMatching(std::string_view pathPattern);
// "*" any run, "?" one character; case-insensitive; "*.*" means every file and
// also matches names without a dot.
bool wildcardMatch(std::string_view pattern, std::string_view name);

// These return false on failure and leave errno's meaning in lastOsError().
// Overwrites the target (read-only too) and keeps the source's modification
// time, so a copy looks as new as its source; the copy keeps the owner and
// permissions of the target it replaces (OwnerAndMode.h); a failed copy
// leaves the target as it was. The copy is written in a work folder beside the target
// (ScratchFolder.h), which a killed copy leaves for the next sweep there.
bool copyFile(std::string_view from, std::string_view to);
// Removing, renaming and linking go through the file system in force
// (File.h); none of them is durable before syncFolder of its folder (of
// both folders for a rename between two).
bool removeFile(std::string_view path);
bool renamePath(std::string_view from, std::string_view to);
// A rename that never replaces what `to` names (FileSystem::renameNoReplace).
bool renameNew(std::string_view from, std::string_view to);
bool linkFile(std::string_view existing, std::string_view newPath);  // a hard link
bool syncFolder(std::string_view folder);
bool makeDir(std::string_view path);
bool removeEmptyDir(std::string_view path);
// Windows-style code of the last failure: 2 missing, 3 path missing, 5 denied, 32 in use,
// 206 a name too long.
int lastOsError();
int osCodeFromErrno(int err);
// Failures of the file layer's own that no errno names, given where an
// errno goes (a FileSystem's answers): something that is no file where a
// file was looked for (OS_NOTREGULAR), and a link of another account that
// leads to what it does not own (OS_FOREIGNLINK). A link at a name the
// program does not follow is ELOOP (OS_LINK).
inline constexpr int kErrNotRegular = 0x7f01;
inline constexpr int kErrForeignLink = 0x7f02;
// The last failure was a linkFile on a file system that gives no file a
// second name (exFAT, FAT, a FUSE one that does not implement links).
bool lastFailureNoHardLinks();

std::string currentDir();

// A name for a scratch file that no file or folder holds yet: folder + "T_" +
// n + "." + extension, n counting on from a counter kept for the whole run
// (the first name of a run uses 1; names still present are skipped, a name is
// never handed out twice in a run). The file is not created, so a file made
// by someone else before it is used is not detected. The dot is there with an
// empty extension too ("T_7.").
std::string scratchFileName(std::string_view folder, std::string_view extension);
void resetScratchCounter();  // back to the start of a run (tests)

}  // namespace os
