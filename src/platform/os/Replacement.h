#pragma once
// The one way a whole file is replaced by a new one: a PDF, an export, a
// picture, a settings file, a copy. The target is taken first, against
// every other open of it in any mode, ours or another xBase program's
// (fcntl or flock(), shared or exclusive, on a record too): where another
// open holds it, the replacement is refused before anything is written.
// The new file is written in a work folder of its own beside the target
// (ScratchFolder.h), synced, and takes the target's name in one rename, the
// hold kept until then. A kill or a refusal at any instant leaves the old
// file as it was; what a dead job left beside it goes with the next
// replacement in that folder. A table's files are replaced through
// dbf::TableFiles instead, which takes its three files the same way.
//
// A run that writes several files takes them all first (TakenTargets), so
// that a refusal of the last one comes before the first is changed.
// One owner, one thread.

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/File.h"
#include "platform/os/ScratchFolder.h"

namespace os {

// A file held against every other open of it in any mode until released:
// one we may write under our write lock (both kinds), one we may only read
// under an exclusive flock() once no fcntl lock is found on it.
class HeldTarget {
 public:
  HeldTarget() = default;
  ~HeldTarget();
  HeldTarget(HeldTarget&& other) noexcept;
  HeldTarget& operator=(HeldTarget&& other) noexcept;
  HeldTarget(const HeldTarget&) = delete;
  HeldTarget& operator=(const HeldTarget&) = delete;

  // Takes the file at `path` (resolved already). 0 also when nothing, or
  // something other than a file, is there (the rename then tells);
  // OS_SHARING when another open holds it in any mode; otherwise the
  // OSCODE of the failure. A path this process took ahead (TakenTargets)
  // is adopted, not met as another open.
  int take(const std::string& path);
  bool holds() const { return file_.isOpen() || fd_ >= 0; }
  // The descriptor of the file held; -1 when none is.
  int descriptor() const { return file_.isOpen() ? file_.descriptor() : fd_; }
  // The hold of a file we may write, handed over (a table's replacement
  // adopts it); not open otherwise.
  File releaseWritable();
  void release();

 private:
  File file_;
  int fd_ = -1;
};

// Files a run takes before it writes any of them. While it lives, a
// replacement of one of them in this process adopts its hold.
class TakenTargets {
 public:
  TakenTargets();
  ~TakenTargets();
  TakenTargets(const TakenTargets&) = delete;
  TakenTargets& operator=(const TakenTargets&) = delete;

  // Takes `path` (found without regard to letter case). Throws Error
  // (FUNCSYM funcSym, FILENAME `path`): EG_SHARED, OSCODE 32, where another
  // open holds it; the OSCODE of any other failure.
  void take(const std::string& path, const std::string& funcSym);
  // Whether `path` (resolved) is among the files taken, and then its hold
  // handed over; only the first caller gets it.
  static bool adopt(const std::string& path, HeldTarget& into);

 private:
  std::vector<std::pair<std::string, HeldTarget>> taken_;
};

// Whether this process itself has the file `path` open (the holder a
// refusal names is then this program, not another).
bool openInThisProcess(const std::string& path);

class Replacement {
 public:
  // Takes `target` (found without regard to letter case; made, as spelled,
  // when missing) and makes the work folder beside it, what dead jobs left
  // there removed first. Throws Error (FUNCSYM funcSym, FILENAME `target`
  // as given): EG_SHARED, OSCODE 32, where another open holds it; EG_CREATE
  // with the OSCODE when no file can take the name or the work folder
  // cannot be made. Nothing is changed then.
  Replacement(const std::string& target, const std::string& funcSym);
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // The target, resolved.
  const std::string& target() const { return target_; }
  // The target as given.
  const std::string& given() const { return given_; }
  // A path inside the work folder, where the new file is written.
  std::string scratchFile(const std::string& name) const { return work_.path() + name; }

  // Given the old file while it still has its name and is held (a copy of
  // it to the desktop trash); false refuses the replacement.
  using KeepOld = std::function<bool(const std::string& old)>;
  // The same given also the descriptor of the old file as the job holds
  // it, to read it from: never looked up again by its name, which another
  // account may have led elsewhere since it was taken.
  using KeepHeldOld = std::function<bool(const std::string& old, int fd)>;
  // Puts `written` (a file in the work folder, complete) in the target's
  // place: synced, given the old file's owner, group and permissions
  // (OwnerAndMode.h), `keepOld` asked when a file is there, renamed through
  // the folders the job holds (ScratchFolder.h), the folder synced, the
  // work folder removed. A file there that is not the one the job wrote (a
  // link, another account's) is refused with OSCODE OS_SWAPPED. Throws Error (FUNCSYM funcSym,
  // FILENAME the target as given, the OSCODE of the failure; a refusal of
  // keepOld is EG_WRITE with OSCODE 0): the target is then as it was.
  void commit(const std::string& written, const KeepOld& keepOld = {});
  void commit(const std::string& written, const KeepHeldOld& keepOld);
  // The work folder goes with what is in it; the target stays as it was.
  void discard();

  // Whether a file was at the target when it was taken, and is held.
  bool holdsOld() const { return held_.holds(); }
  // Its descriptor while it is held; -1 otherwise.
  int heldOld() const { return held_.descriptor(); }

  // The same in steps, for a run that puts several files in place and puts
  // them all back when one fails (OutputBatch.h):
  // prepare(): `written` proven, synced and given the old file's owner and
  // mode, as commit() does, and the old file kept in the work folder (a
  // hard link to the file held or, where the file system has none, a copy
  // of it): nothing is changed yet. Error as commit(); a held file that
  // lost its name meanwhile (another program removed it) is OSCODE OS_GONE.
  void prepare(const std::string& written);
  // place(): the written file takes the target's name, over the old file
  // or, where there was none, by a rename that never replaces (OSCODE 80
  // when another program made a file there meanwhile).
  void place();
  // undo(): after place(), the old file back under its name, or the new
  // name removed while it is still the file placed. Error when it cannot.
  void undo();
  // release(): the holds let go and the work folder removed, with what it
  // kept.
  void release();
  // Puts `written` at a target that had no file when it was taken, as
  // commit() does, by a rename that never replaces: a file that another
  // program made there since is left as it is, and refuses (EG_WRITE,
  // OSCODE 80). REQUIRES: !holdsOld().
  void commitNew(const std::string& written);

 private:
  // The file written, opened without following a link and proven the one
  // the job made; synced and given the old file's owner and mode.
  void prepareWritten(const std::string& written);
  // `written` takes the target's name (replacing: over a file there, or
  // only where none is) and the work folder goes.
  void putInPlace(const std::string& written, bool replacing);

  std::string given_, target_, funcSym_;
  HeldTarget held_;
  ScratchFolder work_;
  // The steps' state: the file written, its identity, and the old file kept.
  std::string written_;
  dev_t writtenDev_ = 0;
  ino_t writtenIno_ = 0;
  bool kept_ = false, placed_ = false;
};

}  // namespace os
