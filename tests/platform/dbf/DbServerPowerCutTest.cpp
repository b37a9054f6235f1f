// A posting-like unit (lines appended with memos under several orders, a
// line changed, an entry appended to a second table, one group commit) cut
// by a power cut at every change it makes. After recovery every file of
// both tables is the last commit or the new one byte for byte: no record,
// memo block or index page appended in the lost unit stays past the
// committed end, where another program would count it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "platform/dbf/CommitGroup.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/JournalFormat.h"
#include "platform/os/Path.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Settings.h"
#include "support/TempDir.h"

namespace {

// Runs one posting over two tables again and again, with a crash at a later change each time, then
// reopens the tables so that they recover and compares these five files with their bytes before
// and after a whole posting. The base tables are built once and copied for each trial, so trials
// share no files. The posting uses fixed data, so its changes can be counted off from 1 until a
// run finishes with no crash.
const char* const kPowerCutFiles[] = {"DIARIO.dbf", "DIARIO.fpt", "DIARIO.cdx", "ASIENTOS.dbf", "ASIENTOS.cdx"};

void makeTables(const std::string& folder) {
  const std::string diario = os::join(folder, "DIARIO.dbf"), asientos = os::join(folder, "ASIENTOS.dbf");
  DBSERVER::DBCREATE(diario, std::vector<FieldDef>{{"ASIENTO", 'N', 6, 0},
                                                   {"CUENTA", 'C', 10, 0},
                                                   {"IMPORTE", 'N', 12, 2},
                                                   {"NOTA", 'M', 10, 0}});
  DBSERVER::DBCREATE(asientos, std::vector<FieldDef>{{"ASIENTO", 'N', 6, 0}, {"LINEAS", 'N', 3, 0}});
  DBSERVER d(diario, DBSERVER::Share::Exclusive);
  for (int i = 1; i <= 12; ++i) {
    d.APPEND();
    // Integer division gives entries 1 to 7 for the twelve lines, matching the seven records put
    // in the second table.
    d.FIELDPUT(1, Value(i / 2 + 1));
    d.FIELDPUT(2, Value(std::to_string(4300000 + i * 13)));
    d.FIELDPUT(3, Value(i * 10.5));
    d.FIELDPUT(4, Value("Nota " + std::string(static_cast<std::size_t>(30 + i * 9), 'a' + static_cast<char>(i))));
  }
  d.CREATEORDER("ASIENTO", {}, "STR(ASIENTO,6)");
  d.CREATEORDER("CUENTA", {}, "CUENTA+STR(ASIENTO,6)");
  d.SETORDERCONDITION("IMPORTE > 50", true);
  d.CREATEORDER("IMPORTE", {}, "IMPORTE");
  d.CLOSE();
  DBSERVER a(asientos, DBSERVER::Share::Exclusive);
  for (int i = 1; i <= 7; ++i) {
    a.APPEND();
    a.FIELDPUT(1, Value(i));
    a.FIELDPUT(2, Value(2));
  }
  a.CREATEORDER("ASIENTO", {}, "STR(ASIENTO,6)");
  a.CLOSE();
}

// One posting: three lines with memos, a changed line, the entry.
void post(const std::string& folder) {
  DBSERVER d(os::join(folder, "DIARIO.dbf"), DBSERVER::Share::Exclusive);
  DBSERVER a(os::join(folder, "ASIENTOS.dbf"), DBSERVER::Share::Exclusive);
  dbf::CommitGroup group(folder);
  // Both tables join before the first write, so the single commit below covers the changes to
  // both.
  d.joinGroup(group);
  a.joinGroup(group);
  for (int i = 0; i < 3; ++i) {
    d.APPEND();
    d.FIELDPUT(1, Value(8));
    d.FIELDPUT(2, Value(std::to_string(5720000 + i)));
    d.FIELDPUT(3, Value(100.0 + i));
    d.FIELDPUT(4, Value("Asiento 8, línea " + std::to_string(i + 1) + std::string(200, 'x')));
  }
  d.GOTO(2);
  // Record 2 held 21.00 and was outside the IMPORTE order; 999 passes its condition, so the unit
  // also adds a key for an old record.
  d.FIELDPUT(3, Value(999.0));
  a.APPEND();
  a.FIELDPUT(1, Value(8));
  a.FIELDPUT(2, Value(3));
  group.commit();
  d.CLOSE();
  a.CLOSE();
}

std::vector<std::string> powerCutFilesOf(const testsupport::TempDir& dir) {
  std::vector<std::string> out;
  // A missing file gets a marker text, so it shows up as a difference in the comparison.
  for (const char* f : kPowerCutFiles) out.push_back(os::exists(dir.file(f)) ? dir.read(f) : std::string("(missing)"));
  return out;
}

void copyTables(const std::string& from, const std::string& to) {
  for (const char* f : kPowerCutFiles) ASSERT_TRUE(os::copyFile(os::join(from, f), os::join(to, f)));
}

class PowerCutTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override {
    resetSettings();
    // Also runs when an ASSERT leaves the test while the other boot id is still set.
    dbf::journal::setBootIdForTests("");
  }
};

