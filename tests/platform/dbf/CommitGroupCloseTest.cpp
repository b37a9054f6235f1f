// Tables in a commit group whose commit failed, closed by every path while
// the group still holds them; the group then commits, rolls back or goes.
// The group must never reach a closed table's journal (the sanitizer build
// watches for that), a unit whose table left with its part lost must not
// commit, and what recovery finds is each table's last commit, the group's
// unit whole or not at all.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "OrderTools.h"
#include "platform/dbf/CommitGroup.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/JournalFormat.h"
#include "platform/os/Path.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "support/TempDir.h"

namespace {

std::vector<FieldDef> fields() { return {{"N", 'N', 5, 0}, {"T", 'C', 10, 0}, {"M", 'M', 10, 0}}; }

// Three records; with an order when a DBSERVER is to keep it.
std::string makeTable(const testsupport::TempDir& dir, const std::string& name, bool withOrder) {
  const std::string path = dir.file(name + ".dbf");
  DBSERVER::DBCREATE(path, fields());
  DBSERVER s(path, DBSERVER::Share::Exclusive);
  for (int i = 1; i <= 3; ++i) {
    s.APPEND();
    s.FIELDPUT(1, Value(i));
    s.FIELDPUT(2, Value("r" + std::to_string(i)));
  }
  if (withOrder) s.CREATEORDER("N", {}, "N");
  s.CLOSE();
  return path;
}

const std::string kMemo(300, 'x');

// The group's unit in one table: a record rewritten (it reaches the files
// before the commit, so the journal is open on disk), a memo, an append.
template <class Table>
void change(Table& s) {
  s.GOTO(2);
  s.FIELDPUT(1, Value(222));
  s.FIELDPUT(3, Value(kMemo));
  s.GOTO(1);
  s.APPEND();
  s.FIELDPUT(1, Value(99));
}

// Opens the table as the next program would (recovering its journal) and
// tells whether it holds the unit; either way it must be sound.
bool holdsTheUnit(const std::string& path) {
  DBSERVER s(path, DBSERVER::Share::Shared, true);
  s.GOTO(2);
  const bool changed = s.FIELDGET(1).toNumber() == 222;
  EXPECT_EQ(s.RECCOUNT(), changed ? 4 : 3);
  EXPECT_EQ(s.FIELDGET(3).toText(), changed ? kMemo : std::string());
  for (const auto& f : dbftool::checkOrders(s)) ADD_FAILURE() << f.text();
  return changed;
}

// The first table of the group: a DBSERVER, or a bare DbfTable.
struct Member {
  std::unique_ptr<DBSERVER> server;
  std::unique_ptr<DbfTable> table;
};

// How the first table leaves, and what became of its part of the unit.
enum class Left {
  Committed,   // its close succeeded: closing commits a table's part on its own
  Failed,      // its close reported a failure
  Abandoned,   // closed without committing, the group not told to roll back
  RolledBack,  // closed after rolling back the group's whole unit
  Unknown,     // a destructor does not tell
};

struct ClosePath {
  const char* name;
  bool bare;
  std::function<Left(Member&)> run;
};

// A close that may fail; then the member goes.
Left closing(Member& m, const std::function<void(Member&)>& close) {
  Left left = Left::Committed;
  try {
    close(m);
  } catch (const Error&) {
    left = Left::Failed;
  }
  m.server.reset();
  m.table.reset();
  return left;
}

std::vector<ClosePath> closePaths() {
  return {
      {"CLOSE", false, [](Member& m) { return closing(m, [](Member& c) { c.server->CLOSE(); }); }},
      {"destructor", false,
       [](Member& m) {
         m.server.reset();
         return Left::Unknown;
       }},
      {"dropped by an error", false,
       [](Member& m) {
         try {
           const std::unique_ptr<DBSERVER> gone = std::move(m.server);
           throw Error(EG_ARG, "PRUEBA", "Fallo de prueba", "");
         } catch (const Error&) {
         }
         return Left::RolledBack;
       }},
      {"the table's CLOSE", true, [](Member& m) { return closing(m, [](Member& c) { c.table->CLOSE(); }); }},
      {"the table's destructor", true,
       [](Member& m) {
         m.table.reset();
         return Left::Unknown;
       }},
      {"the table's closeAbandoning", true,
       [](Member& m) {
         m.table->closeAbandoning();
         m.table.reset();
         return Left::Abandoned;
       }},
  };
}

enum class End { Commit, Rollback, Destroy };

struct Fault {
  const char* name;
  const char* key;  // the case's name
  std::function<void(os::FaultyFileSystem&, int)> plan;
};
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

const Fault kFaults[] = {
    {"power cut", "PowerCut", [](os::FaultyFileSystem& fs, int n) { fs.crashAt(n); }},
    {"failing write", "FailingWrite",
     [](os::FaultyFileSystem& fs, int n) { fs.fail(os::FaultyFileSystem::Op::Write, n, EIO); }},
};

class CommitGroupCloseTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override {
    resetSettings();
    dbf::journal::setBootIdForTests("");
  }
};

