#pragma once
// The tables the interleaving and copy tests write: T (a memo, an order)
// and U (an order), with a few committed records, and the units a writer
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

// The units of work a writer can run on T: Change (writer() alone);
// Pack, some records deleted and T packed (its orders rebuilt, committed
// with it); Create, T made again in place with another structure and two
// orders (DBCREATE), over its .dbf, .fpt and .cdx.
enum class Unit { Change, Pack, Create, Copy };
const char* name(Unit u);
// A writer child of that unit, as writer() for Change: it stops at every
// step once it begins, notes "committed" once the unit is in the files
// (or "commit failed: ..." and exits 3), and exits 0 when done. Pack opens
// T exclusively before its first stop; Create takes T's files itself, and
// so does Copy, which copies over it a table with the fields and orders
// Create gives, empty.
int writer(Pauser& p, const std::string& dir, Unit unit);

// What an open of T sees, as a reader child's exit status: 0 `unit`
// committed, 2 the records before it, 4 anything else, 32 refused as in
// use, 1 another error.
// Flock: another xBase program's shared open, a flock() on the table.
enum class Open { Shared, ReadOnly, Exclusive, JournalTool, Flock };
const char* name(Open o);
int openT(const std::string& dir, Open how, Unit unit = Unit::Change);

}  // namespace steps
