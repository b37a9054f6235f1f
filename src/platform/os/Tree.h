#pragma once
// Folders and small files the program names by itself (the product's tmp,
// a company's folder and its open markers, bin/error.log, the trash),
// reached from a folder held open one name at a time, never through a
// link. Such a folder may belong to another account, which can put a link,
// a FIFO or a folder of its own under any name at any instant: each name
// here is opened with openat from the folder held, a link at it refused
// (ELOOP) and never followed, and what is opened is looked at through its
// own descriptor before anything is written. A removal removes a link
// itself, never what it leads to, and a folder only while its name is still
// the folder emptied. Files go through the file system in force (File.h),
// so that a test's can watch or fault them. Not shared between threads.

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/os/HeldFolder.h"

namespace os {

// Errors of this file's own, given where an errno goes: a file that is not
// this account's (where the file system keeps owners), and one that has a
// second name (a hard link), which the program does not write through.
inline constexpr int kErrNotOurs = 0x7f11;
inline constexpr int kErrSecondName = 0x7f12;

// Why a name of the program's own could not be used, as the end of a
// sentence about `path` (FailureCause.h's words, and these codes'): "es un
// enlace simbólico, que el programa no sigue", "es una FIFO, no un
// fichero", and the like.
std::string ownNameCause(int err, std::string_view path);

// What stands at a name, not followed.
enum class EntryKind { None, File, Folder, Link, Other };
EntryKind kindIn(const HeldFolder& dir, const std::string& name);

// The name in `dir` that stands for `name`: itself when it is there, else
// one that differs only in letter case, else `name` as spelled.
std::string spellingIn(const HeldFolder& dir, const std::string& name);

// The folder `name` names in `parent` (spellingIn), opened without
// following a link: not open, and `err` ELOOP for a link, ENOTDIR for
// anything but a folder, ENOENT for nothing, or the errno of the failure.
HeldFolder openOwnFolder(const HeldFolder& parent, const std::string& name, int& err);
// The folder `base` (as given, like any folder the user names) and then
// each component of `relative` ("tmp", "VRK001/sub") by openOwnFolder.
HeldFolder holdOwnFolder(const std::string& base, const std::string& relative, int& err);
// The folder that holds `path` (its last name aside), held as given: the
// folder of a file a job already reaches by that path.
HeldFolder holdFolderOf(const std::string& path, int& err);

// Removes every entry of `dir` that is no folder and that `which` takes
// (null: all); a link goes itself. Answers how many could not go.
int removeFilesIn(const HeldFolder& dir, const std::function<bool(const std::string& name)>& which = nullptr);
// Removes what `dir` holds, folders included (each opened without
// following a link, emptied the same way and removed while its name is
// still it), but a folder whose name begins with "." (with all it holds),
// which keeps the folder that holds it. True when nothing is left.
bool removeTreeIn(const HeldFolder& dir);
// The entry `name` of `dir` that is no folder (a link goes itself): 0 or
// an errno value.
int removeFileIn(const HeldFolder& dir, const std::string& name);
// The empty folder `name` of `parent`, only while the name is still the
// folder `folder` holds: 0 or an errno value.
int removeFolderIn(const HeldFolder& parent, const std::string& name, const HeldFolder& folder);

// The owner's write permission given to the plain file `name` of `dir`
// (a link, or anything else, left as it is): 0 or an errno value.
int makeWritableIn(const HeldFolder& dir, const std::string& name);
// The same for every plain file below `dir`, but in folders whose name
// begins with ".", which are left as they are.
void makeTreeWritable(const HeldFolder& dir);

// Appends `bytes` to the file `name` of `dir`, made (0666 less the umask)
// where there is none: only to a plain file of one name, never through a
// link (ELOOP, kErrNotRegular, kErrSecondName), and without blocking on
// anything else. 0 or an errno value.
int appendToFileIn(const HeldFolder& dir, const std::string& name, std::string_view bytes);

// The file `name` of `dir` opened to read and write, made (0666 less the
// umask) where missing when `create`, and emptied when `truncate` once it
// is known for a plain file of one name: never through a link, and never
// waiting for anything that is no file (ELOOP, kErrNotRegular,
// kErrSecondName). The descriptor, the caller's to close, or minus the
// errno of the failure.
int openOwnFileIn(const HeldFolder& dir, const std::string& name, bool create, bool truncate);

// The identity of a file, as a later removal checks it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
};
// The file `name` of `dir` made to hold `bytes` alone (made where missing,
// 0666 less the umask): only a plain file of one name that is this
// account's (where the file system keeps owners), never through a link and
// without blocking (ELOOP, kErrNotRegular, kErrSecondName, kErrNotOurs);
// its identity in `written`. 0 or an errno value.
int writeOwnFileIn(const HeldFolder& dir, const std::string& name, std::string_view bytes, FileIdentity& written);
// Removes `name` of `dir` only while it is still the file `id`.
void removeOwnFileIn(const HeldFolder& dir, const std::string& name, const FileIdentity& id);

// A new file `name` in `dir` (never one that is there) holding the bytes
// of the open file `fd`, from its start, with the permission bits `mode`
// and synced: 0 or an errno value, nothing left on failure.
int copyOpenFileInto(int fd, const HeldFolder& dir, const std::string& name, mode_t mode);

// Makes the folder `path` (its folder as given): 0 or an errno value.
int makeFolder(const std::string& path);
// Makes `path` and every folder above it that is missing: 0 or an errno.
int makeFolders(const std::string& path);

}  // namespace os
