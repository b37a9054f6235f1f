/*
 * Checks the fake file system that other tests use to make writes fail, fall short or be lost in a
 * power cut. The fixture installs a fake over a temporary folder; a test arms a fault, works
 * through os::File and the folder functions, then compares the bytes on disk and the fake's
 * counters. Faults are counted from the moment they are armed, so arming must come right before
 * the operations meant to meet them. After a cut, what was synced must remain, and unsynced
 * changes may survive only as far as the seed or dropAllUnsynced allows.
 */
#include "platform/os/testing/FaultyFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "support/TempDir.h"

namespace {

using Op = os::FaultyFileSystem::Op;

// The file must already exist, since create is not set; tests that need create, exclusive or
// truncate set it on the returned copy.
os::OpenOptions readWrite() {
  os::OpenOptions o;
  o.write = true;
  o.lock = os::LockMode::Write;
  return o;
}

// Lets an Error escape, so a step that should succeed ends the test when it fails.
void put(os::File& f, const std::string& bytes, std::uint64_t offset) { f.writeAt(bytes.data(), bytes.size(), offset); }

// Gives 0 for a write that went through, otherwise the Error's system code, not the errno that was
// armed: ENOSPC arrives as 112 and EIO as 1117. It also checks that the Error names the file being
// written.
int writeCode(os::File& f, const std::string& bytes, std::uint64_t offset) {
  try {
    put(f, bytes, offset);
    return 0;
  } catch (const Error& e) {
    EXPECT_EQ(e.GENCODE, EG_WRITE);
    EXPECT_EQ(e.FILENAME, f.path());
    return e.OSCODE;
  }
}

// Members are destroyed in reverse order, so "use", which refers to "fs", must stay declared after
// it.
class FaultyFileSystemTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  os::FaultyFileSystem fs{7};
  os::UseFileSystem use{fs};
};

TEST_F(FaultyFileSystemTest, NthWriteFailsOnceWithTheGivenErrno) {
  const std::string path = dir.write("A.DBF", "0123456789");
  os::File f(path, readWrite());
  // The count starts here: "a" is the first write and passes, "b" is the second and fails. The
  // fault armed next, with 1, hits the very next write although it is the fourth in all.
  fs.fail(Op::Write, 2, ENOSPC);
  EXPECT_EQ(writeCode(f, "a", 0), 0);
  EXPECT_EQ(writeCode(f, "b", 1), 112);
  EXPECT_EQ(writeCode(f, "b", 1), 0);  // fired once
  fs.fail(Op::Write, 1, EIO);
  EXPECT_EQ(writeCode(f, "c", 2), 1117);
  f.close();
  EXPECT_EQ(dir.read("A.DBF"), "ab23456789");
  EXPECT_EQ(fs.writes("a.dbf"), 4);  // failed ones included
}

TEST_F(FaultyFileSystemTest, FaultsCountOnlyThePathsTheyName) {
  os::File dbf(dir.write("A.DBF", "x"), readWrite());
  os::File cdx(dir.write("A.CDX", "x"), readWrite());
  // The name is matched without regard to case. Counted over both files, the second write would be
  // the first one to the .DBF; counted on .cdx alone, it is the last write below.
  fs.fail(Op::Write, 2, ENOSPC, ".cdx");
  EXPECT_EQ(writeCode(cdx, "1", 0), 0);
  EXPECT_EQ(writeCode(dbf, "1", 0), 0);
  EXPECT_EQ(writeCode(dbf, "2", 0), 0);
  EXPECT_EQ(writeCode(cdx, "2", 0), 112);
  EXPECT_EQ(fs.writes(".CDX"), 2);
  EXPECT_EQ(fs.writes(), 4);
}

