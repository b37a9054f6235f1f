// A unit that another account's job left, killed half way, over a table
// that is not that account's: what the unit kept for the table (its
// journal, its work folder, the old files and the marker in it) must let
// the table's owner in, so that the owner's next open, even to read,
// finishes the unit alone and leaves nothing behind. Root's creation over
// nobody's table used to leave K.vrj root's and 0644 and the old files in
// root's 0700 folder: nobody's next open was refused with "la carpeta es de
// solo lectura", in a folder that was nobody's and writable, until root
// opened the table again. Where what was kept truly cannot be read, the
// refusal says which file it is and whose.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/dbf/DbServer.h"
#include "platform/dbf/Journal.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
#include "support/AsAccount.h"
#include "support/KilledAt.h"
#include "support/TempDir.h"

namespace other_account {
namespace {

using testsupport::Account;
using testsupport::asAccount;
using testsupport::KilledAt;

constexpr uid_t kOwner = 65534, kColleague = 4244;
constexpr gid_t kTeamGroup = 4242;

std::vector<FieldDef> oldFields() { return {{"NUM", 'N', 6, 0}, {"NOTA", 'M', 10, 0}}; }
std::vector<FieldDef> newFields() { return {{"CODIGO", 'C', 8, 0}, {"TEXTO", 'M', 10, 0}}; }
constexpr long kOldRecords = 6;

// Who runs the job over whose table, and how the owner's files are set.
struct Accounts {
  const char* name;
  Account runner;  // uid 0: the test's own root
  Account owner;
  gid_t group;  // of the folder and the table
  mode_t folderMode, tableMode;
};

const Accounts kRootOverNobody{"root over nobody's table", {0, 0, {}, 022}, {kOwner, kOwner, {}, 027}, kOwner,
                               0755, 0640};
const Accounts kColleagueOverOwner{"a colleague over the owner's table in the group's folder",
                                   {kColleague, kColleague, {kTeamGroup}, 002},
                                   {kOwner, kOwner, {kTeamGroup}, 002},
                                   kTeamGroup,
                                   02775,
                                   0664};

// The owner's table: K.dbf with memos and an index. For a copy onto it,
// M.dbf beside it (root's, readable by all), with memos and records.
void makeOwnersTable(const testsupport::TempDir& dir, const Accounts& a, bool withModel = false) {
  const std::string path = dir.file("K.dbf");
  DBSERVER::DBCREATE(path, oldFields(), {{"NUM", "NUM", "", false}});
  {
    DBSERVER s(path, DBSERVER::Share::Exclusive);
    for (int i = 1; i <= kOldRecords; ++i) {
      s.APPEND();
      s.FIELDPUT(1, Value(i));
      s.FIELDPUT(2, Value("nota " + std::to_string(i)));
    }
    s.CLOSE();
  }
  for (const char* name : {"K.dbf", "K.fpt", "K.cdx"}) {
    ASSERT_EQ(::chown(dir.file(name).c_str(), a.owner.uid, a.group), 0);
    ASSERT_EQ(::chmod(dir.file(name).c_str(), a.tableMode), 0);
  }
  if (withModel) {
    const std::string model = dir.file("M.dbf");
    DBSERVER::DBCREATE(model, newFields(), {{"CODIGO", "CODIGO", "", false}});
    DBSERVER s(model, DBSERVER::Share::Exclusive);
    for (int i = 1; i <= 3; ++i) {
      s.APPEND();
      s.FIELDPUT(1, Value("C" + std::to_string(i)));
      s.FIELDPUT(2, Value("texto " + std::to_string(i)));
    }
    s.CLOSE();
  }
  ASSERT_EQ(::chown(dir.path().c_str(), a.owner.uid, a.group), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), a.folderMode), 0);
}

// A job that replaces the table's files, run in its folder, and the table
// it leaves when it ends: its first field and its records.
struct Job {
  const char* name;
  KilledAt::Step step;  // the kind of step it is killed at, each one in turn
  bool model;           // it reads M.dbf
  std::string newFirst;
  long newRecords;
  std::function<void()> run;
};

