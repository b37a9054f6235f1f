// A rebuild killed while it writes its scratch file (the index built beside
// the old one, the packed table) leaves its work folder behind, and a unit
// killed before its journal's rename leaves the scratch journal; the next
// exclusive open of the table removes them, and only them: a user's file
// named like a scratch file stays, and the table is as its last commit
// left it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "platform/dbf/DbServer.h"
#include "platform/dbf/JournalRecovery.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/AsciiCase.h"
#include "support/ForwardingBackend.h"
#include "support/KilledAt.h"
#include "support/TempDir.h"

namespace {

constexpr int kKilled = 86;

// The operating system's files, but the process dies (as if killed) at
// its nth write to a file whose name ends with `ending`.
class DyingFileSystem final : public os::FileSystem {
 public:
  DyingFileSystem(const std::string& ending, int nth) : ending_(upperAscii(ending)), left_(nth) {}
  std::unique_ptr<os::FileBackend> open(const std::string& path, const os::OpenOptions& options, int& err) override {
    auto inner = os::osFileSystem().open(path, options, err);
    if (!inner) return inner;
    const std::string lower = upperAscii(path);
    if (lower.size() < ending_.size() || lower.compare(lower.size() - ending_.size(), ending_.size(), ending_) != 0)
      return inner;
    return std::make_unique<Backend>(std::move(inner), left_);
  }

 private:
  struct Backend final : testsupport::ForwardingBackend {
    Backend(std::unique_ptr<os::FileBackend> inner, int& left) : ForwardingBackend(std::move(inner)), left(left) {}
    int write(const void* b, std::size_t n, std::uint64_t o, std::size_t& d) override {
      if (--left == 0) ::_exit(kKilled);
      return inner->write(b, n, o, d);
    }
    int& left;
  };
  std::string ending_;
  int left_;
};

std::vector<OrderDef> scratchOrders() {
  return {{"N", "STR(N,6)", "", false}, {"T", "T+STR(N,6)", "", false}, {"D", "T", "N > 100", true}};
}

std::string makeScratchTable(const testsupport::TempDir& dir) {
  const std::string path = dir.file("LIBRO.dbf");
  DBSERVER::DBCREATE(path, std::vector<FieldDef>{{"N", 'N', 6, 0}, {"T", 'C', 40, 0}});
  DBSERVER s(path, DBSERVER::Share::Exclusive);
  for (int i = 1; i <= 3000; ++i) {
    s.APPEND();
    s.FIELDPUT(1, Value(i));
    s.FIELDPUT(2, Value("Línea " + std::to_string(i * 7 % 1000)));
    if (i % 4 == 0) s.DELETE();
  }
  for (const OrderDef& o : scratchOrders()) {
    s.SETORDERCONDITION(o.forCondition, o.descending);
    s.CREATEORDER(o.tag, {}, o.key);
  }
  s.CLOSE();
  return path;
}

// What a killed rebuild or unit may leave: scratch files and work folders.
std::vector<std::string> scratchFiles(const testsupport::TempDir& dir) {
  std::vector<std::string> out;
  for (const os::DirEntry& e : os::listDir(dir.path()))
    if (os::wildcardMatch("*.tmp", e.name) || os::wildcardMatch(".trasvase-obra.*", e.name)) out.push_back(e.name);
  return out;
}

// Every entry under `root`: a file's bytes, "<folder>" for a folder.
std::map<std::string, std::string> snapshot(const std::string& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    if (it->is_directory()) {
      out[rel] = "<folder>";
    } else {
      std::ifstream f(it->path(), std::ios::binary);
      out[rel] = std::string(std::istreambuf_iterator<char>(f), {});
    }
  }
  return out;
}

// The operating system's files, but the process is killed (SIGKILL) as it
// renames its scratch journal into place: header written, name not yet the
// journal's.
class KilledAtJournalRename final : public os::FileSystem {
 public:
  std::unique_ptr<os::FileBackend> open(const std::string& path, const os::OpenOptions& options, int& err) override {
    return os::osFileSystem().open(path, options, err);
  }
  int rename(const std::string& from, const std::string& to) override {
    if (upperAscii(os::fileName(to)) == "LIBRO.VRJ") ::raise(SIGKILL);
    return os::FileSystem::rename(from, to);
  }
};

// The operating system's files, but the process is killed (SIGKILL) once a
// PACK's table is renamed over the old one, before the unit commits.
class KilledAfterTheTableIsReplaced final : public os::FileSystem {
 public:
  std::unique_ptr<os::FileBackend> open(const std::string& path, const os::OpenOptions& options, int& err) override {
    return os::osFileSystem().open(path, options, err);
  }
  int rename(const std::string& from, const std::string& to) override {
    const int err = os::FileSystem::rename(from, to);
    if (upperAscii(os::fileName(to)) == "LIBRO.DBF") ::raise(SIGKILL);
    return err;
  }
};

