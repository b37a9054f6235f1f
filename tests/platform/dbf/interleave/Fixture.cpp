/*
 * Builds the small tables the tests work on, runs one unit of work over them in a writer that
 * stops at its steps, and sorts what an open of T sees into an exit status. makeTables must come
 * first, because the edits, the pack loop and openT all rely on the records it commits. Both
 * writers take a Pauser whose `on` flag they raise once setup is over, and they report their
 * result through its notes. openT tells the old state from the new by field count, record count
 * and the first two records.
 */
#include "Fixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/dbf/CommitGroup.h"
#include "platform/dbf/JournalRecovery.h"
#include "platform/dbf/TableFiles.h"
#include "platform/os/Path.h"
#include "support/TempDir.h"

namespace steps {

namespace {
// Must stay even: PACK deletes 2, 4, ... 20 and keeps 10 records, but with 21 it would keep 11
// while kPacked stayed 10.
constexpr int kCommitted = 20;
// PACK keeps the odd records.
constexpr int kPacked = kCommitted / 2;
// The length grows with i, so memos differ in size: memo(1) has 213 characters, memo(102) has 922.
std::string memo(int i) { return "nota " + std::to_string(i) + std::string(200 + i * 7, 'm'); }
}  // namespace

void makeTables(const std::string& dir) {
  const std::string t = os::join(dir, "T.dbf"), u = os::join(dir, "U.dbf");
  DBSERVER::DBCREATE(t, std::vector<FieldDef>{{"N", 'N', 6, 0}, {"NOMBRE", 'C', 10, 0}, {"NOTA", 'M', 10, 0}});
  {
    DBSERVER s(t, DBSERVER::Share::Exclusive);
    for (int i = 1; i <= kCommitted; ++i) {
      s.APPEND();
      s.FIELDPUT(1, Value(i));
      s.FIELDPUT(2, Value("n" + std::to_string(i % 7)));
      s.FIELDPUT(3, Value(memo(i)));
    }
    // Names repeat every seven records (1, 8 and 15 are all "n1"); adding N makes each key
    // distinct.
    s.CREATEORDER("NOMBRE", {}, "NOMBRE+STR(N,6)");
    s.CLOSE();
  }
  DBSERVER::DBCREATE(u, std::vector<FieldDef>{{"N", 'N', 6, 0}, {"TOTAL", 'N', 10, 2}});
  DBSERVER s(u, DBSERVER::Share::Exclusive);
  for (int i = 1; i <= 10; ++i) {
    s.APPEND();
    s.FIELDPUT(1, Value(i));
    s.FIELDPUT(2, Value(i * 10));
  }
  s.CREATEORDER("TOTAL", {}, "TOTAL");
  s.CLOSE();
}

// Leaves 22 records with "cambiado" in the first, which is what openT looks for after
// Unit::Change.
void changeT(DBSERVER& t) {
  t.GOTO(1);
  t.FIELDPUT(2, Value("cambiado"));
  for (int i = 1; i <= 2; ++i) {
    t.APPEND();
    t.FIELDPUT(1, Value(kCommitted + i));
    t.FIELDPUT(2, Value("nuevo" + std::to_string(i)));
    t.FIELDPUT(3, Value(memo(100 + i)));
  }
}

void changeU(DBSERVER& u) {
  u.GOTO(2);
  u.FIELDPUT(2, Value(999));
  u.APPEND();
  u.FIELDPUT(1, Value(11));
  u.FIELDPUT(2, Value(5));
}

int writer(Pauser& p, const std::string& dir, bool group, unsigned holdLimit, bool takeBackFirst) {
  DBSERVER t(os::join(dir, "T.dbf"), DBSERVER::Share::Exclusive);
  std::unique_ptr<DBSERVER> u;
  std::unique_ptr<dbf::CommitGroup> g;
  if (group) {
    u = std::make_unique<DBSERVER>(os::join(dir, "U.dbf"), DBSERVER::Share::Exclusive);
    g = std::make_unique<dbf::CommitGroup>(dir);
    t.joinGroup(*g);
    u->joinGroup(*g);
  }
  if (holdLimit) {
    t.table().journal()->setHoldLimit(holdLimit);
    if (u) u->table().journal()->setHoldLimit(holdLimit);
  }
  // Raised only after the opens and the group setup, so the steps seen by the parent start with
  // the unit itself.
  p.on = true;
  if (takeBackFirst) {
    changeT(t);
    if (u) changeU(*u);
    p.step("take back");
    t.rollbackUnit();
    p.note("taken back");
  }
  changeT(t);
  if (u) changeU(*u);
  // Tests search for this label to separate the steps of the unit from those of its commit.
  p.step("commit");
  try {
    if (g) {
      t.COMMIT();
      u->COMMIT();
      g->commit();
    } else {
      t.COMMIT();
    }
    p.note("committed");
  } catch (const Error& e) {
    p.note("commit failed: " + e.DESCRIPTION);
    return 3;
  }
  // The group goes before the tables that joined it are closed.
  g.reset();
  if (u) u->CLOSE();
  t.CLOSE();
  p.on = false;
  return 0;
}

const char* name(Unit u) {
  switch (u) {
    case Unit::Change: return "change";
    case Unit::Pack: return "pack";
    case Unit::Create: return "create";
    case Unit::Copy: return "copy";
  }
  return "";
}

namespace {

// The table a creation makes over T: a field more, empty.
void createNew(const std::string& path) {
  DBSERVER::DBCREATE(path,
                     std::vector<FieldDef>{{"N", 'N', 6, 0}, {"NOMBRE", 'C', 10, 0}, {"NOTA", 'M', 10, 0},
                                           {"EXTRA", 'C', 4, 0}},
                     std::vector<OrderDef>{{"NOMBRE", "NOMBRE", ""}, {"N", "STR(N,6)", ""}});
}

}  // namespace

int writer(Pauser& p, const std::string& dir, Unit unit) {
  const std::string path = os::join(dir, "T.dbf");
  try {
    switch (unit) {
      // Notes its own commit failure and returns 3; an Error from its opens is caught below.
      case Unit::Change: return writer(p, dir, false, 0);
      case Unit::Pack: {
        DBSERVER t(path, DBSERVER::Share::Exclusive);
        p.on = true;
        for (int r = 2; r <= kCommitted; r += 2) {
          t.GOTO(r);
          t.DELETE();
        }
        t.PACK();
        p.note("committed");
        t.CLOSE();
        break;
      }
      case Unit::Create:
        // Raised before the creation, so the steps that take hold of T are stopped at too.
        p.on = true;
        createNew(path);
        p.note("committed");
        break;
      case Unit::Copy: {
        testsupport::TempDir model;
        // Built before the stops begin, so only the copy over T is stepped through.
        createNew(model.file("M.dbf"));
        p.on = true;
        dbf::TableFiles::copyTable(model.file("M.dbf"), path, "COPY");
        p.note("committed");
        break;
      }
    }
  } catch (const Error& e) {
    p.note("commit failed: " + e.DESCRIPTION);
    return 3;
  }
  p.on = false;
  return 0;
}

const char* name(Open o) {
  switch (o) {
    case Open::Shared: return "shared";
    case Open::ReadOnly: return "read-only";
    case Open::Exclusive: return "exclusive";
    case Open::JournalTool: return "dbftool journal";
    case Open::Flock: return "flock";
  }
  return "";
}

int openT(const std::string& dir, Open how, Unit unit) {
  const std::string path = os::join(dir, "T.dbf");
  try {
    if (how == Open::Flock) {
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return 1;
      const int r = ::flock(fd, LOCK_SH | LOCK_NB);
      // Saved at once, since close() may overwrite errno.
      const int err = errno;
      ::close(fd);
      if (r == 0) return 0;
      return err == EWOULDBLOCK ? 32 : 1;
    }
    if (how == Open::JournalTool) {
      // Any inspection that does not throw counts as 0, whatever state the unit is in.
      dbf::resolveJournal(path, dbf::JournalDecision::Inspect);
      return 0;
    }
    DBSERVER s(path, how == Open::Exclusive ? DBSERVER::Share::Exclusive : DBSERVER::Share::Shared,
               how == Open::ReadOnly);
    s.GOTO(1);
    const std::string first = s.FIELDGET(2).asText();
    const long n = s.RECCOUNT();
    // Only a created or copied table has four fields, and it must be empty; this returns before
    // record 2 is read.
    if (s.FCOUNT() == 4) return (unit == Unit::Create || unit == Unit::Copy) && n == 0 ? 0 : 4;
    s.GOTO(2);
    const double second = s.FIELDGET(1).asNumber();
    // Character fields come back padded to their width of 10. Record 1 is the same before and
    // after a PACK, so the count and record 2 decide: 20 records and N 2 before, 10 and N 3 after.
    // A mixture, such as "cambiado" with 20 records, falls through to 4.
    if (n == kCommitted && first == "n1        " && second == 2) return 2;
    if (unit == Unit::Change && n == kCommitted + 2 && first == "cambiado  ") return 0;
    if (unit == Unit::Pack && n == kPacked && first == "n1        " && second == 3) return 0;
    return 4;
  } catch (const Error& e) {
    if (e.OSCODE == 32) return 32;
    std::fprintf(stderr, "%s: %s (%s)\n", name(how), e.DESCRIPTION.c_str(), e.FILENAME.c_str());
    return 1;
  }
}

}  // namespace steps
