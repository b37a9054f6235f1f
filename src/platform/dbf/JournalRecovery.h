#pragma once
// The recovery of a hot journal: one left by a process that died in the
// middle of a unit of work. Opening a table runs it first, so the table,
// its memos and its index are exactly as the last commit left them.
//
// A journal is hot when its lock can be taken (a live unit holds it).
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
// - a member file changed by someone else since the crash (rule in
//   Journal.h): set aside as "<table>.vrj.<n>.bad", nothing rolled back,
//   and the caller told (Error GENCODE EG_CORRUPTION, SUBCODE
//   kJournalSetAside); the orders must be rebuilt.
// - otherwise rolled back; the other members of its group too, when they
//   can be locked now (else when they are opened), and the master removed
//   once none of its journals is left.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Error.h"

namespace dbf {

inline constexpr int kJournalSetAside = 3201;  // SUBCODE of the set-aside warning
inline constexpr int kJournalDamaged = 3202;   // SUBCODE of the damaged-journal error

struct Recovery {
  enum class Outcome { None, Busy, RolledBack, Discarded, SetAside };
  Outcome outcome = Outcome::None;
  std::string setAsidePath;
  Error warning;  // for SetAside: the message for the user
};

// Where a table that set its journal aside on opening tells so (the
// application shows the message); none by default. Returns the previous one.
using JournalWarningHandler = std::function<void(const Error&)>;
JournalWarningHandler setJournalWarningHandler(JournalWarningHandler handler);
void reportJournalWarning(const Error& warning);

// Recovers the journal of the table at tablePath (its .dbf path), if any.
// Throws Error OSCODE 32 when a member file is held by another process.
Recovery recoverJournal(const std::string& tablePath);
// The same for a journal file named directly (a group's member).
Recovery recoverJournalFile(const std::string& journalPath, bool sweepGroup = true);

// The user's decision on a hot journal, above all a damaged one.
//   Inspect: nothing is changed; the result tells what the journal holds.
//   UndoProven: every whole record the journal still holds is rolled back,
//     past damage too; what no record covers stays as it is. A member that
//     is no longer the file the journal was made for stops it (Error). A
//     unit whose group committed is not undone.
//   Discard: the members stay as they are.
// Before either change the journal and every file of the table it names
// are copied beside them as "<name>.<n>.copia" (one n for all, synced);
// at the end the journal is removed. Throws Error: OSCODE 32 when the
// journal or the table is in use.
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
};
JournalResolution resolveJournal(const std::string& tablePath, JournalDecision decision);

}  // namespace dbf
