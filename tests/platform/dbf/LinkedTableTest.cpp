// A table reached by more than one path: through a symbolic link to its
// file, to each of its files, or to its folder. Whatever path a writer
// killed in the middle of a unit used, an open by any other path finds the
// journal and rolls the unit back. A file with a second name (a hard link)
// cannot promise that, so it is not opened for writing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "DbServerTestSupport.h"
#include "OrderTools.h"
#include "platform/os/Path.h"

namespace linked_table {
namespace {

namespace fs = std::filesystem;
using dbstest::DbServerTest;

constexpr int kCommitted = 300, kUnit = 120;

// DIARIO in `folder` with a memo and an order, kCommitted records committed.
void makeDiario(const std::string& folder) {
  const std::string path = os::join(folder, "DIARIO.dbf");
  DBSERVER::DBCREATE(path, std::vector<FieldDef>{{"N", 'N', 6, 0}, {"CUENTA", 'C', 8, 0}, {"TEXTO", 'M', 10, 0}});
  DBSERVER s(path, DBSERVER::Share::Exclusive);
  for (int i = 1; i <= kCommitted; ++i) {
    s.APPEND();
    s.FIELDPUT(1, Value(i));
    s.FIELDPUT(2, Value("c" + std::to_string(i)));
    s.FIELDPUT(3, Value("m" + std::to_string(i)));
  }
  s.CREATEORDER("CUENTA", {}, "CUENTA+STR(N,6)");
  s.CLOSE();
}

// A child writes a unit through `path`, is stopped in the middle of its
// commit with every changed block in the files, and is killed there.
void killedWritingThrough(const std::string& path) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    char done = 'x';
    try {
      auto& s = *new DBSERVER(path, DBSERVER::Share::Exclusive);
      for (int i = 1; i <= kUnit; ++i) {
        s.APPEND();
        s.FIELDPUT(1, Value(kCommitted + i));
        s.FIELDPUT(2, Value("u" + std::to_string(i % 13)));
        s.FIELDPUT(3, Value("new memo " + std::to_string(i)));
      }
      s.GOTO(1);
      s.FIELDPUT(2, Value("changed"));
      s.FIELDPUT(3, Value("a longer memo that takes new blocks of the memo file"));
      s.GOTO(2);
      dbf::Journal& j = *s.table().journal();
      j.prepare();
      j.writeHeld();
      done = 'k';
    } catch (...) {
    }
    if (::write(ready[1], &done, 1) != 1) ::_exit(4);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char done = 0;
  const bool told = ::read(ready[0], &done, 1) == 1;
  ::close(ready[0]);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(told && done == 'k') << "the writer failed before its commit";
}

// The folder's journals, if any.
std::vector<std::string> journals(const std::string& folder) {
  std::vector<std::string> out;
  for (const os::DirEntry& e : os::listDir(folder, "*.vrj")) out.push_back(os::join(folder, e.name));
  return out;
}

struct Layout {
  const char* name;
  const char* linkItself;  // the link in dir that leads to the table or its folder
  // Makes the other paths in `dir` (DIARIO is in dir/real) and returns the
  // path of the table through them.
  std::function<std::string(const testsupport::TempDir&)> link;
};

const Layout kLayouts[] = {
    {"each file linked from another folder", "otra/DIARIO.dbf",
     [](const testsupport::TempDir& d) {
       fs::create_directory(d.file("otra"));
       for (const char* ext : {".dbf", ".fpt", ".cdx"})
         fs::create_symlink(d.file(std::string("real/DIARIO") + ext), d.file(std::string("otra/DIARIO") + ext));
       return d.file("otra/DIARIO.dbf");
     }},
    {"the table alone linked under another name, through a chain of relative links", "otra/ENLACE.dbf",
     [](const testsupport::TempDir& d) {
       fs::create_directory(d.file("otra"));
       fs::create_symlink("../real/DIARIO.dbf", d.file("otra/PUENTE.dbf"));
       fs::create_symlink("PUENTE.dbf", d.file("otra/ENLACE.dbf"));
       return d.file("otra/ENLACE.dbf");
     }},
    {"the folder linked", "carpeta",
     [](const testsupport::TempDir& d) {
       fs::create_directory_symlink(d.file("real"), d.file("carpeta"));
       return d.file("carpeta/DIARIO.dbf");
     }},
};

struct Opener {
  const char* name;
  DBSERVER::Share share;
  bool readOnly;
};
const Opener kOpeners[] = {{"exclusive", DBSERVER::Share::Exclusive, false},
                           {"shared, read-only", DBSERVER::Share::Shared, true}};

// The unit a killed writer left through one path is rolled back by an open
// through another, in both directions: the last commit, its memos and its
// order in step, and no journal left anywhere.
TEST_F(DbServerTest, AUnitKilledThroughOnePathIsRolledBackThroughAnother) {
  for (const Layout& layout : kLayouts) {
    for (bool throughLink : {true, false}) {
      for (const Opener& opener : kOpeners) {
        SCOPED_TRACE(std::string(layout.name) + (throughLink ? ", written through the link" : ", written through the file") +
                     ", opened " + opener.name);
        testsupport::TempDir d;
        fs::create_directory(d.file("real"));
        makeDiario(d.file("real"));
        const std::string linked = layout.link(d);
        const std::string real = d.file("real/DIARIO.dbf");
        killedWritingThrough(throughLink ? linked : real);
        ASSERT_FALSE(journals(d.file("real")).empty() && journals(d.file("otra")).empty() &&
                     journals(d.file("carpeta")).empty())
            << "the writer left no journal";

        DBSERVER s(throughLink ? real : linked, opener.share, opener.readOnly);
        EXPECT_EQ(s.RECCOUNT(), kCommitted);
        s.GOTO(1);
        EXPECT_EQ(s.FIELDGET(2).asText(), "c1      ");
        EXPECT_EQ(s.FIELDGET(3).asText(), "m1");
        EXPECT_TRUE(dbftool::checkOrders(s).empty());
        s.CLOSE();
        EXPECT_TRUE(journals(d.file("real")).empty());
        EXPECT_TRUE(journals(d.file("otra")).empty());
        // The link is still a link: nothing was renamed or written over it.
        EXPECT_TRUE(fs::is_symlink(d.file(layout.linkItself)));
      }
    }
  }
}

// PACK through any path packs the table where it lives and leaves the
// link as it was (its new file is renamed over the table's, not the link).
TEST_F(DbServerTest, PackThroughALinkPacksTheTableAndKeepsTheLink) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    testsupport::TempDir d;
    fs::create_directory(d.file("real"));
    makeDiario(d.file("real"));
    const std::string linked = layout.link(d);
    {
      DBSERVER s(linked, DBSERVER::Share::Exclusive);
      s.GOTO(1);
      s.DELETE();
      s.PACK();
      s.CLOSE();
    }
    EXPECT_TRUE(fs::is_symlink(d.file(layout.linkItself)));
    DBSERVER s(d.file("real/DIARIO.dbf"), DBSERVER::Share::Shared, true);
    EXPECT_EQ(s.RECCOUNT(), kCommitted - 1);
    s.GOTO(1);
    EXPECT_EQ(s.FIELDGET(3).asText(), "m2");
    EXPECT_TRUE(dbftool::checkOrders(s).empty());
  }
}

