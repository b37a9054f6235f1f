// Every way a table's files are replaced (a creation over it, a copy onto
// it, COPY TO, COPY STRUCTURE, a pack, a rebuild of its orders) gives each
// new file the permissions of the one it replaces, and as root its owner
// and group: a company kept private became readable by everyone, and an
// administrator's run left the owner files he could no longer write
// ("No hay permiso para usar el fichero (CDX)"). On the files of a USB
// stick too, where a unit moves the old file away before the new one takes
// its name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/TableFiles.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Settings.h"
#include "support/LikeExfat.h"
#include "support/TempDir.h"

namespace {

constexpr uid_t kTableOwner = 65534;
constexpr gid_t kTableGroup = 4242;

std::vector<FieldDef> keptOldFields() { return {{"NUM", 'N', 6, 0}, {"NOTA", 'M', 10, 0}}; }
std::vector<FieldDef> keptNewFields() { return {{"CODIGO", 'C', 8, 0}, {"TEXTO", 'M', 10, 0}}; }

void fillKept(const std::string& path, const std::vector<FieldDef>& fields, const std::vector<OrderDef>& orders) {
  DBSERVER::DBCREATE(path, fields, orders);
  DBSERVER s(path, DBSERVER::Share::Exclusive);
  for (int i = 1; i <= 6; ++i) {
    s.APPEND();
    s.FIELDPUT(1, fields[0].type == 'N' ? Value(i) : Value("C" + std::to_string(i)));
    s.FIELDPUT(2, Value("nota " + std::to_string(i)));
  }
  s.CLOSE();
}

struct Replacer {
  const char* name;
  std::vector<std::string> replaced;  // the table's files that are new after it
  std::function<void(const std::string& table, const std::string& model)> run;
};

const Replacer kReplacers[] = {
    {"a creation without orders", {"T.dbf", "T.fpt"},
     [](const std::string& t, const std::string&) { DBSERVER::DBCREATE(t, keptNewFields()); }},
    {"a creation with orders", {"T.dbf", "T.fpt", "T.cdx"},
     [](const std::string& t, const std::string&) {
       DBSERVER::DBCREATE(t, keptNewFields(), {{"CODIGO", "CODIGO", "", false}});
     }},
    {"a copy of another table (the models)", {"T.dbf", "T.fpt", "T.cdx"},
     [](const std::string& t, const std::string& m) { dbf::TableFiles::copyTable(m, t, "COPY"); }},
    {"COPY TO", {"T.dbf", "T.fpt"},
     [](const std::string& t, const std::string& m) {
       DBSERVER s(m, DBSERVER::Share::Exclusive);
       s.COPYDB(t);
       s.CLOSE();
     }},
    {"COPY STRUCTURE", {"T.dbf", "T.fpt"},
     [](const std::string& t, const std::string& m) {
       DBSERVER s(m, DBSERVER::Share::Exclusive);
       s.COPYSTRUCTURE(t);
       s.CLOSE();
     }},
    {"a pack", {"T.dbf"},
     [](const std::string& t, const std::string&) {
       DBSERVER s(t, DBSERVER::Share::Exclusive);
       s.GOTO(2);
       s.DELETE();
       s.PACK();
       s.CLOSE();
     }},
    {"a rebuild of its orders (dbftool reindex)", {"T.cdx"},
     [](const std::string& t, const std::string&) {
       std::ostringstream said;
       ASSERT_EQ(dbftool::runDbfTool({"reindex", t}, said, said), 0) << said.str();
     }},
};

const std::map<std::string, mode_t> kKeptModes = {{"T.dbf", 0600}, {"T.fpt", 0640}, {"T.cdx", 0604}};

class ReplacedTableKeeps : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override { resetSettings(); }
};

TEST_P(ReplacedTableKeeps, EveryNewFileKeepsThePermissionsAndOwnerOfTheOldOne) {
  const bool root = ::geteuid() == 0;
  for (const Replacer& job : kReplacers) {
    SCOPED_TRACE(job.name);
    testsupport::TempDir dir;
    const std::string table = dir.file("T.dbf"), model = dir.file("M.dbf");
    fillKept(table, keptOldFields(), {{"NUM", "NUM", "", false}});
    fillKept(model, keptNewFields(), {{"CODIGO", "CODIGO", "", false}});
    std::map<std::string, ino_t> inodes;
    for (const auto& [name, mode] : kKeptModes) {
      const std::string file = dir.file(name);
      ASSERT_EQ(::chmod(file.c_str(), mode), 0);
      if (root) {
        ASSERT_EQ(::chown(file.c_str(), kTableOwner, kTableGroup), 0);
      }
      struct stat st {};
      ASSERT_EQ(::stat(file.c_str(), &st), 0);
      inodes[name] = st.st_ino;
    }
    {
      std::unique_ptr<testsupport::LikeExfat> stick;
      std::unique_ptr<os::UseFileSystem> use;
      if (GetParam()) {
        stick = std::make_unique<testsupport::LikeExfat>();
        use = std::make_unique<os::UseFileSystem>(*stick);
      }
      job.run(table, model);
    }
    for (const std::string& name : job.replaced) {
      SCOPED_TRACE(name);
      struct stat st {};
      ASSERT_EQ(::stat(dir.file(name).c_str(), &st), 0);
      EXPECT_NE(st.st_ino, inodes[name]) << "not replaced";
      EXPECT_EQ(st.st_mode & 07777, kKeptModes.at(name));
      if (root) {
        EXPECT_EQ(st.st_uid, kTableOwner);
        EXPECT_EQ(st.st_gid, kTableGroup);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ReplacedTableKeeps, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "OnAUsbStick" : "OnThisSystem");
                         });

}  // namespace
