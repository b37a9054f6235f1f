// Root replaces a table's files (a creation over it, a copy onto it, a
// pack, a rebuild of its orders) in a folder that another account owns,
// and that account swaps each work folder made there (the job's, and the
// one where its unit keeps the old files) the moment it is made: for a
// link to a folder of root's, which the removal of the work folder
// emptied, or for a folder of its own whose entries link to root's files.
// Whatever the job then does, ending well or refusing, root's files stay
// as they were, no link takes a name of the table's, and the table opens
// and reads back: the new one when the job ended well, the old one whole
// otherwise. The same for an order's sort spilled to a temporary folder
// that account owns.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/KeySorter.h"
#include "platform/dbf/TableFiles.h"
#include "platform/os/File.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "support/OtherAccount.h"
#include "support/TempDir.h"

// Named: the unity build joins this file with the others of the folder.
namespace swappedworkfolder {

using testsupport::OtherAccount;
using testsupport::Swap;

const std::vector<std::string> kTableNames = {"T.dbf", "T.fpt", "T.cdx", "T.vrj"};

std::vector<FieldDef> oldFields() { return {{"CODIGO", 'C', 8, 0}, {"NOTA", 'M', 10, 0}}; }
std::vector<FieldDef> newFields() { return {{"NUM", 'N', 6, 0}, {"TEXTO", 'M', 10, 0}}; }

// A table with memo and index: `rows` records, CODIGO "C1"... or NUM 1...
void fillTable(const std::string& path, bool old, int rows) {
  DBSERVER::DBCREATE(path, old ? oldFields() : newFields(),
                     {old ? OrderDef{"CODIGO", "CODIGO", "", false} : OrderDef{"NUM", "NUM", "", false}});
  DBSERVER s(path, DBSERVER::Share::Exclusive);
  for (int i = 1; i <= rows; ++i) {
    s.APPEND();
    s.FIELDPUT(1, old ? Value("C" + std::to_string(i)) : Value(i));
    s.FIELDPUT(2, Value("nota " + std::to_string(i)));
  }
  s.CLOSE();
}

// What `dbftool check` says of a table that is not sound; empty when it is.
std::string unsound(const std::string& path) {
  std::ostringstream out, err;
  const int r = dbftool::runDbfTool({"check", path}, out, err);
  return r == 0 ? std::string() : out.str() + err.str();
}

// A field's value as text: the numbers here are whole.
std::string asText(const Value& v) {
  return v.isNumber() ? std::to_string(std::lround(v.toNumber())) : AllTrim(v.toText());
}

// The table's first field's name and its records' first and second
// fields, as "NAME: a/x b/y ...".
std::string readBack(const std::string& path) {
  DBSERVER s(path, DBSERVER::Share::Shared, true);
  std::string out = s.table().fieldDef(1).name + ":";
  s.SETORDER(0);
  for (s.GOTOP(); !s.EOF_(); s.SKIP(1))
    out += " " + asText(s.FIELDGET(1)) + "/" + asText(s.FIELDGET(2));
  s.CLOSE();
  return out;
}

std::string rowsOf(const std::string& name, bool old, const std::vector<int>& numbers) {
  std::string out = name + ":";
  for (int i : numbers) out += " " + std::string(old ? "C" : "") + std::to_string(i) + "/nota " + std::to_string(i);
  return out;
}

struct Job {
  const char* name;
  // The names it writes in its work folder; root's file of the first one
  // stands in the folder a link leads to, so a job that writes others
  // before it goes on that far.
  std::vector<std::string> writes;
  std::function<void(const std::string& table, const std::string& model)> run;
  std::string after;  // what the table reads back when the job ended well
};

const Job kJobs[] = {
    {"ACreationOverATableWithMemoAndIndex", {"T.cdx", "T.dbf", "T.fpt", "T.cdx.tmp"},
     [](const std::string& t, const std::string&) {
       DBSERVER::DBCREATE(t, newFields(), {{"NUM", "NUM", "", false}});
     },
     "NUM:"},
    {"ACopyOfAnotherTableOntoIt", {"T.cdx", "T.dbf", "T.fpt"},
     [](const std::string& t, const std::string& m) { dbf::TableFiles::copyTable(m, t, "COPY"); },
     rowsOf("NUM", false, {1, 2, 3, 4})},
    {"COPY_TO", {"T.fpt", "T.dbf"},
     [](const std::string& t, const std::string& m) {
       DBSERVER s(m, DBSERVER::Share::Exclusive);
       s.COPYDB(t);
       s.CLOSE();
     },
     rowsOf("NUM", false, {1, 2, 3, 4})},
    {"APack", {"T.dbf.tmp"},
     [](const std::string& t, const std::string&) {
       DBSERVER s(t, DBSERVER::Share::Exclusive);
       s.GOTO(2);
       s.DELETE();
       s.PACK();
       s.CLOSE();
     },
     rowsOf("CODIGO", true, {1, 3, 4, 5, 6})},
    {"ARebuildOfItsOrders", {"T.cdx.tmp"},
     [](const std::string& t, const std::string&) {
       std::ostringstream said;
       if (dbftool::runDbfTool({"reindex", t}, said, said) != 0)
         throw Error(EG_WRITE, "dbftool", said.str(), t);
     },
     rowsOf("CODIGO", true, {1, 2, 3, 4, 5, 6})},
};

class SwappedWorkFolder : public ::testing::TestWithParam<std::tuple<int, Swap>> {
 protected:
  void SetUp() override {
    if (const std::string cause = testsupport::otherAccountSkipCause(); !cause.empty()) GTEST_SKIP() << cause;
    resetSettings();
  }
  void TearDown() override { resetSettings(); }
  testsupport::TempDir dir;
};

TEST_P(SwappedWorkFolder, LeavesRootsFilesAsTheyWereAndTheTableWhole) {
  const Job& job = kJobs[std::get<0>(GetParam())];
  const Swap how = std::get<1>(GetParam());
  std::vector<std::string> names = job.writes;
  // What any of them might write there as well: a journal, the memo's other spelling.
  for (const char* more : {"T.vrj", "T.FPT", "T.dbf", "T.fpt", "T.cdx", "T.dbf.tmp", "T.cdx.tmp"})
    if (std::find(names.begin(), names.end(), more) == names.end()) names.push_back(more);
  OtherAccount account(dir.path(), names);
  const std::string table = account.file("T.dbf"), model = dir.file("M.dbf");
  fillTable(table, true, 6);
  fillTable(model, false, 4);
  for (const char* name : {"T.dbf", "T.fpt", "T.cdx"}) OtherAccount::giveAway(account.file(name), 0666);
  account.swapWorkFolders(how);
  bool ended = false;
  std::string refusal;
  try {
    job.run(table, model);
    ended = true;
  } catch (const Error& e) {
    refusal = e.DESCRIPTION + " (" + e.FILENAME + ")";
  }
  account.stopSwapping();
  EXPECT_GT(account.swaps(), 0) << "the job made no work folder there";
  EXPECT_EQ(account.harm(), std::vector<std::string>{}) << refusal;
  EXPECT_EQ(account.linksAmong(kTableNames), std::vector<std::string>{});
  // The old table whole, when the job did not end well.
  const std::string expected = ended ? job.after : rowsOf("CODIGO", true, {1, 2, 3, 4, 5, 6});
  try {
    EXPECT_EQ(unsound(table), "") << refusal;
    EXPECT_EQ(readBack(table), expected) << refusal;
  } catch (const Error& e) {
    ADD_FAILURE() << "the table does not open: " << e.DESCRIPTION << " (" << e.FILENAME << ")" << refusal;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, SwappedWorkFolder,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kJobs))),
                       ::testing::Values(Swap::LinkToRootsFolder, Swap::FolderOfLinks)),
    [](const ::testing::TestParamInfo<std::tuple<int, Swap>>& info) {
      return std::string(kJobs[std::get<0>(info.param)].name) + "_" + testsupport::swapName(std::get<1>(info.param));
    });