TEST_F(FaultyFileSystemTest, TruncateAndSyncFail) {
  os::File f(dir.write("A.FPT", "0123456789"), readWrite());
  // Two faults can wait together, each counting its own kind of operation. Both fire once, so the
  // second truncate and sync succeed, and the counters reach 2 because failed calls count too.
  fs.fail(Op::Truncate, 1, EIO);
  fs.fail(Op::Sync, 1, ENOSPC);
  EXPECT_THROW(f.truncate(4), Error);
  EXPECT_EQ(f.size(), 10u);
  try {
    f.sync();
    ADD_FAILURE() << "sync did not fail";
  } catch (const Error& e) {
    EXPECT_EQ(e.OSCODE, 112);
  }
  f.truncate(4);
  f.sync();
  EXPECT_EQ(f.size(), 4u);
  EXPECT_EQ(fs.truncates(), 2);
  EXPECT_EQ(fs.syncs(), 2);
}

TEST_F(FaultyFileSystemTest, ShortWriteIsCompletedByTheRetryUnlessTheDiskIsFull) {
  const std::string path = dir.write("A.DBF", "..........");
  os::File f(path, readWrite());
  // The second argument says whether the disk is full after the half that lands. With false, "abc"
  // lands and os::File writes "def" in a second call.
  fs.shortWrite(1, false);
  EXPECT_EQ(writeCode(f, "abcdef", 0), 0);
  EXPECT_EQ(fs.writes(), 2);  // half, then the rest
  fs.shortWrite(1, true);
  // "ABC" lands at offsets 4 to 6, then the rest is refused with 112, so a failed write can still
  // have changed the file.
  EXPECT_EQ(writeCode(f, "ABCDEF", 4), 112);
  EXPECT_EQ(writeCode(f, "z", 9), 0);  // the disk had room again
  f.close();
  EXPECT_EQ(dir.read("A.DBF"), "abcdABC..z");  // the first half of the short write landed
}

TEST_F(FaultyFileSystemTest, CrashKeepsSyncedBytesAndDropsUnsyncedOnesWithoutASurvivingPrefix) {
  // Seeds differ in which prefix of the unsynced writes survives; every
  // outcome must be the synced state plus a prefix of the later writes.
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    // The fixture's fake has one fixed seed, so each round installs its own.
    os::FaultyFileSystem crashing(seed);
    os::UseFileSystem installed(crashing);
    const std::string path = dir.write("T.DBF", "0000");
    os::File f(path, readWrite());
    put(f, "1", 0);
    f.sync();
    put(f, "2", 1);
    put(f, "3", 2);
    put(f, "45", 3);  // grows the file
    crashing.crashNow();
    EXPECT_TRUE(crashing.crashed());
    const std::string after = dir.read("T.DBF");
    // Writes survive in order and whole: "3" without "2" (1030), or the "4" without the "5" that
    // grows the file, would be wrong.
    const std::vector<std::string> prefixes = {"1000", "1200", "1230", "12345"};
    EXPECT_NE(std::find(prefixes.begin(), prefixes.end(), after), prefixes.end()) << after << " seed " << seed;
  }
}

TEST_F(FaultyFileSystemTest, CrashUndoesChangesOfClosedFilesAndTruncatingOpens) {
  // Without this a seed could let some unsynced writes survive, and the exact comparisons at the
  // end would not hold.
  fs.dropAllUnsynced();
  const std::string table = dir.write("T.DBF", "abcdefgh");
  const std::string memo = dir.write("T.FPT", "synced content");
  {
    os::File f(table, readWrite());
    put(f, "X", 0);
    f.truncate(3);
    // Writing at 10 in a file cut to 3 bytes leaves a gap and a length of 14, so the cut has to
    // restore both the lost bytes and the old length. Closing the file is not a sync.
    put(f, "tail", 10);
  }
  {
    os::OpenOptions emptied = readWrite();
    // The open itself empties the file before a single write, and that must be undone as well.
    emptied.truncate = true;
    os::File f(memo, emptied);
    EXPECT_EQ(f.size(), 0u);
    put(f, "new", 0);
  }
  fs.crashNow();
  EXPECT_EQ(dir.read("T.DBF"), "abcdefgh");
  EXPECT_EQ(dir.read("T.FPT"), "synced content");
}