// One kind of fault per case, each a long run of points.
class CommitGroupCloseFault : public CommitGroupCloseTest, public ::testing::WithParamInterface<Fault> {};

// Regression: a table closed after its group's failed commit left the group
// pointing at its freed journal, and the group's next commit read it.
TEST_P(CommitGroupCloseFault, ATableClosedAfterAFailedGroupCommitLeavesItsGroup) {
  const Fault& fault = GetParam();
  for (const ClosePath& close : closePaths()) {
    for (const End end : {End::Commit, End::Rollback, End::Destroy}) {
      for (int point = 1;; ++point) {
        SCOPED_TRACE(std::string(fault.name) + " at " + std::to_string(point) + ", " + close.name + ", then " +
                     (end == End::Commit ? "commit" : end == End::Rollback ? "rollback" : "destroy"));
        testsupport::TempDir dir;
        const std::string pathA = makeTable(dir, "A", !close.bare), pathB = makeTable(dir, "B", true);
        bool failed = false, crashed = false;
        Left left = Left::Unknown;
        std::optional<bool> groupCommitted;
        {
          os::FaultyFileSystem fs(static_cast<std::uint64_t>(point));
          os::UseFileSystem use(fs);
          fs.dropAllUnsynced(point % 2 == 0);
          auto group = std::make_unique<dbf::CommitGroup>(dir.path());
          Member a;
          if (close.bare) {
            a.table = std::make_unique<DbfTable>(pathA, TableOptions{ShareMode::Exclusive, false});
            group->join(*a.table->journal());
            change(*a.table);
          } else {
            a.server = std::make_unique<DBSERVER>(pathA, DBSERVER::Share::Exclusive);
            a.server->joinGroup(*group);
            change(*a.server);
          }
          auto b = std::make_unique<DBSERVER>(pathB, DBSERVER::Share::Exclusive);
          b->joinGroup(*group);
          change(*b);
          fault.plan(fs, point);
          try {
            group->commit();
          } catch (const Error&) {
            failed = true;
          }
          crashed = fs.crashed();
          fs.clearFaults();
          if (failed) {
            left = close.run(a);
            if (end == End::Commit) {
              try {
                group->commit();
                groupCommitted = true;
              } catch (const Error&) {
                groupCommitted = false;
              }
            } else if (end == End::Rollback) {
              try {
                group->rollback();
              } catch (const Error&) {
                EXPECT_TRUE(crashed) << "only a dead disk stops a rollback";
              }
            }
            group.reset();
          }
          b.reset();
        }
        if (crashed) dbf::journal::setBootIdForTests("after the power cut");
        const bool aNew = holdsTheUnit(pathA), bNew = holdsTheUnit(pathB);
        dbf::journal::setBootIdForTests("");
        EXPECT_EQ(os::listDir(dir.path(), "*.vrj").size(), 0u);
        // A power cut may leave a master whose journals it emptied.
        if (!crashed) {
          EXPECT_EQ(os::listDir(dir.path(), "*.vrg").size(), 0u);
        }
        if (!failed) {
          EXPECT_TRUE(aNew && bNew);
          break;
        }
        if (left == Left::Committed) {
          EXPECT_TRUE(aNew) << "a table whose close succeeded committed its part";
        }
        if (left == Left::Abandoned || left == Left::RolledBack) {
          EXPECT_EQ(aNew, bNew) << "the group's unit is whole or not at all";
          if (!crashed) {
            EXPECT_FALSE(aNew || bNew);
          }
        }
        if (left == Left::Abandoned) {
          EXPECT_NE(groupCommitted, std::optional<bool>(true)) << "a unit with a part lost was reported committed";
        }
        if (groupCommitted == true && left != Left::RolledBack) {
          EXPECT_TRUE(bNew);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, CommitGroupCloseFault, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& i) { return std::string(i.param.key); });

}  // namespace