// A table file with a second name (a hard link, here or in another folder)
// is refused for writing, the file named and nothing touched; it still
// opens for reading, and for writing once the second name is gone.
TEST_F(DbServerTest, ATableFileWithASecondNameIsNotOpenedForWriting) {
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
    SCOPED_TRACE(ext);
    testsupport::TempDir d;
    fs::create_directory(d.file("real"));
    fs::create_directory(d.file("otra"));
    makeDiario(d.file("real"));
    const std::string member = d.file(std::string("real/DIARIO") + ext);
    const std::string second = d.file(std::string("otra/COPIA") + ext);
    fs::create_hard_link(member, second);
    const std::string path = d.file("real/DIARIO.dbf");
    const std::string before = d.read("real/DIARIO.dbf") + d.read("real/DIARIO.fpt") + d.read("real/DIARIO.cdx");
    try {
      DBSERVER s(path, DBSERVER::Share::Exclusive);
      ADD_FAILURE() << "opened for writing";
    } catch (const Error& e) {
      EXPECT_EQ(e.OSCODE, OS_ACCESSDENIED);
      EXPECT_EQ(os::fileName(e.FILENAME), std::string("DIARIO") + ext);
      EXPECT_NE(e.DESCRIPTION.find(std::string("El fichero DIARIO") + ext + " tiene más de un nombre en el disco"),
                std::string::npos)
          << e.DESCRIPTION;
    }
    EXPECT_EQ(d.read("real/DIARIO.dbf") + d.read("real/DIARIO.fpt") + d.read("real/DIARIO.cdx"), before);
    EXPECT_TRUE(journals(d.file("real")).empty());
    {
      DBSERVER reader(path, DBSERVER::Share::Shared, true);
      EXPECT_EQ(reader.RECCOUNT(), kCommitted);
    }
    fs::remove(second);
    DBSERVER s(path, DBSERVER::Share::Exclusive);
    s.APPEND();
    s.COMMIT();
    EXPECT_EQ(s.RECCOUNT(), kCommitted + 1);
  }
}

}  // namespace
}  // namespace linked_table
