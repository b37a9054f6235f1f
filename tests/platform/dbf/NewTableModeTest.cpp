// A new table's files follow the umask. Made 0644 whatever it was, a table
// one member of a group made in the group's folder (umask 002) refused a
// colleague's writes ("dbftool load": OSCODE 5), where a file that touch
// makes there is the group's to write.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dbf/DbServer.h"
#include "platform/runtime/Error.h"
#include "support/AsAccount.h"
#include "support/TempDir.h"
#include "support/UmaskFor.h"

namespace newtablemode {

constexpr gid_t kTeamGroup = 4242;

using testsupport::UmaskFor;

mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

void makeTable(const std::string& path) {
  DBSERVER::DBCREATE(path, {{"N", 'N', 5, 0}, {"M", 'M', 10, 0}}, {{"N", "N", "", false}});
}

TEST(NewTableMode, ATableWithItsMemoAndIndexFollowsTheUmask) {
  for (const mode_t mask : {mode_t{002}, mode_t{022}}) {
    SCOPED_TRACE("umask 0" + std::to_string(mask));
    UmaskFor umask(mask);
    testsupport::TempDir dir;
    makeTable(dir.file("Nueva.dbf"));
    for (const char* file : {"Nueva.dbf", "Nueva.fpt", "Nueva.cdx"})
      EXPECT_EQ(modeOf(dir.file(file)), 0666 & ~mask) << file;
  }
}

// A table one member made in a folder the group shares is written by a
// colleague, its memo and index too.
TEST(NewTableMode, AColleagueWritesATableMadeInTheGroupsFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "a second account is made by dropping root";
  testsupport::TempDir dir;
  ASSERT_EQ(::chown(dir.path().c_str(), 0, kTeamGroup), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 02775), 0);
  {
    UmaskFor umask(002);
    makeTable(dir.file("Nueva.dbf"));
  }
  const std::string told = testsupport::asColleague(dir.path(), kTeamGroup, [] {
    try {
      DBSERVER s("Nueva.dbf", DBSERVER::Share::Exclusive);
      s.APPEND();
      s.FIELDPUT(1, Value(7));
      s.FIELDPUT(2, Value("memo del colega"));
      s.COMMIT();
      s.CLOSE();
      return std::string("escrita");
    } catch (const Error& e) {
      return e.DESCRIPTION + " (" + e.FILENAME + ", " + std::to_string(e.OSCODE) + ")";
    }
  });
  EXPECT_EQ(told, "escrita");
  DBSERVER s(dir.file("Nueva.dbf"), DBSERVER::Share::Shared);
  ASSERT_EQ(s.RECCOUNT(), 1);
  s.GOTOP();
  EXPECT_EQ(s.FIELDGET(2).toText(), "memo del colega");
}

}  // namespace newtablemode
