// The outputs of one run take their names together once all are written:
// nothing before, nothing when the run lets them go, and a refusal at the
// end (an old file that cannot be kept, a new name another program took
// meanwhile) changes none of them, the new names already put included.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/OutputBatch.h"
#include "platform/os/Path.h"
#include "platform/os/Replacement.h"
#include "platform/os/ScratchFolder.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Error.h"
#include "support/FailAtCall.h"
#include "support/LikeExfat.h"
#include "support/OtherProgram.h"
#include "support/TempDir.h"

namespace {

// Each file of `names` written aside with "nuevo <name>" and handed to the
// batch, in that order.
void addAll(os::OutputBatch& batch, const testsupport::TempDir& dir, const std::vector<std::string>& names,
            const os::Replacement::KeepOld& keepOld = {}) {
  for (const std::string& name : names) {
    auto r = std::make_unique<os::Replacement>(dir.file(name), "PRUEBA");
    const std::string written = r->scratchFile("nuevo");
    std::ofstream(written, std::ios::binary) << "nuevo " << name;
    batch.add(std::move(r), written, keepOld);
  }
}

TEST(OutputBatch, EveryOutputTakesItsNameAtTheCommitAndNoneWhenLetGo) {
  testsupport::TempDir dir;
  dir.write("viejo.txt", "viejo");
  const auto before = testsupport::snapshot(dir);
  {
    os::OutputBatch batch;
    EXPECT_EQ(os::OutputBatch::live(), &batch);
    addAll(batch, dir, {"viejo.txt", "nuevo.txt"});
    EXPECT_EQ(dir.read("viejo.txt"), "viejo");
    EXPECT_FALSE(os::exists(dir.file("nuevo.txt")));
  }
  EXPECT_EQ(os::OutputBatch::live(), nullptr);
  EXPECT_EQ(testsupport::snapshot(dir), before);

  std::vector<std::string> kept;
  os::OutputBatch batch;
  addAll(batch, dir, {"viejo.txt", "nuevo.txt"}, [&](const std::string& old) {
    kept.push_back(old);
    return true;
  });
  batch.commit();
  EXPECT_EQ(kept, std::vector<std::string>{dir.file("viejo.txt")});
  EXPECT_EQ(testsupport::snapshot(dir),
            (std::map<std::string, std::string>{{"nuevo.txt", "nuevo nuevo.txt"}, {"viejo.txt", "nuevo viejo.txt"}}));
}

// The replaced file comes first in the run and the refused new name last:
// the refusal still finds every output as it was, a new name put before it
// is removed again, and the file another program made stays its own.
TEST(OutputBatch, ALateRefusalChangesNoOutput) {
  testsupport::TempDir dir;
  dir.write("viejo.txt", "viejo");
  {
    os::OutputBatch batch;
    addAll(batch, dir, {"viejo.txt", "a.txt", "b.txt"});
    dir.write("b.txt", "del otro programa");
    try {
      batch.commit();
      ADD_FAILURE() << "a file another program made was replaced";
    } catch (const Error& e) {
      EXPECT_EQ(e.FILENAME, dir.file("b.txt"));
      EXPECT_EQ(e.OSCODE, 80);
    }
  }
  EXPECT_EQ(testsupport::snapshot(dir),
            (std::map<std::string, std::string>{{"b.txt", "del otro programa"}, {"viejo.txt", "viejo"}}));

  // An old file that cannot be kept refuses the run before a new name is put.
  os::OutputBatch batch;
  addAll(batch, dir, {"c.txt", "viejo.txt"}, [](const std::string&) { return false; });
  try {
    batch.commit();
    ADD_FAILURE() << "replaced without keeping the old file";
  } catch (const Error& e) {
    EXPECT_EQ(e.FILENAME, dir.file("viejo.txt"));
    EXPECT_EQ(e.GENCODE, EG_WRITE);
    EXPECT_EQ(e.OSCODE, 0);
  }
  EXPECT_EQ(testsupport::snapshot(dir),
            (std::map<std::string, std::string>{{"b.txt", "del otro programa"}, {"viejo.txt", "viejo"}}));
}

// While the batch waits, a file it replaces stays taken: another program
// cannot get in between the write and the commit.
TEST(OutputBatch, AReplacedFileStaysTakenUntilTheCommit) {
  testsupport::TempDir dir;
  const std::string old = dir.write("viejo.txt", "viejo");
  os::OutputBatch batch;
  addAll(batch, dir, {"viejo.txt"});
  auto other = testsupport::holder(old, testsupport::Hold::FlockSh);
  EXPECT_NE(other->ask('o'), 0);
  batch.commit();
  EXPECT_EQ(dir.read("viejo.txt"), "nuevo viejo.txt");
}

// Three outputs, two over old files and one at a new name (placed first),
// committed over a disk that fails at one call: what the folder holds
// once the batch is gone, and what the commit said.
struct Commit {
  bool threw = false, fired = false;
  Error error;
  std::vector<std::string> leftNew;
  std::map<std::string, std::string> folder;
};

using testsupport::FailAtCall;

// `sweep`: the folder swept once the batch is gone, as the next
// replacement there does.
Commit commitFailing(FailAtCall::Call call, int nth, int times, bool exfat, bool sweep = false) {
  testsupport::TempDir dir;
  dir.write("a.txt", "viejo a");
  dir.write("b.txt", "viejo b");
  // The disk's calls as the program makes them: a USB stick's own moves
  // (a name hidden while open) are not calls that fail apart.
  std::optional<testsupport::LikeExfat> stick;
  if (exfat) stick.emplace();
  FailAtCall calls(exfat ? static_cast<os::FileSystem&>(*stick) : os::osFileSystem());
  os::UseFileSystem use(calls);
  Commit out;
  {
    os::OutputBatch batch;
    addAll(batch, dir, {"a.txt", "c.txt", "b.txt"});
    calls.arm(call, nth, EIO, times);
    try {
      batch.commit();
    } catch (const Error& e) {
      out.threw = true;
      out.error = e;
      out.leftNew = batch.leftNew();
    }
    out.fired = calls.fired();
    calls.disarm();
  }
  if (sweep) os::ScratchFolder::sweep(dir.path(), os::kWorkFolderPrefix);
  out.folder = testsupport::snapshot(dir);
  for (std::string& f : out.leftNew) f = os::fileName(f);
  out.error.FILENAME = os::fileName(out.error.FILENAME);
  return out;
}

// The disk failing at any one call of a commit, each rename (a new name's
// too), link, removal, sync of a file or of a folder in turn, until the
// batch commits without meeting it; on a disk with hard links and on one
// without (exFAT: each old file kept by a copy). A commit that throws
// names an output and the disk's failure, and leaves every output as it
// was but those leftNew() names, which are new; one that returns leaves
// all new; once the batch is gone nothing else is in the folder. When the
// disk fails at two calls in a row, putting back may fail too: only then
// does an output stay new.
TEST(OutputBatch, ACommitFailingAtAnyCallChangesNoOutputButThoseItNames) {
  using Call = FailAtCall::Call;
  const std::map<std::string, std::string> nuevos = {
      {"a.txt", "nuevo a.txt"}, {"b.txt", "nuevo b.txt"}, {"c.txt", "nuevo c.txt"}};
  const std::map<std::string, std::string> viejos = {{"a.txt", "viejo a"}, {"b.txt", "viejo b"}};
  const struct {
    Call call;
    const char* name;
  } llamadas[] = {{Call::Rename, "rename"}, {Call::Link, "link"}, {Call::Remove, "remove"},
                  {Call::Sync, "sync"},     {Call::SyncFolder, "syncFolder"}};
  for (const bool exfat : {false, true}) {
    for (const auto& [call, name] : llamadas) {
      for (const int times : {1, 2}) {
        int n = 1;
        for (;; ++n) {
          SCOPED_TRACE(std::string(exfat ? "exFAT, " : "") + name + " n.º " + std::to_string(n) +
                       (times > 1 ? " y el siguiente" : ""));
          Commit c = commitFailing(call, n, times, exfat);
          // A work folder that could not be emptied is left to a sweep (below).
          if (call == Call::Remove)
            std::erase_if(c.folder, [](const auto& e) { return e.first.starts_with(os::kWorkFolderPrefix); });
          if (!c.fired) {
            EXPECT_FALSE(c.threw);
            EXPECT_EQ(c.folder, nuevos);
            break;
          }
          if (!c.threw) {
            EXPECT_EQ(c.folder, nuevos);
            continue;
          }
          EXPECT_TRUE(nuevos.count(c.error.FILENAME)) << c.error.FILENAME;
          EXPECT_EQ(c.error.OSCODE, os::osCodeFromErrno(EIO)) << c.error.fullText();
          if (times == 1) {
            EXPECT_EQ(c.leftNew, std::vector<std::string>{});
          }
          std::map<std::string, std::string> esperado = viejos;
          for (const std::string& f : c.leftNew) esperado[f] = nuevos.at(f);
          EXPECT_EQ(c.folder, esperado);
        }
        EXPECT_GT(n, 1) << "the commit made no " << name;
      }
    }
  }
}

// The putting back fails where the disk fails again: the commit then
// names each output it could not put back, which is new, and only those.
// The new name goes first, then a.txt, then b.txt: b.txt's rename fails,
// and so does a.txt's back; the new name is removed.
TEST(OutputBatch, AnOutputThatCannotBePutBackIsNamed) {
  for (const bool exfat : {false, true}) {
    SCOPED_TRACE(exfat ? "exFAT" : "");
    const Commit c = commitFailing(FailAtCall::Call::Rename, 3, 2, exfat);
    ASSERT_TRUE(c.threw);
    EXPECT_EQ(c.error.FILENAME, "b.txt");
    EXPECT_EQ(c.leftNew, std::vector<std::string>{"a.txt"});
    EXPECT_EQ(c.folder, (std::map<std::string, std::string>{{"a.txt", "nuevo a.txt"}, {"b.txt", "viejo b"}}));
  }
}

// A removal that fails while a work folder is emptied leaves the folder,
// its lock gone, for the next sweep there, with its marker: without it no
// sweep could prove it an ended owner's, and what it kept (here the old
// file) would stay for good.
TEST(OutputBatch, AWorkFolderLeftByAFailedRemovalGoesWithTheNextSweep) {
  const Commit c = commitFailing(FailAtCall::Call::Remove, 2, 1, false, true);
  EXPECT_FALSE(c.threw);
  EXPECT_EQ(c.folder, (std::map<std::string, std::string>{
                          {"a.txt", "nuevo a.txt"}, {"b.txt", "nuevo b.txt"}, {"c.txt", "nuevo c.txt"}}));
}

}  // namespace
