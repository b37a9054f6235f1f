// A file that a job adds to a table that is there already (a memo file, an
// index, the journal of a unit) is the table's as much as its .dbf: it
// takes the .dbf's owner, group and permissions, as a replaced file takes
// its old one's. An administrator's creation that gave nobody's table its
// first memo and order left K.fpt and K.cdx root's and 0644: the owner's
// next write was refused ("No hay permiso para usar el fichero (OPEN):
// .../K.fpt OS 5"), and the memos of a private table became readable by
// every account. A colleague of the owner's group, in the group's folder,
// left files that the owner could not write either.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/Journal.h"
#include "platform/dbf/TableFiles.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Settings.h"
#include "support/AsAccount.h"
#include "support/LikeExfat.h"
#include "support/TempDir.h"
#include "support/UmaskFor.h"

namespace added_files {
namespace {

using testsupport::Account;
using testsupport::asAccount;

constexpr uid_t kTableOwner = 65534;
constexpr gid_t kTableGroup = 4242;
constexpr uid_t kColleague = 4244;

const mode_t kModes[] = {0600, 0640, 0660, 0644};

std::vector<FieldDef> plainFields() { return {{"NUM", 'N', 6, 0}, {"NOMBRE", 'C', 20, 0}}; }
std::vector<FieldDef> memoFields() { return {{"CODIGO", 'C', 8, 0}, {"TEXTO", 'M', 10, 0}}; }

// K.dbf alone, no memo file and no index: what the jobs below add to.
void makePlainTable(const std::string& path) {
  DBSERVER::DBCREATE(path, plainFields());
  DBSERVER s(path, DBSERVER::Share::Exclusive);
  for (int i = 1; i <= 5; ++i) {
    s.APPEND();
    s.FIELDPUT(1, Value(i));
    s.FIELDPUT(2, Value("nombre " + std::to_string(i)));
  }
  s.CLOSE();
}

// M.dbf with memos and an order, the source of the copies.
void makeModel(const std::string& path) {
  DBSERVER::DBCREATE(path, memoFields(), {{"CODIGO", "CODIGO", "", false}});
  DBSERVER s(path, DBSERVER::Share::Exclusive);
  for (int i = 1; i <= 3; ++i) {
    s.APPEND();
    s.FIELDPUT(1, Value("C" + std::to_string(i)));
    s.FIELDPUT(2, Value("nota " + std::to_string(i)));
  }
  s.CLOSE();
}

struct Adding {
  const char* name;
  std::vector<std::string> added;  // the files of K that the job makes
  // In the folder that holds K.dbf, M.dbf (the model) and orden.json.
  std::function<void(const std::string& folder)> run;
};

const Adding kAddings[] = {
    {"a creation that adds a memo and an order", {"K.fpt", "K.cdx"},
     [](const std::string& f) { DBSERVER::DBCREATE(f + "K.dbf", memoFields(), {{"CODIGO", "CODIGO", "", false}}); }},
    {"dbftool reindex giving it its first order", {"K.cdx"},
     [](const std::string& f) {
       std::ostringstream said;
       if (dbftool::runDbfTool({"reindex", f + "K.dbf", "--orders", f + "orden.json"}, said, said) != 0)
         throw Error(EG_CREATE, "dbftool", said.str(), f + "K.dbf");
     }},
    {"CREATEORDER on the open table", {"K.cdx"},
     [](const std::string& f) {
       DBSERVER s(f + "K.dbf", DBSERVER::Share::Exclusive);
       if (!s.CREATEORDER("NUM", "", "NUM")) throw Error(EG_CREATE, "CREATEORDER", "no order", f + "K.dbf");
       s.CLOSE();
     }},
    {"COPY TO from a table with memos", {"K.fpt"},
     [](const std::string& f) {
       DBSERVER m(f + "M.dbf", DBSERVER::Share::Shared, true);
       if (!m.COPYDB(f + "K.dbf")) throw Error(EG_CREATE, "COPYDB", "no copy", f + "K.dbf");
       m.CLOSE();
     }},
    {"COPY STRUCTURE from a table with memos", {"K.fpt"},
     [](const std::string& f) {
       DBSERVER m(f + "M.dbf", DBSERVER::Share::Shared, true);
       m.COPYSTRUCTURE(f + "K.dbf");
       m.CLOSE();
     }},
    {"a copy of a table with memos and orders (the models)", {"K.fpt", "K.cdx"},
     [](const std::string& f) { dbf::TableFiles::copyTable(f + "M.dbf", f + "K.dbf", "COPY"); }},
};

// The folder of a job: K.dbf alone, the model and an order list beside it.
void prepare(const testsupport::TempDir& dir) {
  makePlainTable(dir.file("K.dbf"));
  makeModel(dir.file("M.dbf"));
  std::ofstream(dir.file("orden.json")) << R"([{"tag": "NUM", "key": "NUM"}])";
}

// The owner's next write, in its own folder: a record appended, with a memo
// where the table has memos, and committed.
void appendAsOwner() {
  DBSERVER s("./K.dbf", DBSERVER::Share::Exclusive);
  s.APPEND();
  for (int pos = 1; pos <= s.FCOUNT(); ++pos) {
    const char type = s.table().fieldDef(pos).type;
    s.FIELDPUT(pos, type == 'N' ? Value(77) : Value(type == 'M' ? "memo del dueño" : "D77"));
  }
  if (!s.COMMIT()) throw Error(EG_WRITE, "COMMIT", "not committed", "./K.dbf");
  s.CLOSE();
}

using testsupport::octal;

struct stat statOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

class AddedTableFiles : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override {
    resetSettings();
    os::setWorkFolderMadeHookForTests(nullptr);
  }
  // The job, on the simulated USB stick when the parameter says so.
  void runJob(const Adding& job, const std::string& folder) {
    std::unique_ptr<testsupport::LikeExfat> stick;
    std::unique_ptr<os::UseFileSystem> use;
    if (GetParam()) {
      stick = std::make_unique<testsupport::LikeExfat>();
      use = std::make_unique<os::UseFileSystem>(*stick);
    }
    job.run(folder);
  }
};

// As root over nobody's table, in each of its modes, and then nobody
// writes it. Run by another account, over its own table, only the modes
// are compared.
TEST_P(AddedTableFiles, TakeTheOwnerGroupAndModeOfTheTable) {
  const bool root = ::geteuid() == 0;
  for (const Adding& job : kAddings) {
    for (const mode_t mode : kModes) {
      SCOPED_TRACE(std::string(job.name) + " over a table " + octal(mode));
      testsupport::TempDir dir;
      prepare(dir);
      const std::string table = dir.file("K.dbf");
      ASSERT_EQ(::chmod(table.c_str(), mode), 0);
      if (root) {
        ASSERT_EQ(::chown(table.c_str(), kTableOwner, kTableGroup), 0);
        ASSERT_EQ(::chown(dir.path().c_str(), kTableOwner, kTableGroup), 0);
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
      }
      runJob(job, dir.path() + "/");
      for (const std::string& name : job.added) {
        SCOPED_TRACE(name);
        const struct stat st = statOf(dir.file(name));
        EXPECT_EQ(octal(st.st_mode), octal(mode));
        if (root) {
          EXPECT_EQ(st.st_uid, kTableOwner);
          EXPECT_EQ(st.st_gid, kTableGroup);
        }
      }
      if (root) {
        const testsupport::AccountOutcome owner = asAccount(testsupport::nobodyAccount(), dir.path(), appendAsOwner);
        EXPECT_TRUE(owner.done) << "the owner's next write: " << owner.text;
      }
    }
  }
}

// A colleague of the owner's group runs the job in the group's folder: the
// files he adds are his (an account cannot give a file away), but in the
// table's group and with its permissions, so the owner writes them as the
// table. With the folder's set-group-id bit or without it (the colleague's
// own group then), under either umask of a team.
TEST_P(AddedTableFiles, AColleaguesTakeTheGroupAndModeOfTheTable) {
  if (::geteuid() != 0) GTEST_SKIP() << "two accounts are made by dropping root";
  struct Case {
    const char* name;
    mode_t folderMode;
    mode_t umask;
    mode_t tableMode;
  };
  const Case cases[] = {{"set-group-id folder, umask 022, table 0660", 02775, 022, 0660},
                        {"set-group-id folder, umask 002, table 0660", 02775, 002, 0660},
                        {"plain folder, umask 002, table 0664", 0775, 002, 0664}};
  const Account owner{kTableOwner, kTableOwner, {kTableGroup}, 002};
  for (const Adding& job : kAddings) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(job.name) + ", " + c.name);
      testsupport::TempDir dir;
      prepare(dir);
      const std::string table = dir.file("K.dbf");
      ASSERT_EQ(::chown(table.c_str(), kTableOwner, kTableGroup), 0);
      ASSERT_EQ(::chmod(table.c_str(), c.tableMode), 0);
      ASSERT_EQ(::chown(dir.path().c_str(), kTableOwner, kTableGroup), 0);
      ASSERT_EQ(::chmod(dir.path().c_str(), c.folderMode), 0);
      const Account colleague{kColleague, kColleague, {kTableGroup}, c.umask};
      const testsupport::AccountOutcome ran = asAccount(colleague, dir.path(), [&] { runJob(job, "./"); });
      ASSERT_TRUE(ran.done) << "the colleague's job: " << ran.text;
      for (const std::string& name : job.added) {
        SCOPED_TRACE(name);
        const struct stat st = statOf(dir.file(name));
        EXPECT_EQ(st.st_gid, kTableGroup);
        EXPECT_EQ(octal(st.st_mode), octal(c.tableMode));
      }
      const testsupport::AccountOutcome next = asAccount(owner, dir.path(), appendAsOwner);
      EXPECT_TRUE(next.done) << "the owner's next write: " << next.text;
    }
  }
}

