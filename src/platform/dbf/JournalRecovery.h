#pragma once
// The recovery of a hot journal: one left by a process that died in the
// middle of a unit of work. Opening a table runs it first, so the table,
// its memos and its index are exactly as the last commit left them.
//
// A journal is touched (read, undone, removed) only under a lock that
// proves its writer gone: the table's .dbf under a write lock, taken on the
// file its name designates (a live writer holds it from before its journal
// is in place until after the journal is gone), then the journal's own
// lock, again on the file its name designates. When the table is in use
// (Busy) nothing is touched.
// - header shorter than a header or all zero: never synced, so nothing was
//   overwritten yet (ordering rule); removed.
// - header or a record failing its check where a member write may depend
//   on it (below the barrier, JournalFormat.h): the open fails (Error
//   EG_CORRUPTION, SUBCODE kJournalDamaged) naming the table and the
//   journal, both untouched; the user decides with resolveJournal below
//   (dbftool journal). A torn tail past the barrier is cut and the rest
//   rolled back.
// - the journal or a member cannot be written (a read-only folder or
//   medium, no permission): the open fails for every opener (Error
//   OSCODE 5), since the table would show a unit that never committed.
// - member of a group whose master record is gone or is another group's:
//   the group committed; removed.
// - a member file changed by someone else since the crash (memberChange
//   in JournalRollback.h: its size or the bytes the journal covers; a copy
//   of the folder is no change): the open fails (Error EG_CORRUPTION,
//   SUBCODE kJournalChanged), every file untouched, saying what to do.
// - otherwise rolled back; the other members of its group too, when they
//   can be locked now (else when they are opened), and the master removed
//   once none of its journals is left and no live group holds it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Error.h"

namespace os {
class File;
}

namespace dbf {

inline constexpr int kJournalDamaged = 3202;  // SUBCODE of the damaged-journal error
inline constexpr int kJournalChanged = 3203;  // SUBCODE of a member changed after the crash

struct Recovery {
  enum class Outcome { None, Busy, RolledBack, Discarded };
  Outcome outcome = Outcome::None;
};

// Recovers the journal of the table at tablePath (its .dbf path), if any.
// `heldTable`: the caller already holds the table's file under a write
// lock, the name checked (its File stands for that member); `heldOthers`:
// other files of the table it holds so (its memo file, its index), each
// standing for the member of its name; a restored member's File is opened
// again on the restored file. With the table missing, only a journal of a
// unit that made the table, or moved its file aside, is recovered (under
// the journal's own lock, which its writer holds while it lives). Throws
// Error OSCODE 32 when a member file is held by another process.
Recovery recoverJournal(const std::string& tablePath, os::File* heldTable = nullptr,
                        const std::vector<os::File*>& heldOthers = {});
// The same for a journal file named directly (a group's member).
Recovery recoverJournalFile(const std::string& journalPath, bool sweepGroup = true);

// The journal left of a table that is gone, which a new table is about to
// replace (it has nothing left to undo): removed when its writer has ended
// (its lock is free) and it is provably this program's, whole or cut short
// (journal::headerCutShort). A file of its name that is neither is the
// user's: Error kJournalDamaged, as an open of the table says, and it stays.
// False, nothing changed, when its writer is alive.
bool dropJournalOfGoneTable(const std::string& journalPath);

// Before a table is made or replaced at tablePath (its .dbf, as
// DbfTable::pathOf gives it), nothing written yet: throws what the
// table's open says of the name of its journal, where that keeps the table
// from being made (a file of the user's there keeps the table from
// opening, or from being made anew, as a damaged journal does). Anything
// but a file there (a link, a folder, a FIFO, a socket, a device); a file
// that is no journal of this program's, whole or cut short; and, where the
// table is there (`tableThere`), a journal damaged where the table may
// depend on it or that names what is no file of the table's. Error
// EG_CORRUPTION, SUBCODE kJournalDamaged, in the open's words. A journal
// whose writer lives (its lock held) is left to the take of the table, and
// whether its members changed since the crash to its recovery. Nothing is
// opened that could block or through a link, and nothing is changed.
void checkJournalOfTable(const std::string& tablePath, bool tableThere);

// The user's decision on a hot journal, above all a damaged one.
//   Inspect: nothing is changed; the result tells what the journal holds.
//   UndoProven: every whole record the journal still holds is rolled back,
//     past damage too; what no record covers stays as it is. A member that
//     no longer holds the bytes the journal proves unwritten stops it
//     (Error); a moved or copied folder is undone like any other. A unit whose
//     group committed is not undone.
//   Discard: the members stay as they are.
// Before either change the journal and every file of the table it names
// are copied beside them as "<name>.<n>.copia" (one n for all, synced);
// at the end the journal is removed. Throws Error: OSCODE 32 when the
// journal or the table is in use (its writer may be alive).
enum class JournalDecision { Inspect, UndoProven, Discard };
struct JournalResolution {
  bool found = false;                 // there was a hot journal
  bool damaged = false;               // and it failed its checks where a write may depend on it
  bool tornTail = false;              // it ends in a torn tail that an open cuts off
  bool groupCommitted = false;        // its group's master is gone: the unit committed, nothing to undo
  std::uint64_t damagedAt = 0;
  std::size_t blocks = 0;             // old blocks it holds (rolled back by UndoProven)
  std::uint64_t skippedBytes = 0;     // journal bytes that prove nothing
  std::vector<std::string> copies;    // paths of the copies made
  // What opening the table does with the journal, as recoverJournal decides.
  enum class OnOpen { RollBack, Discard, Refuse };
  OnOpen onOpen = OnOpen::RollBack;
  std::string changed;                // why a member is no longer as the crash left it (Refuse)
};
JournalResolution resolveJournal(const std::string& tablePath, JournalDecision decision);

}  // namespace dbf