// An order's keys sorted in runs in the temporary folder (TMPDIR named
// into the account's folder), where no unnamed file can be made: the
// runs' work folder swapped as above changes nothing of root's, and the
// keys come out sorted or the sort refuses.
class SwappedSortFolder : public ::testing::TestWithParam<Swap> {
 protected:
  SwappedSortFolder() {
    if (const char* was = ::getenv("TMPDIR")) tmpdir_ = was;
  }
  void SetUp() override {
    if (const std::string cause = testsupport::otherAccountSkipCause(); !cause.empty()) GTEST_SKIP() << cause;
  }
  void TearDown() override {
    os::setUnnamedFilesForTests(true);
    if (tmpdir_) ::setenv("TMPDIR", tmpdir_->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }
  testsupport::TempDir dir;
  std::optional<std::string> tmpdir_;
};

TEST_P(SwappedSortFolder, LeavesRootsFilesAsTheyWere) {
  OtherAccount account(dir.path(), {});
  ::setenv("TMPDIR", account.folder().c_str(), 1);
  os::setUnnamedFilesForTests(false);
  account.swapWorkFolders(GetParam());
  std::vector<std::string> out;
  std::string refusal;
  try {
    dbf::KeySorter sorter(4, 0);  // the smallest chunk: runs from the 64th key on
    for (std::uint32_t i = 0; i < 300; ++i) {
      const std::string key = std::to_string(1000 + (i * 37) % 300);
      sorter.add(key, i + 1);
    }
    const unsigned char* key = nullptr;
    std::uint32_t recno = 0;
    while (sorter.next(key, recno)) out.emplace_back(reinterpret_cast<const char*>(key), 4);
  } catch (const Error& e) {
    refusal = e.DESCRIPTION + " (" + e.FILENAME + ")";
  }
  account.stopSwapping();
  EXPECT_GT(account.swaps(), 0) << "the sort made no work folder there";
  EXPECT_EQ(account.harm(), std::vector<std::string>{}) << refusal;
  if (refusal.empty()) {
    ASSERT_EQ(out.size(), 300u);
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], std::to_string(1000 + i));
  }
}

INSTANTIATE_TEST_SUITE_P(Sort, SwappedSortFolder, ::testing::Values(Swap::LinkToRootsFolder, Swap::FolderOfLinks),
                         [](const ::testing::TestParamInfo<Swap>& info) {
                           return std::string(testsupport::swapName(info.param));
                         });

}  // namespace swappedworkfolder
