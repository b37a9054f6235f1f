// Replacing a table's files (a creation over it, with or without orders, a
// copy of another table or of its records onto it, a pack, an emptying) is one unit: killed at any step,
// the next open finds the old table as of its last commit (a unit a kill
// cut short before rolled back first) or the new one whole, its orders
// sound, and nothing else beside it. Tried on the operating system's files
// and on those of a USB stick (no hard links, no unnamed files, hidden
// names for files removed while open). What a kill left beside the table,
// a reader of it or the next replacement removes. A copy onto a table another program
// has open, in any mode, is refused with every file as it was.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Commands.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/Journal.h"
#include "platform/dbf/TableFiles.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "support/KilledAt.h"
#include "support/LikeExfat.h"
#include "support/OtherProgram.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::KilledAt;

std::vector<FieldDef> oldFields() { return {{"NUM", 'N', 6, 0}, {"NOMBRE", 'C', 20, 0}, {"NOTA", 'M', 10, 0}}; }
std::vector<OrderDef> oldOrders() { return {{"NUM", "NUM", "", false}, {"NOMBRE", "NOMBRE", "", false}}; }
std::vector<FieldDef> newFields() { return {{"CODIGO", 'C', 8, 0}, {"TEXTO", 'M', 10, 0}}; }
std::vector<OrderDef> newOrders() { return {{"CODIGO", "CODIGO", "", false}}; }

void append(DBSERVER& s, int from, int to) {
  for (int i = from; i <= to; ++i) {
    s.APPEND();
    s.FIELDPUT("NUM", Value(i));
    s.FIELDPUT("NOMBRE", Value("nombre " + std::to_string(i)));
    s.FIELDPUT("NOTA", Value("nota " + std::to_string(i)));
  }
}

// The old table: 60 records with memos and two orders, committed; with
// `cut`, 30 more appended in a unit that a kill cut short before its end.
void makeOld(const std::string& path, bool cut) {
  DBSERVER::DBCREATE(path, oldFields(), oldOrders());
  {
    DBSERVER s(path, DBSERVER::Share::Exclusive);
    append(s, 1, 60);
    s.CLOSE();
  }
  if (!cut) return;
  KilledAt atTheJournalsEnd(KilledAt::Step::Remove, 1, ".vrj");
  ASSERT_TRUE(testsupport::killedIn(atTheJournalsEnd, [&] {
    DBSERVER s(path, DBSERVER::Share::Exclusive);
    append(s, 61, 90);
    s.COMMIT();
  }));
  ASSERT_TRUE(os::exists(dbf::Journal::pathFor(path))) << "no unit was left cut short";
}

// A table to copy: the new fields, one order, five records.
void makeModel(const std::string& path) {
  DBSERVER::DBCREATE(path, newFields(), newOrders());
  DBSERVER s(path, DBSERVER::Share::Exclusive);
  for (int i = 1; i <= 5; ++i) {
    s.APPEND();
    s.FIELDPUT("CODIGO", Value("C" + std::to_string(i)));
    s.FIELDPUT("TEXTO", Value("texto " + std::to_string(i)));
  }
  s.CLOSE();
}

// What the next open for writing finds: the fields, the records, the
// orders, whether the table tool finds its orders sound, and what else is
// left in the folder once that open has swept it.
struct Found {
  std::vector<std::string> fields;
  long records = 0;
  int orders = 0;
  std::string fault;

  bool is(const std::vector<FieldDef>& f, long r, std::size_t o) const {
    std::vector<std::string> names;
    for (const FieldDef& d : f) names.push_back(d.name);
    return fault.empty() && fields == names && records == r && orders == static_cast<int>(o);
  }
};

// What is in the folder besides the table's own files.
std::string leftBeside(const std::string& folder) {
  std::string left;
  for (const os::DirEntry& e : os::listDir(folder))
    if (e.name != "T.dbf" && e.name != "T.fpt" && e.name != "T.cdx") left += " " + e.name;
  return left;
}

Found find(const std::string& folder) {
  Found out;
  const std::string path = os::join(folder, "T.dbf");
  try {
    DBSERVER s(path, DBSERVER::Share::Exclusive);
    for (int i = 1; i <= s.FCOUNT(); ++i) out.fields.push_back(s.table().fieldDef(i).name);
    out.records = s.RECCOUNT();
    out.orders = s.orderCount();
    s.CLOSE();
  } catch (const Error& e) {
    out.fault = "no se abre: " + e.DESCRIPTION;
    return out;
  }
  std::ostringstream said;
  if (dbftool::runDbfTool({"check", path}, said, said) != 0) out.fault = "check: " + said.str();
  if (const std::string left = leftBeside(folder); !left.empty()) out.fault += " queda" + left;
  return out;
}

