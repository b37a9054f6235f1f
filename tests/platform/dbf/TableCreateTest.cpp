// Creating a table over one that is there: every file of the old table (its
// .dbf, .fpt and .cdx) is taken before any of them changes, so another
// program that holds any one of them, with flock() or an fcntl lock, shared
// or exclusive, refuses the creation with all the files as they were, a
// stale journal beside them too; so does a file that cannot be written
// where the new table needs one. With nothing there, a creation still works.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dbf/DbServer.h"
#include "platform/dbf/Journal.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "support/EsperaHijo.h"
#include "support/LookAlikes.h"
#include "support/OtherProgram.h"
#include "support/TempDir.h"

namespace {

std::vector<FieldDef> memoFields() { return {{"N", 'N', 5, 0}, {"M", 'M', 10, 0}}; }
std::vector<FieldDef> plainFields() { return {{"N", 'N', 5, 0}, {"T", 'C', 8, 0}}; }
std::vector<OrderDef> orderOnN() { return {{"N", "N", "", false}}; }

// The old table: two records with memos, an order, and the start of a
// journal that a power cut left beside it.
std::string makeOldTable(const testsupport::TempDir& dir) {
  const std::string path = dir.file("T.dbf");
  DBSERVER::DBCREATE(path, memoFields());
  {
    DBSERVER s(path, DBSERVER::Share::Exclusive);
    for (int i = 1; i <= 2; ++i) {
      s.APPEND();
      s.FIELDPUT(1, Value(i));
      s.FIELDPUT(2, Value("memo " + std::to_string(i)));
    }
    s.CREATEORDER("N", {}, "N");
    s.CLOSE();
  }
  dir.write(os::fileName(dbf::Journal::pathFor(path)), std::string("VRKJRNL\x02", 8) + std::string(20, '\0'));
  return path;
}

using testsupport::Hold;
using testsupport::holder;
using testsupport::snapshot;

// The creations a program makes over a table: bare, with orders, and a
// table without memos, which writes no .fpt but must not replace a table
// whose memo file is in use.
struct Creation {
  const char* name;
  std::function<void(const std::string&)> run;
};
const Creation kCreations[] = {
    {"bare", [](const std::string& p) { DBSERVER::DBCREATE(p, memoFields()); }},
    {"with orders", [](const std::string& p) { DBSERVER::DBCREATE(p, memoFields(), orderOnN()); }},
    {"no memos", [](const std::string& p) { DBSERVER::DBCREATE(p, plainFields()); }},
    {"no memos, no orders", [](const std::string& p) { DBSERVER::DBCREATE(p, plainFields(), {}); }},
};

// The error of a creation, or nothing when it went through.
std::optional<Error> refusal(const Creation& c, const std::string& path) {
  try {
    c.run(path);
  } catch (const Error& e) {
    return e;
  }
  return std::nullopt;
}

class TableCreate : public ::testing::Test {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override { resetSettings(); }
  testsupport::TempDir dir;
};

TEST_F(TableCreate, AnyFileOfTheTableHeldByAnotherProgramRefusesItAndNothingChanges) {
  const std::string path = makeOldTable(dir);
  const auto before = snapshot(dir);
  for (const char* file : {"T.dbf", "T.fpt", "T.cdx"}) {
    for (const Hold how : {Hold::FlockEx, Hold::FlockSh, Hold::FcntlWrite, Hold::FcntlRead}) {
      SCOPED_TRACE(std::string(file) + " held " + std::to_string(static_cast<int>(how)));
      auto other = holder(dir.file(file), how);
      ASSERT_EQ(other->ask('o'), 0);
      for (const Creation& c : kCreations) {
        SCOPED_TRACE(c.name);
        const std::optional<Error> e = refusal(c, path);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->GENCODE, EG_SHARED);
        EXPECT_EQ(e->OSCODE, 32);
        EXPECT_EQ(e->FUNCSYM, "CREATE");
        EXPECT_EQ(os::fileName(e->FILENAME), file);
        EXPECT_EQ(snapshot(dir), before);
      }
    }
  }
  // Once nobody holds it, it is replaced, and the old journal goes with it.
  DBSERVER::DBCREATE(path, memoFields(), orderOnN());
  EXPECT_FALSE(os::exists(dbf::Journal::pathFor(path)));
  DBSERVER s(path, DBSERVER::Share::Exclusive);
  EXPECT_EQ(s.RECCOUNT(), 0);
  EXPECT_EQ(s.orderCount(), 1);
}