TEST_F(FaultyFileSystemTest, CrashAtTheNthChangeKillsEveryOpenFileAndReleasesItsLock) {
  const std::string path = dir.write("T.DBF", "0000");
  os::File f(path, readWrite());
  put(f, "1", 0);
  f.sync();
  // Counted from here, "2" is the first change and "3" the second, which the cut takes. So "2" may
  // survive unsynced but "3" may not, leaving "1000" or "1200".
  fs.crashAt(2);
  put(f, "2", 1);
  EXPECT_EQ(writeCode(f, "3", 2), 1117);  // the power went here
  EXPECT_TRUE(fs.crashed());
  EXPECT_THROW(f.size(), Error);
  char c = 0;
  EXPECT_THROW(f.readAt(&c, 1, 0), Error);
  // The dead process's lock is gone: the file opens again, locked, beside it.
  os::File reopened(path, readWrite());
  const std::string after = dir.read("T.DBF");
  EXPECT_TRUE(after == "1000" || after == "1200") << after;
  put(reopened, "9", 3);
  reopened.sync();
  // Only the last byte is compared, because the second depends on whether "2" survived.
  EXPECT_EQ(dir.read("T.DBF").substr(3), "9");
}

// Each folder change made through the fake, then a power cut with and
// without a sync of the folder in between: unsynced, the folder is as
// before the changes (data and all); synced, they stay.
TEST_F(FaultyFileSystemTest, PowerCutUndoesTheFolderChangesNotSynced) {
  struct Case {
    const char* name;
    // Returns void because ASSERT_TRUE can only be used in such a function.
    std::function<void(const testsupport::TempDir&)> change;
    std::vector<std::string> before, after;  // "NAME=content", sorted
  };
  // Syncs the bytes but not the folder, so only the file's name is at stake in the cut.
  auto create = [](const std::string& path, const std::string& bytes) {
    os::OpenOptions o = readWrite();
    o.create = true;
    os::File f(path, o);
    put(f, bytes, 0);
    f.sync();
  };
  const Case cases[] = {
      {"created", [&](const testsupport::TempDir& d) { create(d.file("N.DBF"), "new"); },
       {"A.DBF=a", "B.DBF=b"}, {"A.DBF=a", "B.DBF=b", "N.DBF=new"}},
      {"created as a new file only",
       [&](const testsupport::TempDir& d) {
         os::OpenOptions o = readWrite();
         o.create = o.exclusive = true;
         os::File f(d.file("N.DBF"), o);
         put(f, "new", 0);
         f.sync();
         EXPECT_THROW(os::File(d.file("A.DBF"), o), Error);  // there: no change at all
       },
       {"A.DBF=a", "B.DBF=b"}, {"A.DBF=a", "B.DBF=b", "N.DBF=new"}},
      {"created with its bytes",
       [&](const testsupport::TempDir& d) {
         os::createFile(d.file("N.DBF"), "new", "PRUEBA");
         // createFile is followed by a sync of the bytes; otherwise the round with a synced folder
         // could keep the name and lose the content.
         os::File(d.file("N.DBF"), readWrite()).sync();
         EXPECT_THROW(os::createFile(d.file("B.DBF"), "otra", "PRUEBA"), Error);
       },
       {"A.DBF=a", "B.DBF=b"}, {"A.DBF=a", "B.DBF=b", "N.DBF=new"}},
      {"removed", [](const testsupport::TempDir& d) { ASSERT_TRUE(os::removeFile(d.file("A.DBF"))); },
       {"A.DBF=a", "B.DBF=b"}, {"B.DBF=b"}},
      {"renamed over another", [](const testsupport::TempDir& d) {
         ASSERT_TRUE(os::renamePath(d.file("A.DBF"), d.file("B.DBF")));
       },
       {"A.DBF=a", "B.DBF=b"}, {"B.DBF=a"}},
      {"renamed to a new name", [](const testsupport::TempDir& d) {
         ASSERT_TRUE(os::renamePath(d.file("A.DBF"), d.file("C.DBF")));
       },
       {"A.DBF=a", "B.DBF=b"}, {"B.DBF=b", "C.DBF=a"}},
      {"linked", [](const testsupport::TempDir& d) { ASSERT_TRUE(os::linkFile(d.file("A.DBF"), d.file("L.DBF"))); },
       {"A.DBF=a", "B.DBF=b"}, {"A.DBF=a", "B.DBF=b", "L.DBF=a"}},
      // Newest first: the file comes back under its first name, then is gone.
      {"created, renamed, linked and removed", [&](const testsupport::TempDir& d) {
         // Undoing it brings B.DBF back, drops K.DBF, returns the new file to N.DBF and the old
         // "a" to A.DBF, and last removes N.DBF.
         create(d.file("N.DBF"), "new");
         ASSERT_TRUE(os::renamePath(d.file("N.DBF"), d.file("A.DBF")));
         ASSERT_TRUE(os::linkFile(d.file("A.DBF"), d.file("K.DBF")));
         ASSERT_TRUE(os::removeFile(d.file("B.DBF")));
       },
       {"A.DBF=a", "B.DBF=b"}, {"A.DBF=new", "K.DBF=new"}},
  };
  auto listing = [](const testsupport::TempDir& d) {
    std::vector<std::string> out;
    for (const os::DirEntry& e : os::listDir(d.path())) out.push_back(e.name + "=" + d.read(e.name));
    return out;
  };
  for (const Case& c : cases) {
    for (const bool synced : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (synced ? ", folder synced" : ""));
      testsupport::TempDir d;
      // Written before the fake is installed, so these two files are the starting state and not
      // changes to undo.
      d.write("A.DBF", "a");
      d.write("B.DBF", "b");
      os::FaultyFileSystem cut(3);
      os::UseFileSystem installed(cut);
      c.change(d);
      // Before the cut the changes show at once, synced or not; only the cut tells the two rounds
      // apart.
      EXPECT_EQ(listing(d), c.after);
      if (synced) {
        EXPECT_TRUE(os::syncFolder(d.path()));
      }
      cut.crashNow();
      EXPECT_EQ(listing(d), synced ? c.after : c.before);
    }
  }
}

