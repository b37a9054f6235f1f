// COPYSTRUCTURE: an empty table with the source's fields and code page, its
// memo file when it has memos, replacing what the name held.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/dbf/DbServer.h"
#include "platform/dbf/Journal.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
#include "support/DrivenChild.h"
#include "support/KilledAt.h"
#include "support/TempDir.h"

namespace {

TEST(CopyStructureTest, AnEmptyTableWithTheSameFieldsAndCodePage) {
  testsupport::TempDir dir;
  for (CodePage cp : {CodePage::Windows1252, CodePage::Dos850}) {
    const std::string origen = dir.file("Origen.dbf"), copia = dir.file("Copia.dbf");
    DbfTable::create(origen, {{"NOMBRE", 'C', 12, 0}, {"IMPORTE", 'N', 14, 2}, {"NOTAS", 'M', 10, 0}}, cp);
    {
      DbfTable t(origen);
      t.APPEND();
      t.FIELDPUT(1, Value("uno"));
      t.FIELDPUT(3, Value("una nota"));
    }
    std::ofstream(copia) << "lo que había";
    DBSERVER s(origen);
    s.COPYSTRUCTURE(dir.file("Copia"));
    s.CLOSE();
    DbfTable c(copia), o(origen);
    EXPECT_EQ(c.RECCOUNT(), 0);
    EXPECT_EQ(valueToDebugText(c.DBSTRUCT()), valueToDebugText(o.DBSTRUCT()));
    EXPECT_EQ(c.codePage(), cp);
    EXPECT_TRUE(os::exists(dir.file("Copia.fpt")));
    c.CLOSE();
    o.CLOSE();
    os::removeFile(dir.file("Copia.fpt"));
  }
  // Nothing but the two tables and their memos is left in the folder.
  EXPECT_EQ(os::listDir(dir.path()).size(), 3u);
}

// Over a table another program has open, whichever of its files that
// program holds, nothing changes; over one nobody uses, the journal a dead
// writer left beside it goes with it (it would not fit the new table).
TEST(CopyStructureTest, ATableInUseIsNotReplaced) {
  testsupport::TempDir dir;
  const std::string origen = dir.file("Origen.dbf"), copia = dir.file("Copia.dbf");
  const std::vector<FieldDef> campos = {{"NOMBRE", 'C', 12, 0}, {"NOTAS", 'M', 10, 0}};
  DbfTable::create(origen, campos, CodePage::Windows1252);
  DBSERVER::DBCREATE(copia, campos, {{"NOMBRE", "NOMBRE", "", false}});
  {
    DBSERVER t(copia, DBSERVER::Share::Exclusive);
    t.APPEND();
    t.FIELDPUT(1, Value("uno"));
    t.FIELDPUT(2, Value("una nota"));
    t.CLOSE();
  }
  const std::string diario = dbf::Journal::pathFor(copia);
  dir.write(os::fileName(diario), std::string("VRKJRNL\x02", 8) + std::string(20, '\0'));
  const auto ficheros = [&] {
    std::vector<std::string> v;
    for (const os::DirEntry& e : os::listDir(dir.path())) v.push_back(e.name + "=" + dir.read(e.name));
    return v;
  };
  const std::vector<std::string> antes = ficheros();
  DBSERVER s(origen);
  for (const char* tomado : {"Copia.dbf", "Copia.fpt", "Copia.cdx"}) {
    SCOPED_TRACE(tomado);
    testsupport::Driven otro([&](testsupport::Driven& d) {
      const int fd = ::open(dir.file(tomado).c_str(), O_RDWR | O_CLOEXEC);
      const bool ok = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0;
      while (d.command() == 'o') d.answer(ok ? 0 : 1);
    });
    ASSERT_EQ(otro.ask('o'), 0);
    try {
      s.COPYSTRUCTURE(copia);
      ADD_FAILURE() << "replaced while in use";
    } catch (const Error& e) {
      EXPECT_EQ(e.OSCODE, 32);
      EXPECT_EQ(os::fileName(e.FILENAME), tomado);
    }
    EXPECT_EQ(ficheros(), antes);
  }
  s.COPYSTRUCTURE(copia);
  EXPECT_FALSE(os::exists(diario));
  EXPECT_EQ(DbfTable(copia).RECCOUNT(), 0);
}

// Killed as it puts the new files in place (its memo first, then the
// table), a copy leaves nothing beside the tables that the next copy does
// not take away.
TEST(CopyStructureTest, AKilledCopyLeavesNothingTheNextOneKeeps) {
  testsupport::TempDir dir;
  const std::string origen = dir.file("Origen.dbf"), copia = dir.file("Copia.dbf");
  DbfTable::create(origen, {{"NOMBRE", 'C', 12, 0}, {"NOTAS", 'M', 10, 0}}, CodePage::Windows1252);
  DBSERVER(origen).COPYSTRUCTURE(copia);
  const auto nombres = [&] {
    std::vector<std::string> v;
    for (const os::DirEntry& e : os::listDir(dir.path())) v.push_back(e.name);
    return v;
  };
  const std::vector<std::string> tablas = nombres();
  ASSERT_EQ(tablas, (std::vector<std::string>{"Copia.dbf", "Copia.fpt", "Origen.dbf", "Origen.fpt"}));
  for (const char* donde : {"Copia.fpt", "Copia.dbf"}) {
    SCOPED_TRACE(donde);
    testsupport::KilledAt muerte(testsupport::KilledAt::Step::Rename, 1, donde);
    ASSERT_TRUE(testsupport::killedIn(muerte, [&] { DBSERVER(origen).COPYSTRUCTURE(copia); }));
    DBSERVER(origen).COPYSTRUCTURE(copia);
    EXPECT_EQ(nombres(), tablas);
    EXPECT_EQ(DbfTable(copia).RECCOUNT(), 0);
  }
}

}  // namespace
