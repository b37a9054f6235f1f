#pragma once
// The files of one table, its .dbf, .fpt and .cdx, taken under our write
// locks (os::File: an fcntl lock and a flock()) before a creation or a
// replacement of the table changes any of them, and then replaced in one
// unit of the table's rollback journal. Another process that holds any one
// of them, with either kind of lock, refuses the whole change while all
// three are still as they were; once every one is held, nobody else can
// open the table until the change is done. The locks last as long as the
// object. One owner, one thread.
//
// The new table is built whole in a work folder beside the old one (same
// file system), then its files take the table's names inside one unit: an
// old file is kept in the unit's work folder (Journal::replace), a new one
// where there was none is named in the journal before it is renamed in
// (made in the unit), and an old index the new table does without goes the
// same way (Journal::drop). A process killed at any instant leaves the old
// table as of its last commit or the new one whole: the next open rolls the
// unit back, the table missing included (a new table then never was).

#include <memory>
#include <optional>
#include <string>

#include "platform/os/File.h"
#include "platform/os/ScratchFolder.h"

namespace dbf {

class Journal;

class TableFiles {
 public:
  // The parts the new table may have besides the .dbf: such a part must
  // be a file we may write, or missing. A memo file the new table does
  // without is only kept from other processes while the table changes; an
  // index it does without goes with the change. A part not written that
  // is there as a file is taken, under a read lock when we may not write
  // it, and anything else of its name (a folder) is left alone.
  struct Writes {
    bool memo = false;
    bool index = false;
  };
  // The new bytes of each part, for replace().
  struct Contents {
    std::string table;
    std::optional<std::string> memo, index;
  };

  // Takes the files of the table at `dbfPath` (a table's real path, found
  // already, as DbfTable::pathOf gives it) that are there. Throws Error (FUNCSYM
  // `funcSym`, FILENAME the file): EG_SHARED with OSCODE 32 when another
  // process holds one, EG_CREATE when a part to be written cannot be (OSCODE
  // 5 a folder or no permission). Nothing is changed then.
  TableFiles(const std::string& dbfPath, Writes writes, std::string funcSym);
  ~TableFiles();
  TableFiles(const TableFiles&) = delete;
  TableFiles& operator=(const TableFiles&) = delete;

  // The memo file and the index beside a table, found without regard to
  // letter case; a missing one as a new one is named.
  static std::string memoPath(const std::string& dbfPath);
  static std::string indexPath(const std::string& dbfPath);

  const std::string& tablePath() const { return paths_[kTable]; }
  // The .dbf as it was taken (not open where there was none): what a copy
  // of the old table is read from, never its name again.
  const os::File& tableFile() const { return files_[kTable]; }

  // A new work folder beside the table, where the new table is built; what
  // killed jobs left there goes first. Throws Error (FUNCSYM funcSym,
  // EG_CREATE) when it cannot be made.
  os::ScratchFolder workFolder() const;
  // Puts the table built at `built` (its .dbf, in a work folder on the
  // table's file system, as workFolder() gives, with the .fpt and .cdx the
  // new table has beside it) in the table's place, as described above; its
  // files leave the work folder. A unit of the old
  // table's that a killed process left is rolled back first; when it
  // cannot be (a damaged journal, a member changed since), its error
  // refuses the change. With settings().syncCommits, durable when it
  // returns. Throws Error: the table is then as it was.
  void replaceWith(const std::string& built);
  // replaceWith() in three steps, for a run that puts several files in
  // place together (os/OutputBatch.h): prepareReplace() does all that may
  // fail before a name changes (the old unit rolled back, the new files
  // opened and synced, the unit's journal on disk and each old file kept
  // where a hard link can keep it); placeReplace() gives the new files the
  // table's names inside the open unit; commitReplace() ends the unit, and
  // undoReplace() rolls it back, the old table whole again. A kill between
  // leaves the unit to the next open, which rolls it back. Throw Error as
  // replaceWith(); undoReplace() fails quietly, its rollback then left to
  // the next open, and answers false then (true when the old table stands
  // whole again, or nothing was changed). A commitReplace() that throws once the unit is over (the
  // disk failing at the sync of the folder after the journal went) leaves
  // the new table in place: committed() says so, and undoReplace() then
  // changes nothing.
  void prepareReplace(const std::string& built);
  void placeReplace();
  void commitReplace();
  bool undoReplace() noexcept;
  // Whether the new table stands committed.
  bool committed() const { return committed_; }
  // The same with the new table's bytes, written first in a work folder.
  // A part of the new table without bytes is left out.
  void replace(const Contents& contents);
  // Writes a new table's files at `builtDbf` (new files, in a work folder
  // where nobody else looks, so not as a unit), synced.
  static void build(const std::string& builtDbf, const Contents& contents, const std::string& funcSym);

  // Puts a copy of the table at `from` (its .dbf, and its .fpt and .cdx
  // when it has them, read under a shared lock) in the table's place, as
  // replaceWith() does. Throws Error naming the file that stopped it; the
  // table is then as it was.
  void copyFrom(const std::string& from);
  // The same over the table at `to`, its files taken first; a link at
  // its name is no table of its, and is not followed. With `owner` set,
  // every file of the new table is given it (os::giveNewOwner) before the
  // unit ends, whatever stood at its name: a table made anew for the
  // account whose folder it is.
  static void copyTable(const std::string& from, const std::string& to, const std::string& funcSym,
                        const os::NewOwner& owner = {});

 private:
  enum { kTable, kMemo, kIndex, kParts };
  struct Source;
  static std::string spelled(const std::string& dbfPath, int part);
  void copyFrom(Source& source);
  bool written(int part) const;
  bool unseen() const;
  void take(int part);
  void recoverOld();

  void detachAll() noexcept;

  std::string funcSym_;
  Writes writes_;
  std::string paths_[kParts];
  os::File files_[kParts];
  // A replacement under way.
  std::unique_ptr<Journal> unit_;
  os::File fresh_[kParts];
  std::string builtPaths_[kParts];
  bool old_[kParts] = {};
  bool committed_ = false;
  // Who the new table's files belong to, when not the old ones' owners.
  os::NewOwner owner_{};
};

}  // namespace dbf