// Synced data is the file's, whatever its name: a file written, synced and
// renamed keeps its bytes, and unsynced writes under its new name go.
TEST_F(FaultyFileSystemTest, DataFollowsTheFileThroughARename) {
  fs.dropAllUnsynced();
  const std::string fresh = dir.write("T.TMP", "");
  os::File f(fresh, readWrite());
  put(f, "synced", 0);
  f.sync();
  ASSERT_TRUE(os::renamePath(fresh, dir.file("T.DBF")));
  // Keeps the new name through the cut; without it the file would go back to T.TMP.
  ASSERT_TRUE(os::syncFolder(dir.path()));
  // renamePath changes only the folder, so the open file has to be told its new name. The earlier
  // write stays counted under T.TMP, hence the 1 below.
  f.renamed(dir.file("T.DBF"));
  put(f, "XX", 0);
  EXPECT_EQ(fs.writes("T.DBF"), 1);  // counted on the name it has now
  fs.crashNow();
  EXPECT_EQ(dir.read("T.DBF"), "synced");
  EXPECT_FALSE(os::exists(fresh));
}

// A folder sync is a change the power can fall on, and once it went the
// dead process changes no folder.
TEST_F(FaultyFileSystemTest, AfterTheCutTheFoldersStayAsTheCutLeftThem) {
  dir.write("A.DBF", "a");
  // The removal is the first change and the folder sync the second, so the power goes before the
  // removal is made lasting and A.DBF comes back.
  fs.crashAt(2);
  ASSERT_TRUE(os::removeFile(dir.file("A.DBF")));
  EXPECT_FALSE(os::syncFolder(dir.path()));  // the power went here
  EXPECT_TRUE(fs.crashed());
  EXPECT_EQ(dir.read("A.DBF"), "a");
  EXPECT_FALSE(os::removeFile(dir.file("A.DBF")));
  EXPECT_FALSE(os::renamePath(dir.file("A.DBF"), dir.file("B.DBF")));
  os::OpenOptions o = readWrite();
  o.create = true;
  EXPECT_THROW(os::File(dir.file("C.DBF"), o), Error);
  EXPECT_EQ(os::listDir(dir.path()).size(), 1u);
  // Two removals, one sync, one rename and one create: refused attempts count as well. No file
  // bytes are changed here, so the total of changes is the same 5.
  EXPECT_EQ(fs.folderChanges(), 5);
  EXPECT_EQ(fs.changes(), 5);
}

}  // namespace
