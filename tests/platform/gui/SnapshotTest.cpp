// A window saved as a picture: a disk that fills under it, or a picture
// another program holds, leaves the old picture as it was and says why.

#include <gtest/gtest.h>

#include <QLabel>
#include <cerrno>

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

}  // namespace
