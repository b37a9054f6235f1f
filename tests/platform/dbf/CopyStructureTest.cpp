// COPYSTRUCTURE: an empty table with the source's fields and code page, its
// memo file when it has memos, replacing what the name held.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/dbf/DbServer.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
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

}  // namespace