const Job kJobs[] = {
    {"CreationKilledAtRenameOrLink", KilledAt::Step::Rename, false, "CODIGO", 0,
     [] { DBSERVER::DBCREATE("./K.dbf", newFields(), {{"CODIGO", "CODIGO", "", false}}); }},
    {"CreationKilledAtRemoval", KilledAt::Step::Remove, false, "CODIGO", 0,
     [] { DBSERVER::DBCREATE("./K.dbf", newFields(), {{"CODIGO", "CODIGO", "", false}}); }},
    {"CreationKilledAtOpen", KilledAt::Step::Open, false, "CODIGO", 0,
     [] { DBSERVER::DBCREATE("./K.dbf", newFields(), {{"CODIGO", "CODIGO", "", false}}); }},
    {"CopyToKilledAtRenameOrLink", KilledAt::Step::Rename, true, "CODIGO", 3,
     [] {
       DBSERVER m("./M.dbf", DBSERVER::Share::Shared, true);
       m.COPYDB("./K.dbf");
       m.CLOSE();
     }},
    {"PackKilledAtRenameOrLink", KilledAt::Step::Rename, false, "NUM", kOldRecords - 1,
     [] {
       DBSERVER s("./K.dbf", DBSERVER::Share::Exclusive);
       s.GOTO(2);
       s.DELETE();
       s.PACK();
       s.CLOSE();
     }},
};

// The job, run by `a.runner` and killed at its nth step of its kind: true
// when it was killed, false when it ran to its end.
bool killedJob(const testsupport::TempDir& dir, const Accounts& a, const Job& job, int nth) {
  KilledAt fs(job.step, nth);
  return testsupport::killedIn(fs, [&] {
    if (::chdir(dir.path().c_str()) != 0) ::_exit(3);
    if (a.runner.uid != 0) {
      if (::setgroups(a.runner.groups.size(), a.runner.groups.data()) != 0 || ::setgid(a.runner.gid) != 0 ||
          ::setuid(a.runner.uid) != 0)
        ::_exit(3);
      ::umask(a.runner.umask);
    }
    job.run();
  });
}

// The first field and the record count in K.dbf's header.
std::pair<std::string, long> headerOf(const testsupport::TempDir& dir) {
  const std::string head = dir.read("K.dbf");
  if (head.size() < 43) return {"", -1};
  long count = 0;
  for (int at = 7; at >= 4; --at) count = count * 256 + static_cast<unsigned char>(head[at]);
  const std::string name = head.substr(32, 11);
  return {name.substr(0, name.find('\0')), count};
}

// What the owner reads, every record and memo: "vieja" (as of its last
// commit), "nueva" (whole), or what is wrong.
std::string readAsOwner(const testsupport::TempDir& dir, const Account& owner, const Job& job) {
  const testsupport::AccountOutcome r = asAccount(owner, dir.path(), [&] {
    DBSERVER s("./K.dbf", DBSERVER::Share::Shared, true);
    for (long i = 1; i <= s.RECCOUNT(); ++i) {
      s.GOTO(i);
      if (s.FIELDGET(2).asText().empty()) throw Error("un memo vacío en el registro " + std::to_string(i));
    }
    s.CLOSE();
  });
  if (!r.done) return "el dueño no puede leer la tabla: " + r.text;
  // Read from the header now that the unit is finished: no open of root's
  // here, which would finish what the owner could not.
  const auto [first, records] = headerOf(dir);
  if (first == "NUM" && records == kOldRecords) return "vieja";
  if (first == job.newFirst && records == job.newRecords) return "nueva";
  return "ni la tabla vieja ni la nueva: " + first + ", " + std::to_string(records) + " registros";
}

// The owner's write: a record with a memo, committed.
void appendAsOwner() {
  DBSERVER s("./K.dbf", DBSERVER::Share::Exclusive);
  s.APPEND();
  s.FIELDPUT(1, s.FIELDNAME(1) == "NUM" ? Value(99) : Value("D99"));
  s.FIELDPUT(2, Value("memo del dueño"));
  if (!s.COMMIT()) throw Error("no se ha podido grabar");
  s.CLOSE();
}

