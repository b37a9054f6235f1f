#pragma once
// A work folder this program makes among files that are not its own (the
// folder of a PDF or an export the user named, the system's TMPDIR): a job
// writes its files inside and they leave it only by a rename into place.
// Its name is one no user gives, PREFIX "." pid "." eight characters of
// [0-9a-z] drawn at random, and it holds a marker in this program's own
// format, write-locked (an open-file-description lock) while its owner
// lives:
//
//   "trasvase.propietario", three lines ending in "\n" (do not change: the
//   sweeps of every version read it):
//     1  "Trasvase: carpeta de trabajo"
//     2  the folder's own name
//     3  the owner's process id, as in the name
//
// The marker is made, locked and written (and synced, as commits are, so
// that the proof outlasts a power cut as the folder's files may) under the
// name "trasvase.propietario.nuevo", then renamed: under its own name it is
// never seen unlocked or short of its text, even where a new file cannot
// be locked before it has a name (exFAT, FAT). A marker with that text
// whose lock is free belongs to an owner that has ended. A sweep removes a
// folder, with what is in it, only when its name, its marker's text and the
// free lock all agree; anything else (a user's file or folder of a like
// name, a folder of an older naming, a link) is left as it is. Three states
// that only a killed owner leaves are taken too: a folder of the naming
// that is empty (rmdir, which removes nothing else); one that holds nothing
// but the marker still being made, its lock free and its text the start of
// its own (an owner between making it and locking it finds it gone at the
// rename and makes another folder); and one that holds nothing but a
// marker whose free text stops short of its own (left by earlier versions,
// which wrote the marker under its name).
// Removing one, its owner or a sweep takes everything else first, then
// lets the marker's lock go and removes the marker (closed: a FUSE file
// system keeps a file unlinked while open under a hidden name, which would
// hold the folder up), and then the folder, so a kill on the way leaves
// one of the states above.
// The folder may lie in a folder of another account's, which can rename
// it aside and put a link or a folder of its own under its name at any
// instant. So once made it is held open (HeldFolder.h), proven the one
// made (this account's, closed to others, empty), and used only through
// that descriptor: path() leads into it whatever becomes of its name, it
// is emptied through it, and removed from its parent's descriptor only
// while the name there is still it. A sweep opens a folder without
// following a link and proves it by the marker it reads through it.
// One owner; not shared between threads.

#include <functional>
#include <string>
#include <string_view>

#include "platform/os/File.h"
#include "platform/os/HeldFolder.h"

namespace os {

// The prefix of the work folders beside the files a user names.
inline constexpr const char* kWorkFolderPrefix = ".trasvase-obra";

// Tests only: called with a work folder's path, as its parent names it and
// with its closing separator, once it is made and its marker in place
// (where another account that owns the parent could swap it); null for none.
void setWorkFolderMadeHookForTests(std::function<void(const std::string& folder)> hook);

class ScratchFolder {
 public:
  ScratchFolder() = default;
  // Makes one in `parent` (found without regard to letter case). Throws
  // Error (FUNCSYM funcSym, FILENAME the folder or its marker) with the
  // OSCODE of the failure; nothing is left behind then. A folder found at
  // the new name that is not the one made (another account's, a link) is
  // EG_CREATE with OSCODE 5 and the sentence kNotTheOneMade, and is left
  // as it is.
  // `owner`, when set, is who the folder and its marker belong to from
  // their first instant, where this process may give them (File.h,
  // NewOwner: the marker without the x bits): what a job keeps there for a
  // table, the table's owner may need to roll back and sweep, whatever the
  // instant of a kill.
  ScratchFolder(const std::string& parent, const std::string& prefix, const std::string& funcSym,
                const NewOwner& owner = {});
  ~ScratchFolder();
  ScratchFolder(ScratchFolder&& other) noexcept;
  ScratchFolder& operator=(ScratchFolder&& other) noexcept;
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool isOpen() const { return self_.isOpen(); }
  // With its trailing separator, leading into the folder held (HeldFolder:
  // its spelling, reached through the descriptor): where the job's files
  // are made, renamed and removed. Empty when none is held.
  const std::string& path() const { return self_.path(); }
  // The folder it was made in, the same way, with its trailing separator:
  // a file written here takes its name there through it.
  const std::string& parentPath() const { return parent_.path(); }
  // The two folders held, for calls that act through their descriptors.
  const HeldFolder& folder() const { return self_; }
  const HeldFolder& parentFolder() const { return parent_; }
  // The folder's name in its parent, and its path by that name (for
  // messages and for a disposal by name).
  const std::string& name() const { return name_; }
  std::string shownPath() const;
  // Whether its name in its parent still leads to it.
  bool inPlace() const { return isOpen() && parent_.names(name_, self_); }
  // The folder goes with everything in it; its lock goes just before the
  // marker, when nothing else is left.
  void remove();
  // The folder stays as it is, with what it holds, and its lock goes: the
  // next sweep takes it for an ended owner's (what could not be disposed
  // of now is tried again then).
  void abandon();

  // Removes the work folders of `prefix` in `parent` whose owners have
  // ended; a live one, another process's or this one's, stays. Answers how
  // many went. Failures are left for the next sweep.
  static int sweep(const std::string& parent, const std::string& prefix);
  // The same, each folder disposed of by `dispose` (given its path without
  // a closing separator, while its marker's lock is held), for instance to
  // the desktop trash; true when it is gone.
  using Disposal = std::function<bool(const std::string& folder)>;
  static int sweep(const std::string& parent, const std::string& prefix, const Disposal& dispose);
  // The same, each folder given as the sweep proved it: `name` in the
  // folder `parent` holds, and the folder itself held (`folder`), so that
  // it is disposed of through them, never again by its name.
  using HeldDisposal =
      std::function<bool(const HeldFolder& parent, const std::string& name, const HeldFolder& folder)>;
  static int sweepHeld(const std::string& parent, const std::string& prefix, const HeldDisposal& dispose);

  // Whether `path` lies in a work folder of `prefix` that this process
  // made (its name and its marker say so; a path() too): what is written
  // there no one else looks at, and a kill leaves it whole to a sweep.
  static bool insideOwn(const std::string& path, const std::string& prefix);

  // Whether `name` (one component) is one the program gives its work
  // folders, of any prefix ("." kWorkFolderPrefix or "trasvase-" and what
  // follows it, then "." pid "." the random part): a user never named it,
  // and a message names the folder it is in instead.
  static bool isWorkFolderName(std::string_view name);

  // The marker's name, for tests.
  static const char* markerName();
  // The end of the sentence of a folder found not to be the one made.
  static const char* const kNotTheOneMade;

 private:
  HeldFolder parent_, self_;
  std::string name_;
  File marker_;
};

}  // namespace os
