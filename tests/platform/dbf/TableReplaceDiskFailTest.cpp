// A table's replacement that the disk fails right after the unit moved an
// old file into its work folder (an index the new table does without; on
// exFAT, which has no hard links, every old file) must put that file back
// when it rolls back: the table is then as it was.

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "platform/dbf/DbServer.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Error.h"
#include "support/FailAtCall.h"
#include "support/LikeExfat.h"
#include "support/TempDir.h"

namespace {

using testsupport::FailAtCall;

// The member's File still holds the file moved aside: a rollback that took
// the kept file for a second name of one in place removed it, and the old
// index, or on exFAT the old .dbf, was gone for good.
TEST(TableReplaceDiskFail, AnOldFileMovedAsideComesBackWhenTheDiskFailsRightAfter) {
  const struct {
    bool exfat;
    const char* moved;       // the kept name's start: what is moved aside
    FailAtCall::Call fails;  // the disk's next such call fails
  } casos[] = {
      {false, "J.cdx.", FailAtCall::Call::SyncFolder},
      {true, "J.dbf.", FailAtCall::Call::SyncFolder},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.exfat ? "exFAT, " : "") + c.moved);
    testsupport::TempDir dir;
    const std::string tabla = dir.file("J.dbf");
    DBSERVER::DBCREATE(tabla, {{"NUM", 'N', 6, 0}, {"NOMBRE", 'C', 10, 0}, {"NOTA", 'M', 10, 0}},
                       {{"NUM", "NUM", "", false}, {"NOMBRE", "NOMBRE", "", false}});
    {
      DBSERVER s(tabla, DBSERVER::Share::Exclusive);
      for (int i = 1; i <= 3; ++i) {
        s.APPEND();
        s.FIELDPUT("NUM", Value(i));
        s.FIELDPUT("NOMBRE", Value("nombre " + std::to_string(i)));
        s.FIELDPUT("NOTA", Value("nota " + std::to_string(i)));
      }
      s.CLOSE();
    }
    {
      std::optional<testsupport::LikeExfat> usb;
      if (c.exfat) usb.emplace();
      FailAtCall disco(c.exfat ? static_cast<os::FileSystem&>(*usb) : os::osFileSystem());
      disco.before = [&](FailAtCall::Call call, const std::string& path) {
        if (call == FailAtCall::Call::Rename && path.find(std::string("/") + c.moved) != std::string::npos &&
            path.ends_with(".vrk"))
          disco.arm(c.fails, 1, EIO);
      };
      os::UseFileSystem usa(disco);
      // The new table does without an index: the old one goes with the unit.
      EXPECT_THROW(DBSERVER::DBCREATE(tabla, std::vector<FieldDef>{{"CODIGO", 'C', 8, 0}}), Error);
      EXPECT_TRUE(disco.fired());
    }
    std::ostringstream out, err;
    EXPECT_EQ(dbftool::runDbfTool({"check", tabla}, out, err), 0) << out.str() << err.str();
    EXPECT_NE(out.str().find("clean: 2 tags"), std::string::npos) << out.str();
  }
}

}  // namespace