// The killed job's own work folder, where it wrote the new files: closed
// to every other account, it waits for a run of that account's (the kill
// tests of a single account prove that one removes it). What a unit keeps
// for the table is never private.
bool privateWorkFolder(const testsupport::TempDir& dir, const std::string& name, uid_t runner) {
  static const std::regex own("\\.trasvase-obra\\.[1-9][0-9]*\\.[0-9a-z]{8}");
  struct stat st {};
  return std::regex_match(name, own) && ::lstat(dir.file(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == runner && (st.st_mode & 077) == 0;
}

// What the owner finds after the kill, as its next run uses the table: ""
// when all is well, else what is wrong.
std::string afterTheKill(const testsupport::TempDir& dir, const Accounts& a, const Job& job) {
  const std::string state = readAsOwner(dir, a.owner, job);
  if (state != "vieja" && state != "nueva") return state;
  const testsupport::AccountOutcome wrote = asAccount(a.owner, dir.path(), appendAsOwner);
  if (!wrote.done) return "el dueño no puede escribir la tabla: " + wrote.text;
  std::string wrong;
  for (const os::DirEntry& e : os::listDir(dir.path())) {
    if (e.name.rfind("M.", 0) == 0 && job.model) continue;
    if (e.name != "K.dbf" && e.name != "K.fpt" && e.name != "K.cdx") {
      if (!privateWorkFolder(dir, e.name, a.runner.uid)) wrong += " queda " + e.name + ";";
      continue;
    }
    struct stat st {};
    if (::lstat(dir.file(e.name).c_str(), &st) != 0) continue;
    // Root gives the owner back its files; a colleague can only leave them
    // in the table's group, for the group to write.
    if (a.runner.uid == 0 ? st.st_uid != a.owner.uid || st.st_gid != a.group
                          : st.st_gid != a.group || !(st.st_mode & 020))
      wrong += " " + e.name + " es de " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + ";";
  }
  return wrong.empty() ? "" : "(" + state + ")" + wrong;
}

void PrintTo(const Accounts& a, std::ostream* os) { *os << a.name; }
void PrintTo(const Job& j, std::ostream* os) { *os << j.name; }

class UnitOfAnotherAccount : public ::testing::TestWithParam<std::tuple<Accounts, Job>> {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "another account is made by dropping root";
    resetSettings();
  }
  void TearDown() override { resetSettings(); }
};

// Killed at every step of a kind that names, removes or makes a file: the
// owner reads the old table or the new one whole, writes it, and then
// nothing of the unit is left and every file of the table is still the
// owner's (root's job) or of its group and writable by it (a colleague's).
TEST_P(UnitOfAnotherAccount, TheOwnersNextOpenFinishesItAlone) {
  const auto& [a, job] = GetParam();
  std::string wrongs;
  int kills = 0;
  for (int nth = 1; nth < 500; ++nth) {
    testsupport::TempDir dir;
    makeOwnersTable(dir, a, job.model);
    if (HasFatalFailure()) return;
    if (!killedJob(dir, a, job, nth)) break;
    ++kills;
    const std::string wrong = afterTheKill(dir, a, job);
    if (!wrong.empty()) wrongs += "\nmuerto en el paso n.º " + std::to_string(nth) + ": " + wrong;
  }
  EXPECT_GT(kills, 0) << "the job was never killed";
  EXPECT_TRUE(wrongs.empty()) << wrongs;
}

INSTANTIATE_TEST_SUITE_P(Jobs, UnitOfAnotherAccount,
                         ::testing::Combine(::testing::Values(kRootOverNobody, kColleagueOverOwner),
                                            ::testing::ValuesIn(kJobs)),
                         [](const ::testing::TestParamInfo<std::tuple<Accounts, Job>>& info) {
                           return std::string(std::get<0>(info.param).runner.uid == 0 ? "RootOverNobody_"
                                                                                       : "ColleagueOfTheGroup_") +
                                  std::get<1>(info.param).name;
                         });

// The work folder where a unit keeps the old files, once made: none but
// the unit's own has been named yet.
std::string keepFolderIn(const testsupport::TempDir& dir) {
  const std::string prefix = dbf::Journal::keepFolderPrefix(dir.file("K.vrj")) + ".";
  for (const os::DirEntry& e : os::listDir(dir.path()))
    if (e.isDirectory && e.name.rfind(prefix, 0) == 0) return e.name;
  return {};
}

// An old file kept in it that has left the table's name: a rollback needs it.
bool holdsAKeptFile(const testsupport::TempDir& dir, const std::string& folder) {
  for (const os::DirEntry& e : os::listDir(dir.file(folder))) {
    struct stat st {};
    if (os::extension(e.name) == ".vrk" && ::lstat(os::join(dir.file(folder), e.name).c_str(), &st) == 0 &&
        st.st_nlink == 1)
      return true;
  }
  return false;
}

void giveAll(const std::string& path, uid_t uid, gid_t gid) {
  ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
  struct stat st {};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  if (!S_ISDIR(st.st_mode)) return;
  for (const os::DirEntry& e : os::listDir(path)) giveAll(os::join(path, e.name), uid, gid);
}

std::map<std::string, std::string> bytesOf(const testsupport::TempDir& dir) {
  std::map<std::string, std::string> out;
  for (const os::DirEntry& e : os::listDir(dir.path()))
    if (!e.isDirectory) out[e.name] = dir.read(e.name);
  return out;
}

// Root's unit, killed once its journal is in place and an old file has
// left the table's name for its work folder; then, by hand, everything it
// kept is nobody's but one thing, root's and closed to others: the work
// folder, or the journal. Nobody's opens are refused, naming that thing
// and root, its owner; not a read-only folder, which it is not. Nothing is
// touched.
TEST(UnitOfAnotherAccountUnreadable, TheRefusalNamesTheKeptFileAndItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "another account is made by dropping root";
  resetSettings();
  for (const bool closedFolder : {true, false}) {
    SCOPED_TRACE(closedFolder ? "the work folder is root's, 0700" : "the journal is root's, 0600");
    std::unique_ptr<testsupport::TempDir> left;
    std::string keep;
    for (int nth = 1; keep.empty() && nth < 50; ++nth) {
      left = std::make_unique<testsupport::TempDir>();
      makeOwnersTable(*left, kRootOverNobody);
      if (!killedJob(*left, kRootOverNobody, kJobs[0], nth)) break;
      const std::string folder = keepFolderIn(*left);
      if (os::exists(left->file("K.vrj")) && !folder.empty() && holdsAKeptFile(*left, folder)) keep = folder;
    }
    ASSERT_FALSE(keep.empty()) << "no kill left a journal and a kept file";
    const testsupport::TempDir& dir = *left;
    giveAll(dir.file("K.vrj"), kOwner, kOwner);
    giveAll(dir.file(keep), kOwner, kOwner);
    ASSERT_EQ(::chmod(dir.file("K.vrj").c_str(), 0640), 0);
    ASSERT_EQ(::chmod(dir.file(keep).c_str(), 0700), 0);
    const std::string closed = closedFolder ? keep : "K.vrj";
    ASSERT_EQ(::chown(dir.file(closed).c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(dir.file(closed).c_str(), closedFolder ? 0700 : 0600), 0);
    const auto before = bytesOf(dir);
    const std::vector<std::pair<const char*, std::function<void()>>> opens = {
        {"read-only", [] { DBSERVER("./K.dbf", DBSERVER::Share::Shared, true).CLOSE(); }},
        {"for writing", [] { DBSERVER("./K.dbf", DBSERVER::Share::Exclusive).CLOSE(); }}};
    for (const auto& [how, open] : opens) {
      SCOPED_TRACE(how);
      const testsupport::AccountOutcome r = asAccount(kRootOverNobody.owner, dir.path(), open);
      ASSERT_FALSE(r.done) << "opened over a unit it cannot finish";
      EXPECT_NE(r.description.find(closed), std::string::npos) << r.text;
      EXPECT_NE(r.description.find("root"), std::string::npos) << r.text;
      EXPECT_EQ(r.description.find("solo lectura"), std::string::npos) << r.text;
    }
    const auto after = bytesOf(dir);
    for (const auto& [name, bytes] : before) {
      const auto now = after.find(name);
      EXPECT_TRUE(now != after.end() && now->second == bytes) << name << " touched";
    }
    EXPECT_EQ(after.size(), before.size()) << "a file made";
  }
  resetSettings();
}

}  // namespace
}  // namespace other_account