TEST_F(PowerCutTest, PostingCutAtEveryChangeLeavesNothingPastTheCommittedEnd) {
  testsupport::TempDir base, done;
  makeTables(base.path());
  copyTables(base.path(), done.path());
  post(done.path());
  const std::vector<std::string> before = powerCutFilesOf(base), after = powerCutFilesOf(done);
  // If the posting changed nothing, the comparison below would pass whatever recovery did.
  ASSERT_NE(before, after);
  // The loop has no upper bound; it ends at the return below, at the first point the posting gets
  // past without a crash.
  for (int point = 1;; ++point) {
    for (bool dropAll : {true, false}) {
      SCOPED_TRACE("change " + std::to_string(point) + (dropAll ? ", all lost" : ""));
      testsupport::TempDir dir;
      copyTables(base.path(), dir.path());
      bool crashed = false;
      {
        os::FaultyFileSystem fs(static_cast<std::uint64_t>(point));
        // Lasts to the end of this block, so the recovery below runs on the normal file system.
        os::UseFileSystem use(fs);
        fs.dropAllUnsynced(dropAll);
        fs.crashAt(point);
        try {
          post(dir.path());
        } catch (const Error&) {
          // An Error from the posting is accepted only as the result of the planned crash.
          ASSERT_TRUE(fs.crashed());
        }
        // Copied out because the file system object ends with the block.
        crashed = fs.crashed();
      }
      if (!crashed) return;  // past the unit's last change
      // Recovery runs under a boot id set for it alone, as after a restart; the override is
      // dropped before the files are compared.
      dbf::journal::setBootIdForTests("after the power cut");
      for (const char* t : {"DIARIO.dbf", "ASIENTOS.dbf"}) {
        // Both tables are opened because the unit spans them.
        DBSERVER reopened(dir.file(t), DBSERVER::Share::Exclusive);  // recovers
      }
      dbf::journal::setBootIdForTests("");
      const std::vector<std::string> now = powerCutFilesOf(dir);
      std::string diff;
      for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i] != before[i])
          diff += std::string(kPowerCutFiles[i]) + ": " + std::to_string(now[i].size()) + " bytes, " +
                  std::to_string(before[i].size()) + " before the unit, " + std::to_string(after[i].size()) +
                  " after it\n";
      // The five files are compared as one set, so one table in its old state beside the other in
      // its new state fails too.
      EXPECT_TRUE(now == before || now == after) << diff;
      for (const char* t : {"DIARIO.dbf", "ASIENTOS.dbf"}) {
        std::ostringstream out, err;
        // The check command must also accept each recovered table, with its output shown on
        // failure.
        EXPECT_EQ(dbftool::runDbfTool({"check", dir.file(t)}, out, err), 0) << t << ": " << out.str() << err.str();
      }
    }
  }
}

}  // namespace