// A part the new table writes that is a folder refuses it before anything
// changes; one it does not write is left alone.
TEST_F(TableCreate, AFolderWhereTheNewTableNeedsAFileRefusesItAndNothingChanges) {
  struct Case {
    const char* folder;
    const Creation* creation;
    bool refused;
  };
  const Case cases[] = {{"T.fpt", &kCreations[0], true},
                        {"T.fpt", &kCreations[1], true},
                        {"T.cdx", &kCreations[1], true},
                        {"T.cdx", &kCreations[0], false},
                        {"T.fpt", &kCreations[2], false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + ", " + c.creation->name);
    testsupport::TempDir here;
    const std::string path = makeOldTable(here);
    ASSERT_TRUE(os::removeFile(here.file(c.folder)));
    ASSERT_EQ(::mkdir(here.file(c.folder).c_str(), 0755), 0);
    const auto before = snapshot(here);
    const std::optional<Error> e = refusal(*c.creation, path);
    EXPECT_EQ(e.has_value(), c.refused);
    if (c.refused) {
      EXPECT_EQ(e->GENCODE, EG_CREATE);
      EXPECT_EQ(e->OSCODE, 5);
      EXPECT_EQ(os::fileName(e->FILENAME), c.folder);
      EXPECT_EQ(snapshot(here), before);
    } else {
      EXPECT_TRUE(os::isDirectory(here.file(c.folder)));
      EXPECT_EQ(DbfTable(path).RECCOUNT(), 0);
    }
  }
}

// A FIFO or a socket at a part's name is no file of the table either, and
// is never opened (a FIFO's open would wait for a writer): a part the new
// table writes refuses the creation, saying what stands there, before
// anything changes; one it does not write is left alone.
TEST_F(TableCreate, AFifoOrASocketAtAPartsNameIsNeverOpened) {
  struct Case {
    testsupport::LookAlike kind;
    const char* part;
    const Creation* creation;
    bool refused;
  };
  using testsupport::LookAlike;
  const Case cases[] = {{LookAlike::Fifo, "T.fpt", &kCreations[0], true},
                        {LookAlike::Socket, "T.cdx", &kCreations[1], true},
                        {LookAlike::Fifo, "T.cdx", &kCreations[0], false},
                        {LookAlike::Socket, "T.fpt", &kCreations[2], false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(testsupport::lookAlikeName(c.kind)) + " at " + c.part + ", " + c.creation->name);
    testsupport::TempDir here;
    const std::string path = makeOldTable(here);
    ASSERT_TRUE(os::removeFile(here.file(c.part)));
    testsupport::makeLookAlike(c.kind, here.file(c.part));
    const auto before = testsupport::lookAtFolder(here.path());
    const testsupport::OrdenHecha r = testsupport::ordenEnHijo(
        [&](std::ostream& err) {
          const std::optional<Error> e = refusal(*c.creation, path);
          if (e) err << e->GENCODE << " " << e->OSCODE << " " << os::fileName(e->FILENAME) << " " << e->DESCRIPTION;
          return e ? 1 : 0;
        },
        dir.file("salida.txt"), std::chrono::seconds(20));
    ASSERT_FALSE(r.fin.colgado);
    EXPECT_EQ(r.fin.estado, c.refused ? 1 : 0) << r.err;
    if (c.refused) {
      EXPECT_EQ(r.err, std::to_string(EG_CREATE) + " " + std::to_string(OS_NOTREGULAR) + " " + c.part + " El fichero " +
                           c.part + " de la tabla T.dbf " + testsupport::lookAlikeWords(c.kind) +
                           ", y el programa no quita de ahí lo que no es suyo");
      EXPECT_EQ(testsupport::changedEntries(before, testsupport::lookAtFolder(here.path())), "");
    } else {
      EXPECT_EQ(testsupport::lookAtFolder(here.path()).at(c.part), before.at(c.part));
      EXPECT_EQ(DbfTable(path).RECCOUNT(), 0);
    }
  }
}

