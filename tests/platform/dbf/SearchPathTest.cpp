// A table named without a folder is created, opened and indexed on the
// search path; a name with a folder ignores it.
#include <gtest/gtest.h>

#include "platform/dbf/DbServer.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
#include "support/TempDir.h"

namespace {

// The search path is a process-wide setting, so it is cleared before and after each test;
// otherwise a folder set here, gone with its TempDir, would still be searched by the next test.
class SearchPath : public ::testing::Test {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override { resetSettings(); }
  testsupport::TempDir dir;
};

TEST_F(SearchPath, SetterReturnsThePreviousFolder) {
  EXPECT_EQ(setSearchPath(dir.path()), "");
  EXPECT_EQ(setSearchPath(""), dir.path());
  // Set again because the call above left it empty: without this the reset would have nothing to
  // clear and the last check would prove nothing.
  setSearchPath(dir.path());
  resetSettings();
  EXPECT_EQ(settings().searchPath, "");
}

TEST_F(SearchPath, BareNameIsCreatedOpenedAndIndexedThere) {
  setSearchPath(dir.path());
  DBSERVER::DBCREATE("Cuentas", std::vector<FieldDef>{{"CUENTA", 'C', 12, 0}, {"NOTAS", 'M', 10, 0}});
  EXPECT_TRUE(os::exists(dir.file("Cuentas.dbf")));
  EXPECT_TRUE(os::exists(dir.file("Cuentas.fpt")));

  // The .cdx checked below is named after the file found, Cuentas, not after the spelling used
  // here.
  DBSERVER s("CUENTAS");  // found without regard to case, like any name
  EXPECT_EQ(s.FILESPEC(), dir.file("Cuentas.dbf"));
  s.APPEND();
  s.FIELDPUT(1, Value("4300001"));
  ASSERT_TRUE(s.CREATEORDER("CUENTA", {}, "CUENTA"));
  EXPECT_TRUE(os::exists(dir.file("Cuentas.cdx")));
  s.CLOSE();
}

TEST_F(SearchPath, NameWithAFolderIsTakenAsGiven) {
  testsupport::TempDir other;
  setSearchPath(dir.path());
  DBSERVER::DBCREATE(other.file("Diario"), std::vector<FieldDef>{{"NUMERO", 'N', 6, 0}});
  EXPECT_TRUE(os::exists(other.file("Diario.dbf")));
  EXPECT_FALSE(os::exists(dir.file("Diario.dbf")));
}

TEST_F(SearchPath, MissingTableOnThePathIsOsCode2) {
  setSearchPath(dir.path());
  try {
    DBSERVER s("Nada");
    // Without this an opening that succeeds would end the test quietly, with the catch never run.
    FAIL() << "opened a missing table";
  } catch (const Error& e) {
    EXPECT_EQ(e.OSCODE, OS_NOTFOUND);
  }
}

}  // namespace
