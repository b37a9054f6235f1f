// The outputs of one run take their names together once all are written:
// nothing before, nothing when the run lets them go, and a refusal at the
// end (an old file that cannot be kept, a new name another program took
// meanwhile) changes none of them, the new names already put included.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/OutputBatch.h"
#include "platform/os/Path.h"
#include "platform/os/Replacement.h"
#include "platform/runtime/Error.h"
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

}  // namespace