// Runs `work` in a child under `fs`; the child must die of SIGKILL or exit
// with kKilled, as planned.
void killedChild(os::FileSystem& fs, const std::function<void()>& work) {
  ASSERT_TRUE(testsupport::killedIn(fs, work, kKilled)) << "the child was not killed where planned";
}

TEST(ScratchFiles, KilledRebuildLeavesNoScratchFileAfterTheNextOpen) {
  const struct {
    const char* name;
    const char* ending;  // of the scratch file
    std::function<void(const std::string&)> run;
  } cases[] = {
      {"rebuild of the orders", ".cdx.tmp",
       [](const std::string& path) { DBSERVER::rebuildOrders(path, scratchOrders()); }},
      {"REINDEX through the open table", ".cdx.tmp",
       [](const std::string& path) {
         DBSERVER s(path, DBSERVER::Share::Exclusive);
         s.rebuildOrders(scratchOrders());
       }},
      {"PACK", ".tmp",
       [](const std::string& path) {
         DBSERVER s(path, DBSERVER::Share::Exclusive);
         s.PACK();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    const std::string path = makeScratchTable(dir);
    const std::string dbf = dir.read("LIBRO.dbf"), cdx = dir.read("LIBRO.cdx");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      DyingFileSystem dying(c.ending, 3);
      os::setFileSystem(&dying);
      try {
        c.run(path);
      } catch (...) {
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), kKilled);
    ASSERT_EQ(scratchFiles(dir).size(), 1u);  // what the kill left
    {
      DBSERVER reopened(path, DBSERVER::Share::Exclusive);
    }
    EXPECT_TRUE(scratchFiles(dir).empty());
    EXPECT_TRUE(dir.read("LIBRO.dbf") == dbf);
    EXPECT_TRUE(dir.read("LIBRO.cdx") == cdx);
    std::ostringstream out, err;
    EXPECT_EQ(dbftool::runDbfTool({"check", path}, out, err), 0) << out.str() << err.str();
  }
}

// Each kind of leftover, made by a process killed as it works, lies beside
// files of the user's named as the old sweep took them (any letter case,
// any text after the table's name), and beside files named exactly as ours
// but without the proof: empty, of the user's text, or a copy of a real
// leftover under another number. The open removes the leftover alone.
TEST(ScratchFiles, AnExclusiveOpenRemovesOnlyWhatAKilledProcessProvablyLeft) {
  const struct {
    const char* name;
    std::function<std::unique_ptr<os::FileSystem>()> fs;
    std::function<void(const std::string&)> run;
  } cases[] = {
      {"rebuild of the orders", [] { return std::make_unique<DyingFileSystem>(".cdx.tmp", 3); },
       [](const std::string& path) { DBSERVER::rebuildOrders(path, scratchOrders()); }},
      {"PACK", [] { return std::make_unique<DyingFileSystem>(".dbf.tmp", 3); },
       [](const std::string& path) {
         DBSERVER s(path, DBSERVER::Share::Exclusive);
         s.PACK();
       }},
      {"a unit's journal", [] { return std::make_unique<KilledAtJournalRename>(); },
       [](const std::string& path) {
         DBSERVER s(path, DBSERVER::Share::Exclusive);
         s.GOTO(1);
         s.FIELDPUT(1, Value(999999));
         s.COMMIT();
       }},
      // Killed as it removes the link that kept the table it replaced: the
      // unit committed, its journal gone.
      {"a PACK past its commit point",
       [] { return std::make_unique<testsupport::KilledAt>(testsupport::KilledAt::Step::Remove, 1, ".vrk"); },
       [](const std::string& path) {
         DBSERVER s(path, DBSERVER::Share::Exclusive);
         s.PACK();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    const std::string path = makeScratchTable(dir);
    {
      const auto fs = c.fs();
      killedChild(*fs, [&] { c.run(path); });
    }
    const std::vector<std::string> left = scratchFiles(dir);
    ASSERT_EQ(left.size(), 1u);
    // A real journal's bytes and salt under names of the user's.
    const bool isJournal = left[0].rfind("LIBRO.vrj.", 0) == 0;
    const std::string journal = isJournal ? dir.read(left[0]) : std::string(512, 'J');
    const std::string salt = isJournal ? left[0].substr(left[0].rfind('_') + 1) : "20.tmp";
    const std::map<std::string, std::string> user = {
        {"LIBRO.cdx.tmp", "índice de otro programa"},
        {"libro.CDX.TMP", "otra copia"},
        {"LIBRO.dbf.package.tmp", "paquete"},
        {"LIBRO.dbf.pack123.tmp", "como los de antes"},
        {"LIBRO.vrj.copia.tmp", "copia del diario"},
        {"LIBRO.vrj.4242_17.tmp", ""},
        {"LIBRO.vrj.4243_18.tmp", "texto del usuario"},
        {"LIBRO.vrj.4244_19.tmp", journal},
        {"libro.VRJ.4245_" + salt, journal},
        {".trasvase-obra.4246.abcdefgh", "un fichero con nombre de carpeta"},
        {"LIBRO.dbf.vrk", "tabla guardada por el usuario"},
        {"LIBRO.dbf.4247_21.vrk", "otra"},
        {".trasvase-obra.LIBRO.vrj.4248.abcdefgh", "un fichero con nombre de carpeta de guardados"},
    };
    for (const auto& [name, bytes] : user) dir.write(name, bytes);
    // A folder of the user's named as one of ours, with a file in it.
    std::filesystem::create_directory(dir.file(".trasvase-obra.LIBRO.vrj.4249.abcdefgh"));
    dir.write(".trasvase-obra.LIBRO.vrj.4249.abcdefgh/LIBRO.dbf.4249_22.vrk", "suya");
    std::map<std::string, std::string> expected = snapshot(dir.path());
    for (auto it = expected.begin(); it != expected.end();)
      it = it->first.rfind(left[0], 0) == 0 ? expected.erase(it) : std::next(it);
    {
      DBSERVER reopened(path, DBSERVER::Share::Exclusive);
    }
    EXPECT_EQ(snapshot(dir.path()), expected);
  }
}

// A PACK killed after its new table took the old one's name keeps the old
// table in a work folder that only that table's own recovery may use: the
// exclusive open of another table in the folder, and the sweep of every
// other work folder, leave it; the table's own open puts the old table back
// and the folder goes.
TEST(ScratchFiles, WhatAPackKeepsForItsRollbackOutlivesOtherSweeps) {
  testsupport::TempDir dir;
  const std::string path = makeScratchTable(dir);
  const std::string dbf = dir.read("LIBRO.dbf");
  const std::string other = dir.file("OTRA.dbf");
  DBSERVER::DBCREATE(other, std::vector<FieldDef>{{"N", 'N', 6, 0}});
  {
    KilledAfterTheTableIsReplaced fs;
    killedChild(fs, [&] {
      DBSERVER s(path, DBSERVER::Share::Exclusive);
      s.PACK();
    });
  }
  // The PACK's work folder, where the new table was written, and the
  // folder of the old one.
  ASSERT_EQ(scratchFiles(dir).size(), 2u);
  std::vector<std::string> kept;
  for (const os::DirEntry& e : os::listDir(dir.path(), ".trasvase-obra.LIBRO.vrj.*")) kept.push_back(e.name);
  ASSERT_EQ(kept.size(), 1u);
  ASSERT_NE(dir.read("LIBRO.dbf"), dbf) << "the new table in place";
  {
    DBSERVER s(other, DBSERVER::Share::Exclusive);
  }
  os::ScratchFolder::sweep(dir.path(), os::kWorkFolderPrefix);
  EXPECT_EQ(scratchFiles(dir), kept);
  {
    DBSERVER reopened(path, DBSERVER::Share::Exclusive);
    EXPECT_EQ(reopened.RECCOUNT(), 3000);
  }
  EXPECT_TRUE(dir.read("LIBRO.dbf") == dbf);
  EXPECT_TRUE(scratchFiles(dir).empty());
}

// The user's decision on such a PACK's journal copies the kept old table
// beside the table, as every other file, never into the work folder that
// goes once the decision is taken.
TEST(ScratchFiles, ADecisionOnAPacksJournalCopiesTheKeptTableBesideIt) {
  for (const auto decision : {dbf::JournalDecision::UndoProven, dbf::JournalDecision::Discard}) {
    const bool undo = decision == dbf::JournalDecision::UndoProven;
    SCOPED_TRACE(undo ? "undo" : "discard");
    testsupport::TempDir dir;
    const std::string path = makeScratchTable(dir);
    const std::string dbf = dir.read("LIBRO.dbf");
    {
      KilledAfterTheTableIsReplaced fs;
      killedChild(fs, [&] {
        DBSERVER s(path, DBSERVER::Share::Exclusive);
        s.PACK();
      });
    }
    const dbf::JournalResolution r = dbf::resolveJournal(path, decision);
    ASSERT_TRUE(r.found);
    bool keptCopied = false;
    for (const std::string& copy : r.copies) {
      EXPECT_EQ(os::parentDir(copy), os::parentDir(path)) << copy;
      keptCopied = keptCopied || copy.find(".vrk.") != std::string::npos;
    }
    EXPECT_TRUE(keptCopied) << "the old table was not copied";
    {
      DBSERVER reopened(path, DBSERVER::Share::Exclusive);
      EXPECT_EQ(reopened.RECCOUNT(), undo ? 3000 : 2250);
    }
    for (const std::string& copy : r.copies) EXPECT_TRUE(os::exists(copy)) << copy;
    EXPECT_EQ(os::listDir(dir.path(), ".trasvase-obra.LIBRO.vrj.*").size(), 0u);
  }
}

}  // namespace
