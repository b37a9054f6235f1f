#pragma once
// The recovery of a hot journal: one left by a process that died in the
// middle of a unit of work. Opening a table runs it first, so the table,
// its memos and its index are exactly as the last commit left them.
//
// A journal is hot when its lock can be taken (a live unit holds it).
// - header unreadable: nothing was overwritten yet (ordering rule); removed.
// - member of a group whose master record is gone or is another group's:
//   the group committed; removed.
// - a member file changed by someone else since the crash (rule in
//   Journal.h): set aside as "<table>.vrj.<n>.bad", nothing rolled back,
//   and the caller told (Error GENCODE EG_CORRUPTION, SUBCODE
//   kJournalSetAside); the orders must be rebuilt.
// - otherwise rolled back; the other members of its group too, when they
//   can be locked now (else when they are opened), and the master removed
//   once none of its journals is left.

#include <functional>
#include <string>

#include "platform/runtime/Error.h"

namespace dbf {

inline constexpr int kJournalSetAside = 3201;  // SUBCODE of the set-aside warning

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

}  // namespace dbf
