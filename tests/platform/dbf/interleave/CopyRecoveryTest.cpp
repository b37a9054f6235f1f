// A folder left by a writer killed inside a unit (inside a spill of its
// journal or inside its commit, of a group of two tables), copied as a
// backup or a move would copy it: with the files' times kept and without.
// The copy opens exactly as its source folder does after that folder's own
// recovery: at the last commit. dbftool says what the open will do, and its --undo
// works on the copy too.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Commands.h"
#include "Fixture.h"
#include "Steps.h"
#include "platform/dbf/JournalRollback.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
#include "support/TempDir.h"

using namespace steps;

namespace {

bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Opens both tables as a user would (recovering them), then closes them.
std::string openBoth(const std::string& dir) {
  try {
    DBSERVER(os::join(dir, "T.dbf"), DBSERVER::Share::Exclusive).CLOSE();
    DBSERVER(os::join(dir, "U.dbf"), DBSERVER::Share::Exclusive).CLOSE();
  } catch (const Error& e) {
    return e.DESCRIPTION;
  }
  return {};
}

std::string tool(const std::vector<std::string>& args, int& rc) {
  std::ostringstream out, err;
  rc = dbftool::runDbfTool(args, out, err);
  return out.str() + err.str();
}

TEST(CopyRecovery, CopyOfAKilledFolderOpensAtTheLastCommit) {
  resetSettings();
  // A kill loses nothing the kernel holds: syncs would only slow this down.
  setSyncCommits(false);
  constexpr unsigned kHoldLimit = 1024;  // the unit spills before its commit
  testsupport::TempDir fixture;
  makeTables(fixture.path());
  const auto before = folderFiles(fixture.path());
  int total = 0;
  std::map<std::string, std::string> after;
  std::vector<std::string> labels;
  {
    testsupport::TempDir ref;
    copyFolder(fixture.path(), ref.path(), true);
    Child w([&](Pauser& p) { return writer(p, ref.path(), true, kHoldLimit); });
    std::string what;
    while (w.next(what)) {
      labels.push_back(what);
      w.go();
    }
    ASSERT_EQ(w.wait(), 0);
    after = folderFiles(ref.path());
    total = static_cast<int>(labels.size());
  }
  // Member writes before the commit began: the spills.
  const auto commitAt = std::find(labels.begin(), labels.end(), "commit") - labels.begin();
  int spills = 0;
  for (long i = 0; i < commitAt; ++i)
    if (labels[static_cast<std::size_t>(i)].rfind("write T.cdx", 0) == 0 ||
        labels[static_cast<std::size_t>(i)].rfind("write T.fpt", 0) == 0)
      ++spills;
  ASSERT_GT(spills, 0) << "no spill before the commit";

  int rolledBack = 0, kept = 0;
  for (int k = 1; k <= total; ++k) {
    if (!changes(labels[static_cast<std::size_t>(k - 1)])) continue;
    testsupport::TempDir dir;
    copyFolder(fixture.path(), dir.path(), true);
    bool committed = false, master = false;
    {
      Child w([&](Pauser& p) { return writer(p, dir.path(), true, kHoldLimit); });
      std::string what;
      for (int i = 1; i <= k && w.next(what); ++i)
        if (i < k) {
          // The group's commit point: its master record goes.
          if (what.rfind("remove G", 0) == 0 && endsWith(what, ".vrg")) committed = true;
          if (what.rfind("create G", 0) == 0 || what.rfind("write G", 0) == 0) master = true;
          w.go();
        }
      w.kill();
      w.wait();
    }
    const bool hot = os::exists(os::join(dir.path(), "T.vrj")) || os::exists(os::join(dir.path(), "U.vrj"));
    if (!hot) continue;
    SCOPED_TRACE("killed at step " + std::to_string(k) + " (" + labels[static_cast<std::size_t>(k - 1)] + ")");
    const auto& expected = committed ? after : before;
    ++(committed ? kept : rolledBack);
    // dbftool's undo makes and syncs copies of every file: at every third
    // point only, to keep the test short.
    const bool undoToo = (rolledBack + kept) % 3 == 1;
    testsupport::TempDir kept1, plain, undo;
    copyFolder(dir.path(), kept1.path(), true);
    copyFolder(dir.path(), plain.path(), false);
    if (undoToo) copyFolder(dir.path(), undo.path(), false);

    // The source folder first: its recovery removes its own master record.
    EXPECT_EQ(openBoth(dir.path()), "");
    EXPECT_EQ(differing(folderFiles(dir.path()), expected), "") << "the source folder";

    for (const testsupport::TempDir* copy : {&kept1, &plain}) {
      const std::string t = os::join(copy->path(), "T.dbf");
      if (os::exists(os::join(copy->path(), "T.vrj"))) {
        int rc = 0;
        const std::string said = tool({"journal", t}, rc);
        EXPECT_EQ(rc, 0) << said;
        // Before its group's master record holds anything, the journal
        // holds nothing either: it goes as a committed group's does.
        EXPECT_NE(said.find(committed || !master ? "opening the table removes the journal"
                                                 : "opening the table rolls it back"),
                  std::string::npos)
            << said;
      }
      EXPECT_EQ(openBoth(copy->path()), "");
      EXPECT_EQ(differing(folderFiles(copy->path()), expected), "") << (copy == &kept1 ? "copy with times" : "copy");
    }

    if (!undoToo) continue;
    for (const char* table : {"T.dbf", "U.dbf"}) {
      const std::string path = os::join(undo.path(), table);
      if (!os::exists(os::changeExtension(path, ".vrj"))) continue;
      int rc = 0;
      const std::string said = tool({"journal", path, "--undo"}, rc);
      EXPECT_EQ(rc, 0) << said;
    }
    EXPECT_EQ(openBoth(undo.path()), "");
    EXPECT_EQ(differing(folderFiles(undo.path(), {".copia"}), expected), "") << "copy undone with dbftool";
  }
  EXPECT_GT(rolledBack, 10);
  EXPECT_GT(kept, 0);
}

// After the crash another program changed the copy's table where the
// journal proves the unit never wrote (a block it holds past its last sync
// point): the open is refused with the files untouched and a message saying
// what to do, and dbftool says so before.
TEST(CopyRecovery, CopyChangedAfterTheCrashIsRefused) {
  resetSettings();
  setSyncCommits(false);
  testsupport::TempDir dir, copy;
  makeTables(dir.path());
  // Killed at the last step before the commit that leaves such a block.
  int commitAt = 0;
  {
    testsupport::TempDir count;
    copyFolder(dir.path(), count.path(), true);
    Child w([&](Pauser& p) { return writer(p, count.path(), false, 1024); });
    std::string what;
    while (w.next(what) && what != "commit") {
      ++commitAt;
      w.go();
    }
  }
  dbf::journal::ParsedBlock block{};
  for (int k = commitAt + 1; k > 0 && block.bytes.empty(); --k) {
    testsupport::TempDir attempt;
    copyFolder(dir.path(), attempt.path(), true);
    {
      Child w([&](Pauser& p) { return writer(p, attempt.path(), false, 1024); });
      std::string what;
      for (int i = 1; i <= k && w.next(what) && what != "commit"; ++i)
        if (i < k) w.go();
      w.kill();
      w.wait();
    }
    const std::string journal = os::join(attempt.path(), "T.vrj");
    if (!os::exists(journal)) continue;
    os::File jf(journal, os::OpenOptions{}, "OPEN");
    const dbf::journal::ParsedJournal j = dbf::journal::parseJournal(jf);
    for (const auto& b : j.blocks)
      if (b.at >= j.barrier && !b.bytes.empty()) block = b;
    if (!block.bytes.empty()) {
      copyFolder(attempt.path(), copy.path(), false);
      const std::string member = j.members[static_cast<std::size_t>(block.member)].name;
      std::string bytes = folderFiles(copy.path())[member];
      bytes[block.offset] = static_cast<char>(~bytes[block.offset]);
      std::ofstream(os::join(copy.path(), member), std::ios::binary | std::ios::trunc) << bytes;
    }
  }
  ASSERT_FALSE(block.bytes.empty()) << "no block past the barrier";
  const std::string t = os::join(copy.path(), "T.dbf");
  const auto seen = folderFiles(copy.path());
  int rc = 0;
  const std::string said = tool({"journal", t}, rc);
  EXPECT_EQ(rc, 1);
  EXPECT_NE(said.find("opening the table is refused"), std::string::npos) << said;
  EXPECT_NE(said.find("--discard keeps the unfinished changes in the table; rebuild its orders after it with: "
                      "dbftool reindex " + t),
            std::string::npos)
      << said;
  // The undo is refused before anything is written, no copy included, and
  // says what --discard would leave and what to do after it.
  const std::string undo = tool({"journal", t, "--undo"}, rc);
  EXPECT_EQ(rc, 2);
  EXPECT_NE(undo.find("no se ha deshecho nada ni se ha escrito ningún fichero"), std::string::npos) << undo;
  EXPECT_NE(undo.find("\"dbftool journal T.dbf --discard\" deja la tabla como está, con esos cambios sin terminar "
                      "dentro"),
            std::string::npos)
      << undo;
  EXPECT_NE(undo.find("\"dbftool reindex T.dbf\""), std::string::npos) << undo;
  EXPECT_TRUE(folderFiles(copy.path()) == seen) << differing(folderFiles(copy.path()), seen);
  for (Open o : {Open::Shared, Open::ReadOnly, Open::Exclusive}) {
    SCOPED_TRACE(name(o));
    try {
      DBSERVER s(t, o == Open::Exclusive ? DBSERVER::Share::Exclusive : DBSERVER::Share::Shared, o == Open::ReadOnly);
      ADD_FAILURE() << "opened";
    } catch (const Error& e) {
      EXPECT_NE(e.DESCRIPTION.find("La tabla T.dbf tiene cambios sin terminar"), std::string::npos) << e.DESCRIPTION;
      EXPECT_NE(e.DESCRIPTION.find("dbftool journal T.dbf --discard\" deja la tabla como está, con esos cambios "
                                   "sin terminar dentro"),
                std::string::npos)
          << e.DESCRIPTION;
      EXPECT_NE(e.DESCRIPTION.find("reconstruya los índices de la tabla con \"dbftool reindex T.dbf\""),
                std::string::npos)
          << e.DESCRIPTION;
    }
  }
  EXPECT_TRUE(folderFiles(copy.path()) == seen);
  // --discard keeps the table as the crash and the other program left it.
  const std::string discard = tool({"journal", t, "--discard"}, rc);
  EXPECT_EQ(rc, 0) << discard;
  EXPECT_NE(discard.find("removed the journal: the table keeps the unfinished changes\nrebuild its orders with: "
                         "dbftool reindex " + t),
            std::string::npos)
      << discard;
  EXPECT_FALSE(os::exists(os::join(copy.path(), "T.vrj")));
}

}  // namespace