// The journal of a unit, seen while the unit is open: of an ordinary write
// (a record appended and not committed yet), and of a creation over the
// table (when its unit makes the folder where it keeps the old files).
TEST_P(AddedTableFiles, AJournalTakesTheOwnerGroupAndModeOfTheTable) {
  const bool root = ::geteuid() == 0;
  for (const mode_t mode : kModes) {
    SCOPED_TRACE("a table " + octal(mode));
    testsupport::TempDir dir;
    prepare(dir);
    const std::string table = dir.file("K.dbf"), journal = dir.file("K.vrj");
    ASSERT_EQ(::chmod(table.c_str(), mode), 0);
    if (root) {
      ASSERT_EQ(::chown(table.c_str(), kTableOwner, kTableGroup), 0);
      ASSERT_EQ(::chown(dir.path().c_str(), kTableOwner, kTableGroup), 0);
    }
    auto expectTheTables = [&](const struct stat& st) {
      EXPECT_EQ(octal(st.st_mode), octal(mode));
      if (root) {
        EXPECT_EQ(st.st_uid, kTableOwner);
        EXPECT_EQ(st.st_gid, kTableGroup);
      }
    };
    {
      SCOPED_TRACE("a write not committed yet");
      std::unique_ptr<testsupport::LikeExfat> stick;
      std::unique_ptr<os::UseFileSystem> use;
      if (GetParam()) {
        stick = std::make_unique<testsupport::LikeExfat>();
        use = std::make_unique<os::UseFileSystem>(*stick);
      }
      DBSERVER s(table, DBSERVER::Share::Exclusive);
      s.GOTO(2);
      s.FIELDPUT(2, Value("cambiado"));
      s.GOTO(3);
      s.FIELDPUT(2, Value("cambiado"));
      s.GOTO(1);
      ASSERT_TRUE(os::exists(journal)) << "no journal while the unit is open";
      expectTheTables(statOf(journal));
      s.rollbackUnit();
      s.CLOSE();
    }
    {
      SCOPED_TRACE("a creation over the table");
      int seen = 0;
      const std::string keepPrefix = dbf::Journal::keepFolderPrefix(journal);
      os::setWorkFolderMadeHookForTests([&](const std::string& folder) {
        if (os::fileName(folder.substr(0, folder.size() - 1)).rfind(keepPrefix, 0) != 0) return;
        ++seen;
        ASSERT_TRUE(os::exists(journal)) << "no journal while the unit keeps the old files";
        expectTheTables(statOf(journal));
      });
      runJob(kAddings[0], dir.path() + "/");
      os::setWorkFolderMadeHookForTests(nullptr);
      EXPECT_EQ(seen, 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, AddedTableFiles, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "OnAUsbStick" : "OnThisSystem");
                         });

}  // namespace
}  // namespace added_files
