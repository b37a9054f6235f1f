#pragma once
// The files of one table, its .dbf, .fpt and .cdx, taken under our write
// locks (os::File: an fcntl lock and a flock()) before a creation or a
// replacement of the table changes any of them. Another process that holds
// any one of them, with either kind of lock, refuses the whole change while
// all three are still as they were; once every one is held, nobody else can
// open the table until the change is done. The locks last as long as the
// object. One owner, one thread.

#include <optional>
#include <string>

#include "platform/os/File.h"

namespace dbf {

class TableFiles {
 public:
  // The parts the change writes besides the .dbf. Such a part must be a file
  // we may write, or missing (replace() makes it). A part that is not written
  // is only kept from other processes while the table changes: one that is
  // there as a file is taken, under a read lock when we may not write it,
  // and anything else of its name is left alone.
  struct Writes {
    bool memo = false;
    bool index = false;
  };
  // The new bytes of each part. A written index without any goes; a
  // written memo file has some.
  struct Contents {
    std::string table;
    std::optional<std::string> memo, index;
  };

  // Takes the files of the table at `dbfPath` (a table's real path, as
  // DbfTable::pathOf gives it) that are there. Throws Error (FUNCSYM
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
  // The bytes of a finished table's files (one made in a work folder), for
  // replace(); a part not in `parts`, or without a file, has none.
  static Contents read(const std::string& dbfPath, Writes parts);

  const std::string& tablePath() const { return paths_[kTable]; }

  // Removes the rollback journal a dead writer left beside the table: it
  // belongs to the table being replaced (our lock proves its writer gone),
  // and applied to a new one it would mix the two.
  void dropJournal();
  // Puts the contents in the written parts: first the missing files are
  // made (a failure there removes what it made, and the files that were
  // there are untouched); then the journal goes, the .dbf is emptied, the
  // memo and index files are written (or removed), and the .dbf's header
  // comes last, so that until then a crash leaves a table that does not
  // open rather than one beside another table's memos or index. With
  // settings().syncCommits, durable when it returns.
  void replace(const Contents& contents);

 private:
  enum { kTable, kMemo, kIndex, kParts };
  bool written(int part) const;
  void take(int part);
  void make(int part);
  void put(int part, const std::optional<std::string>& bytes);

  std::string funcSym_;
  Writes writes_;
  std::string paths_[kParts];
  os::File files_[kParts];
  bool made_[kParts] = {};
  bool folderChanged_ = false;
};

}  // namespace dbf
