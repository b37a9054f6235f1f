// A table's files keep the owner, group and permissions of the files they
// replace, and a file added to a table takes its .dbf's, but never a
// set-uid, set-gid or sticky bit: an administrator's pack or rebuild over
// a table whose owner had made it 4755 left root's run a set-uid file of
// the owner's with bytes the run wrote, and a memo, index or journal added
// to such a table was made set-uid as well.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/TableFiles.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
#include "support/TempDir.h"
#include "support/UmaskFor.h"

namespace table_files_never_set_id {
namespace {

constexpr uid_t kTableOwner = 65534;
constexpr gid_t kTableGroup = 4242;

std::vector<FieldDef> withMemo() { return {{"CODIGO", 'C', 8, 0}, {"TEXTO", 'M', 10, 0}}; }
std::vector<FieldDef> plain() { return {{"NUM", 'N', 6, 0}, {"NOMBRE", 'C', 20, 0}}; }

void fill(const std::string& path, const std::vector<FieldDef>& fields, const std::vector<OrderDef>& orders) {
  DBSERVER::DBCREATE(path, fields, orders);
  DBSERVER s(path, DBSERVER::Share::Exclusive);
  for (int i = 1; i <= 4; ++i) {
    s.APPEND();
    s.FIELDPUT(1, fields[0].type == 'N' ? Value(i) : Value("C" + std::to_string(i)));
    s.FIELDPUT(2, Value("nota " + std::to_string(i)));
  }
  s.CLOSE();
}

using testsupport::octal;

struct stat statOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

struct stat journalSeen {};

struct Job {
  const char* name;
  std::vector<std::string> made;  // the files of K that are new after it
  std::function<void(const std::string& folder)> run;
};

void reindex(const std::vector<std::string>& args) {
  std::ostringstream said;
  ASSERT_EQ(dbftool::runDbfTool(args, said, said), 0) << said.str();
}

// Over K.dbf, K.fpt and K.cdx, each in the mode under test.
const Job kReplacing[] = {
    {"a creation with orders over it", {"K.dbf", "K.fpt", "K.cdx"},
     [](const std::string& f) { DBSERVER::DBCREATE(f + "K.dbf", withMemo(), {{"CODIGO", "CODIGO", "", false}}); }},
    {"a copy of another table (the models)", {"K.dbf", "K.fpt", "K.cdx"},
     [](const std::string& f) { dbf::TableFiles::copyTable(f + "M.dbf", f + "K.dbf", "COPY"); }},
    {"a pack", {"K.dbf"},
     [](const std::string& f) {
       DBSERVER s(f + "K.dbf", DBSERVER::Share::Exclusive);
       s.GOTO(2);
       s.DELETE();
       s.PACK();
       s.CLOSE();
     }},
    {"a rebuild of its orders", {"K.cdx"}, [](const std::string& f) { reindex({"reindex", f + "K.dbf"}); }},
};

// Beside K.dbf alone, in the mode under test.
const Job kAdding[] = {
    {"a creation that adds a memo and an order", {"K.fpt", "K.cdx"},
     [](const std::string& f) { DBSERVER::DBCREATE(f + "K.dbf", withMemo(), {{"CODIGO", "CODIGO", "", false}}); }},
    {"CREATEORDER giving it its first order", {"K.cdx"},
     [](const std::string& f) {
       DBSERVER s(f + "K.dbf", DBSERVER::Share::Exclusive);
       ASSERT_TRUE(s.CREATEORDER("NUM", "", "NUM"));
       s.CLOSE();
     }},
    {"the journal of a write not committed yet", {"K.vrj"},
     [](const std::string& f) {
       DBSERVER s(f + "K.dbf", DBSERVER::Share::Exclusive);
       s.GOTO(2);
       s.FIELDPUT(2, Value("cambiado"));
       s.GOTO(1);
       // Seen while it is there.
       ASSERT_EQ(::stat((f + "K.vrj").c_str(), &journalSeen), 0) << "no journal while the unit is open";
       s.rollbackUnit();
       s.CLOSE();
     }},
};

const mode_t kSetIdModes[] = {04755, 02750, 01644, 06770};

class TableFilesNeverSetId : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSettings();
    root_ = ::geteuid() == 0;
  }
  void TearDown() override { resetSettings(); }
  void giveAway(const std::string& path, mode_t mode) const {
    if (root_) {
      ASSERT_EQ(::chown(path.c_str(), kTableOwner, kTableGroup), 0);
    }
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  }
  // The new file's mode is the old one's less its set-id and sticky bits,
  // and as root its owner and group are the table owner's.
  void expectLike(const std::string& path, mode_t mode) const {
    const struct stat st = statOf(path);
    EXPECT_EQ(octal(st.st_mode), octal(mode & 0777));
    if (root_) {
      EXPECT_EQ(st.st_uid, kTableOwner);
      EXPECT_EQ(st.st_gid, kTableGroup);
    }
  }
  bool root_ = false;
};

TEST_F(TableFilesNeverSetId, AReplacedFileKeepsItsModeButTheSetIdBits) {
  for (const Job& job : kReplacing) {
    for (const mode_t mode : kSetIdModes) {
      SCOPED_TRACE(std::string(job.name) + " over files " + octal(mode));
      testsupport::TempDir dir;
      fill(dir.file("K.dbf"), withMemo(), {{"CODIGO", "CODIGO", "", false}});
      fill(dir.file("M.dbf"), withMemo(), {{"TEXTO", "CODIGO", "", true}});
      for (const char* name : {"K.dbf", "K.fpt", "K.cdx"}) giveAway(dir.file(name), mode);
      const ino_t before = statOf(dir.file(job.made.front())).st_ino;
      job.run(dir.path() + "/");
      EXPECT_NE(statOf(dir.file(job.made.front())).st_ino, before) << "not replaced";
      for (const std::string& name : job.made) {
        SCOPED_TRACE(name);
        expectLike(dir.file(name), mode);
      }
    }
  }
}

TEST_F(TableFilesNeverSetId, AnAddedFileTakesTheTablesModeButTheSetIdBits) {
  for (const Job& job : kAdding) {
    for (const mode_t mode : kSetIdModes) {
      SCOPED_TRACE(std::string(job.name) + " beside a table " + octal(mode));
      testsupport::TempDir dir;
      fill(dir.file("K.dbf"), plain(), {});
      giveAway(dir.file("K.dbf"), mode);
      job.run(dir.path() + "/");
      for (const std::string& name : job.made) {
        SCOPED_TRACE(name);
        if (name == "K.vrj") {
          EXPECT_EQ(octal(journalSeen.st_mode), octal(mode & 0777));
          if (root_) {
            EXPECT_EQ(journalSeen.st_uid, kTableOwner);
            EXPECT_EQ(journalSeen.st_gid, kTableGroup);
          }
          continue;
        }
        expectLike(dir.file(name), mode);
      }
    }
  }
}

}  // namespace
}  // namespace table_files_never_set_id
