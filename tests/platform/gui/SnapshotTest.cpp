// A window saved as a picture: a disk that fills under it, or a picture
// another program holds, leaves the old picture as it was and says why; a
// picture keeps off the tables' own files.

#include <gtest/gtest.h>

#include <QLabel>
#include <cerrno>
#include <fstream>

#include "platform/gui/Snapshot.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "support/OtherProgram.h"
#include "support/TempDir.h"

namespace {

TEST(Snapshot, APictureThatCannotBeWrittenWholeOrTakenLeavesTheOldOne) {
  testsupport::TempDir dir;
  const std::string png = dir.write("captura.png", "la anterior");
  QLabel ventana(QStringLiteral("Trasvase"));
  ventana.resize(120, 40);
  const auto antes = testsupport::snapshot(dir);
  {
    os::FaultyFileSystem lleno;
    os::UseFileSystem uso(lleno);
    lleno.fail(os::FaultyFileSystem::Op::Write, 1, ENOSPC);
    EXPECT_EQ(gui::savePng(&ventana, png), "no queda espacio en el disco");
  }
  EXPECT_EQ(testsupport::snapshot(dir), antes);
  {
    os::FaultyFileSystem fallido;
    os::UseFileSystem uso(fallido);
    fallido.fail(os::FaultyFileSystem::Op::Sync, 1, EIO);
    EXPECT_EQ(gui::savePng(&ventana, png), "el disco ha fallado");
  }
  EXPECT_EQ(testsupport::snapshot(dir), antes);
  for (const testsupport::Hold como : {testsupport::Hold::FlockSh, testsupport::Hold::FcntlRead}) {
    auto otro = testsupport::holder(png, como);
    ASSERT_EQ(otro->ask('o'), 0);
    EXPECT_EQ(gui::savePng(&ventana, png), "lo está usando otro programa");
    EXPECT_EQ(testsupport::snapshot(dir), antes);
  }
  EXPECT_EQ(gui::savePng(&ventana, png), "");
  EXPECT_EQ(dir.read("captura.png").substr(1, 3), "PNG");
  EXPECT_EQ(os::listDir(dir.path()).size(), 1u);
}

// Named onto a table's journal or onto one file of a table (its .dbf, or
// the memo file or index of a name with a .dbf), the picture is refused,
// held by nobody, and the table's files are left as they were.
TEST(Snapshot, APictureKeepsOffTheTablesOwnFiles) {
  testsupport::TempDir dir;
  dir.write("Cuentas.vrj", "diario");
  dir.write("Cuentas.dbf", "tabla");
  dir.write("Cuentas.cdx", "indice");
  QLabel ventana(QStringLiteral("Trasvase"));
  ventana.resize(120, 40);
  const auto antes = testsupport::snapshot(dir);
  EXPECT_EQ(gui::savePng(&ventana, dir.file("CUENTAS.VRJ")), "es el diario de cambios de una tabla");
  for (const char* nombre : {"Cuentas.cdx", "CUENTAS.DBF", "cuentas.fpt"}) {
    SCOPED_TRACE(nombre);
    EXPECT_EQ(gui::savePng(&ventana, dir.file(nombre)), "es un fichero de la tabla Cuentas.dbf");
    EXPECT_EQ(testsupport::snapshot(dir), antes);
  }
  // A memo file or an index without its table is no table's.
  EXPECT_EQ(gui::savePng(&ventana, dir.file("Otra.cdx")), "");
}

}  // namespace