// With no table there, its files are made; when one of them cannot be
// made, those made before it go again.
TEST_F(TableCreate, ANewTableIsMadeWholeOrNotAtAll) {
  for (const Creation& c : kCreations) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir here;
    const std::string path = here.file("T.dbf");
    c.run(path);
    DBSERVER s(path, DBSERVER::Share::Exclusive);
    EXPECT_EQ(s.RECCOUNT(), 0);
    EXPECT_EQ(s.FCOUNT(), 2);
    EXPECT_EQ(os::exists(here.file("T.cdx")), s.orderCount() == 1);
    s.CLOSE();
    std::size_t files = 1 + (os::exists(here.file("T.fpt")) ? 1 : 0) + (os::exists(here.file("T.cdx")) ? 1 : 0);
    EXPECT_EQ(os::listDir(here.path()).size(), files) << "nothing else is left";
  }
  for (const Creation* c : {&kCreations[0], &kCreations[1]}) {
    SCOPED_TRACE(c->name);
    testsupport::TempDir here;
    // A memo file's name that leads nowhere: it can be neither opened nor made.
    ASSERT_EQ(::symlink(here.file("falta/T.fpt").c_str(), here.file("T.fpt").c_str()), 0);
    EXPECT_TRUE(refusal(*c, here.file("T.dbf")).has_value());
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(here.path())) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"T.fpt"});
  }
}

// The work folder of a creation killed while it built the orders (its
// owner gone, its lock free) goes with the next creation there.
TEST_F(TableCreate, WhatAKilledCreationLeftBesideTheTableGoesWithTheNext) {
  const std::string path = makeOldTable(dir);
  {
    os::ScratchFolder killed(dir.path(), os::kWorkFolderPrefix, "CREATE");
    std::ofstream(killed.path() + "T.dbf") << "a medio hacer";
    killed.abandon();
  }
  ASSERT_EQ(os::listDir(dir.path(), std::string(os::kWorkFolderPrefix) + "*").size(), 1u);
  DBSERVER::DBCREATE(path, memoFields(), orderOnN());
  EXPECT_TRUE(os::listDir(dir.path(), std::string(os::kWorkFolderPrefix) + "*").empty());
}

// A creation without orders over a table that has an index takes the old
// index away with the old table: left there, it would be opened with the
// new table (refused with other fields, keys of records that are gone with
// the same ones).
TEST_F(TableCreate, WithoutOrdersTheOldIndexGoesWithTheOldTable) {
  for (const Creation* c : {&kCreations[0], &kCreations[2], &kCreations[3]}) {
    SCOPED_TRACE(c->name);
    testsupport::TempDir here;
    const std::string path = makeOldTable(here);
    ASSERT_TRUE(os::exists(here.file("T.cdx")));
    c->run(path);
    EXPECT_FALSE(os::exists(here.file("T.cdx")));
    DBSERVER s(path, DBSERVER::Share::Exclusive);
    EXPECT_EQ(s.orderCount(), 0);
    s.APPEND();
    s.FIELDPUT(1, Value(7));
    s.CLOSE();
    EXPECT_EQ(DbfTable(path).RECCOUNT(), 1);
  }
}

// A bad order is found before the old table changes.
TEST_F(TableCreate, ABadOrderRefusesTheCreationWithTheOldTableAsItWas) {
  const std::string path = makeOldTable(dir);
  const auto before = snapshot(dir);
  EXPECT_THROW(DBSERVER::DBCREATE(path, memoFields(), {{"N", "N", "", false}, {"X", "NOHAY", "", false}}), Error);
  EXPECT_THROW(DBSERVER::DBCREATE(path, memoFields(), orderOnN(), [](const DbfTable&) {
                 throw Error(EG_ARG, "CHECK", "no", "");
               }),
               Error);
  EXPECT_EQ(snapshot(dir), before);
}

}  // namespace
