// Power cuts at every change of a commit, the folders included: a file made,
// removed or renamed by the unit (its journal, the group's master, a packed
// table, a new or rebuilt index) is only where the unit left it once its
// folder was synced. Whatever the cut, the tables reopen as the last commit left them,
// and a unit whose commit returned is never lost. The tables sit in two
// folders and the group's master in a third, so that no folder's sync
// stands in for another's.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

std::vector<FieldDef> syncFields() { return {{"N", 'N', 5, 0}, {"T", 'C', 10, 0}, {"M", 'M', 10, 0}}; }

// Five records, one with a memo; an order on N when asked.
void makeSyncTable(const std::string& path, bool withOrder) {
  DBSERVER::DBCREATE(path, syncFields());
  DBSERVER s(path, DBSERVER::Share::Exclusive);
  for (int i = 1; i <= 5; ++i) {
    s.APPEND();
    s.FIELDPUT(1, Value(10 * i));
    s.FIELDPUT(2, Value("r" + std::to_string(i)));
    if (i == 3) s.FIELDPUT(3, Value(std::string(200, 'm')));
  }
  if (withOrder) s.CREATEORDER("N", {}, "N");
  s.CLOSE();
}

// Everything a reader sees of a table, its orders and their faults included.
std::string contents(const std::string& path) {
  std::ostringstream out;
  try {
    DBSERVER s(path, DBSERVER::Share::Shared, true);
    out << s.RECCOUNT() << " records\n";
    for (long r = 1; r <= s.RECCOUNT(); ++r) {
      s.GOTO(r);
      out << (s.DELETED() ? '*' : ' ');
      for (int f = 1; f <= s.FCOUNT(); ++f) {
        const Value v = s.FIELDGET(f);
        out << '|';
        if (v.isNumber()) out << v.toNumber();
        else out << v.toText();
      }
      out << '\n';
    }
    for (int o = 1; o <= s.orderCount(); ++o) out << "order " << s.ORDERINFO(OrderQuery::Name, Value(o)).toText() << '\n';
    for (const auto& fault : dbftool::checkOrders(s)) out << "fault: " << fault.text() << '\n';
  } catch (const Error& e) {
    out << "error: " << e.DESCRIPTION << '\n';
  }
  return out.str();
}

struct Folders {
  testsupport::TempDir root;
  std::string a, b;
  Folders() : a(root.file("a")), b(root.file("b")) {
    std::filesystem::create_directory(a);
    std::filesystem::create_directory(b);
    makeSyncTable(tableA(), true);
    makeSyncTable(tableB(), false);
  }
  std::string tableA() const { return os::join(a, "UNO.DBF"); }
  std::string tableB() const { return os::join(b, "DOS.DBF"); }
  std::string both() const { return contents(tableA()) + "--\n" + contents(tableB()); }
};

// A record rewritten with a memo and one appended.
void change(DBSERVER& s, int n) {
  s.GOTO(2);
  s.FIELDPUT(1, Value(n));
  s.FIELDPUT(3, Value(std::string(300, 'x')));
  s.APPEND();
  s.FIELDPUT(1, Value(n + 1));
  s.FIELDPUT(2, Value("nuevo"));
}

// One unit, run with the fake installed and every table opened under it.
struct Scenario {
  const char* name;
  std::function<void(const Folders&)> run;
};

std::vector<Scenario> scenarios() {
  return {
      {"a table's commit",
       [](const Folders& f) {
         DBSERVER s(f.tableA(), DBSERVER::Share::Exclusive);
         change(s, 222);
         s.COMMIT();
       }},
      {"a table's PACK",
       [](const Folders& f) {
         DBSERVER s(f.tableA(), DBSERVER::Share::Exclusive);
         s.GOTO(2);
         s.DELETE();
         s.PACK();
       }},
      {"an index rebuilt",
       [](const Folders& f) { DBSERVER::rebuildOrders(f.tableA(), {{"T", "T", {}, false}, {"N", "N", {}, true}}); }},
      {"a group of two tables",
       [](const Folders& f) {
         dbf::CommitGroup group(f.root.path());
         DBSERVER a(f.tableA(), DBSERVER::Share::Exclusive), b(f.tableB(), DBSERVER::Share::Exclusive);
         a.joinGroup(group);
         b.joinGroup(group);
         change(a, 333);
         change(b, 444);
         group.commit();
       }},
      {"a group packing one table and indexing the other",
       [](const Folders& f) {
         dbf::CommitGroup group(f.root.path());
         DBSERVER a(f.tableA(), DBSERVER::Share::Exclusive), b(f.tableB(), DBSERVER::Share::Exclusive);
         a.joinGroup(group);
         b.joinGroup(group);
         change(b, 555);
         b.CREATEORDER("T", {}, "T");
         a.GOTO(4);
         a.DELETE();
         a.PACK();
         group.commit();
       }},
  };
}

class FolderSyncTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override {
    resetSettings();
    dbf::journal::setBootIdForTests("");
  }
};

// Every change in turn is the cut, everything unsynced lost; once the unit
// ran whole, the cut comes right after it returned. A unit that returned
// must be there whole after the cut.
TEST_F(FolderSyncTest, PowerCutAtEveryChangeOfAUnitKeepsTheLastCommit) {
  for (const Scenario& sc : scenarios()) {
    std::string before, after;
    {
      Folders f;
      before = f.both();
      sc.run(f);
      after = f.both();
    }
    ASSERT_NE(before, after) << sc.name;
    for (int point = 1;; ++point) {
      SCOPED_TRACE(std::string(sc.name) + ", cut at change " + std::to_string(point));
      Folders f;
      bool returned = false;
      {
        os::FaultyFileSystem fs(static_cast<std::uint64_t>(point));
        os::UseFileSystem use(fs);
        fs.dropAllUnsynced();
        fs.crashAt(point);
        try {
          sc.run(f);
          returned = true;
        } catch (const Error& e) {
          ASSERT_TRUE(fs.crashed()) << e.DESCRIPTION;
        }
        // A cut before the commit point, a sync of a folder too, is an
        // error; past it the unit is done and may say so, which the check
        // below holds it to.
        if (returned && !fs.crashed()) fs.crashNow();
      }
      dbf::journal::setBootIdForTests("after the cut at " + std::to_string(point));
      const std::string now = f.both();
      if (returned) {
        EXPECT_EQ(now, after) << "a unit whose commit returned was lost";
      } else if (now != after) {
        EXPECT_EQ(now, before);
      }
      EXPECT_TRUE(os::listDir(f.a, "*.vrj").empty() && os::listDir(f.b, "*.vrj").empty());
      if (returned || HasFailure()) break;
    }
  }
}

}  // namespace
