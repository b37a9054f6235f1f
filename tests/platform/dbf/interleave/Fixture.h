#pragma once
// The tables the interleaving and copy tests write: T (a memo, an order)
// and U (an order), with a few committed records, and the unit a writer
// runs over them.

#include <string>

#include "Steps.h"
#include "platform/dbf/DbServer.h"

namespace steps {

// Creates T (and U) in dir with their committed records.
void makeTables(const std::string& dir);
// The unit: changes and appends in T, and in U when `group` (the two commit
// as one group). `holdLimit` above 0 makes the journal spill early.
void changeT(DBSERVER& t);
void changeU(DBSERVER& u);

// A writer child: opens exclusively, stops at every step from then on,
// runs the unit, commits (noting "committed" or "commit failed: ..."),
// closes. Exit 0, or 3 when the commit failed. With `takeBackFirst` it
// runs the unit once and takes it back (noting "taken back") before the
// unit it commits.
int writer(Pauser& p, const std::string& dir, bool group, unsigned holdLimit, bool takeBackFirst = false);

// What an open of T sees, as a reader child's exit status: 0 the unit
// committed, 2 the records before it, 4 anything else, 32 refused as in
// use, 1 another error.
// Flock: another xBase program's shared open, a flock() on the table.
enum class Open { Shared, ReadOnly, Exclusive, JournalTool, Flock };
const char* name(Open o);
int openT(const std::string& dir, Open how);

}  // namespace steps