struct Job {
  const char* name;
  bool cut;  // over a table whose last unit a kill cut short
  std::function<void(const std::string& table, const std::string& model)> run;
  std::function<bool(const Found&)> isNew;
};

const Job kJobs[] = {
    {"a creation with orders", false,
     [](const std::string& t, const std::string&) { DBSERVER::DBCREATE(t, newFields(), newOrders()); },
     [](const Found& f) { return f.is(newFields(), 0, 1); }},
    {"a creation without orders over an indexed table", false,
     [](const std::string& t, const std::string&) { DBSERVER::DBCREATE(t, newFields()); },
     [](const Found& f) { return f.is(newFields(), 0, 0); }},
    {"a creation over a unit cut short", true,
     [](const std::string& t, const std::string&) { DBSERVER::DBCREATE(t, newFields(), newOrders()); },
     [](const Found& f) { return f.is(newFields(), 0, 1); }},
    {"a copy of another table", false,
     [](const std::string& t, const std::string& m) { dbf::TableFiles::copyTable(m, t, "COPY"); },
     [](const Found& f) { return f.is(newFields(), 5, 1); }},
    {"a copy of another table's records (COPY TO)", false,
     [](const std::string& t, const std::string& m) {
       DBSERVER s(m, DBSERVER::Share::Exclusive);
       s.COPYDB(t);
       s.CLOSE();
     },
     [](const Found& f) { return f.is(newFields(), 5, 0); }},
    {"a pack", false,
     [](const std::string& t, const std::string&) {
       DBSERVER s(t, DBSERVER::Share::Exclusive);
       for (int r = 1; r <= 10; ++r) {
         s.GOTO(r);
         s.DELETE();
       }
       s.PACK();
       s.CLOSE();
     },
     [](const Found& f) { return f.is(oldFields(), 50, 2); }},
    {"an emptying (ZAP)", false,
     [](const std::string& t, const std::string&) {
       DBSERVER s(t, DBSERVER::Share::Exclusive);
       s.ZAP();
       s.CLOSE();
     },
     [](const Found& f) { return f.is(oldFields(), 0, 2); }},
};

// The steps that reach the table's folder: not those that build the new
// table in a work folder of its own, where a kill only leaves what the
// next open sweeps (the table tool's tests kill there too), but those of
// the unit, its journal and the files it keeps included.
bool touchesTheTable(const std::string& reached) {
  // A job reaches its work folders through the descriptor it holds.
  const std::string path = os::shownPath(reached);
  const std::string work = std::string("/") + os::kWorkFolderPrefix + ".";
  const std::size_t at = path.find(work);
  return at == std::string::npos || !std::isdigit(static_cast<unsigned char>(path[at + work.size()]));
}

class TableReplace : public ::testing::Test {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override { resetSettings(); }
};

// Each job killed at each of its steps that reach the table's folder, on
// the files of a USB stick or the operating system's as they are.
class TableReplaceKilled : public ::testing::TestWithParam<std::tuple<int, bool>> {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override { resetSettings(); }
};

TEST_P(TableReplaceKilled, AtAnyStepTheNextOpenFindsTheOldTableOrTheNewWhole) {
  const Job& job = kJobs[std::get<0>(GetParam())];
  const bool exfat = std::get<1>(GetParam());
  SCOPED_TRACE(job.name);
  testsupport::TempDir templ, model;
  makeOld(templ.file("T.dbf"), job.cut);
  makeModel(model.file("M.dbf"));
  int olds = 0, news = 0;
  for (int nth = 1;; ++nth) {
    ASSERT_LT(nth, 2000) << "the job never ends";
    testsupport::TempDir dir;
    for (const auto& e : fs::directory_iterator(templ.path()))
      fs::copy(e.path(), fs::path(dir.path()) / e.path().filename(), fs::copy_options::recursive);
    KilledAt at(KilledAt::Step::Any, nth, touchesTheTable);
    std::unique_ptr<testsupport::LikeExfat> stick;
    if (exfat) stick = std::make_unique<testsupport::LikeExfat>(at);
    os::FileSystem& files = exfat ? static_cast<os::FileSystem&>(*stick) : at;
    const bool killed = testsupport::killedIn(files, [&] { job.run(dir.file("T.dbf"), model.file("M.dbf")); });
    stick.reset();
    if (killed) {
      // Neither a reader nor the next replacement leaves what the kill left
      // for a write to clear.
      testsupport::TempDir again;
      for (const auto& e : fs::directory_iterator(dir.path()))
        fs::copy(e.path(), fs::path(again.path()) / e.path().filename(), fs::copy_options::recursive);
      try {
        DBSERVER reader(dir.file("T.dbf"), DBSERVER::Share::Shared, true);
        reader.CLOSE();
        EXPECT_EQ(leftBeside(dir.path()), "") << "read after a kill at step " << nth;
      } catch (const Error& e) {
        ADD_FAILURE() << "killed at step " << nth << ", not read: " << e.DESCRIPTION;
      }
      try {
        job.run(again.file("T.dbf"), model.file("M.dbf"));
        EXPECT_EQ(leftBeside(again.path()), "") << "run again after a kill at step " << nth;
      } catch (const Error& e) {
        ADD_FAILURE() << "killed at step " << nth << ", not run again: " << e.fullText() << " OS " << e.OSCODE;
      }
    }
    const Found f = find(dir.path());
    if (f.is(oldFields(), 60, 2)) {
      ++olds;
    } else if (job.isNew(f)) {
      ++news;
    } else {
      ADD_FAILURE() << "killed at step " << nth << ": " << f.records << " records, " << f.orders << " orders"
                    << (f.fields.empty() ? "" : ", first field " + f.fields[0]) << " " << f.fault;
    }
    if (!killed) {
      EXPECT_TRUE(job.isNew(f)) << "the job ran to its end";
      break;
    }
  }
  EXPECT_GT(olds, 0);
  EXPECT_GT(news, 0);
}

// One case a job and a kind of files, so that the shares of the test
// program stay even.
INSTANTIATE_TEST_SUITE_P(EachJob, TableReplaceKilled,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kJobs))),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                           return std::string(std::get<1>(info.param) ? "OnAUsbStick" : "OnThisSystem") + "_" +
                                  std::to_string(std::get<0>(info.param));
                         });

using testsupport::Hold;

TEST_F(TableReplace, ACopyOntoATableAnotherProgramHasOpenInAnyModeChangesNothing) {
  testsupport::TempDir dir, model;
  makeOld(dir.file("T.dbf"), false);
  makeModel(model.file("M.dbf"));
  const auto before = testsupport::snapshot(dir);
  for (const char* file : {"T.dbf", "T.fpt", "T.cdx"}) {
    for (const Hold how : {Hold::FlockEx, Hold::FlockSh, Hold::FcntlWrite, Hold::FcntlRead, Hold::RecordWrite,
                           Hold::RecordRead}) {
      SCOPED_TRACE(std::string(file) + " held " + std::to_string(static_cast<int>(how)));
      auto other = testsupport::holder(dir.file(file), how);
      ASSERT_EQ(other->ask('o'), 0);
      try {
        dbf::TableFiles::copyTable(model.file("M.dbf"), dir.file("T.dbf"), "COPY");
        ADD_FAILURE() << "copied over a table in use";
      } catch (const Error& e) {
        EXPECT_EQ(e.OSCODE, 32);
        EXPECT_EQ(os::fileName(e.FILENAME), file);
      }
      EXPECT_EQ(testsupport::snapshot(dir), before);
    }
  }
  dbf::TableFiles::copyTable(model.file("M.dbf"), dir.file("T.dbf"), "COPY");
  EXPECT_TRUE(find(dir.path()).is(newFields(), 5, 1)) << find(dir.path()).fault;
}

// A table without memos or orders copied over one that has them: the old
// index goes (it would not fit), the old memo file stays, unused.
TEST_F(TableReplace, ACopyWithoutAnIndexTakesTheOldOneAway) {
  testsupport::TempDir dir, model;
  makeOld(dir.file("T.dbf"), false);
  DBSERVER::DBCREATE(model.file("M.dbf"), std::vector<FieldDef>{{"CODIGO", 'C', 8, 0}});
  dbf::TableFiles::copyTable(model.file("M.dbf"), dir.file("T.dbf"), "COPY");
  EXPECT_FALSE(os::exists(dir.file("T.cdx")));
  DBSERVER s(dir.file("T.dbf"), DBSERVER::Share::Exclusive);
  EXPECT_EQ(s.FCOUNT(), 1);
  EXPECT_EQ(s.orderCount(), 0);
}

}  // namespace
