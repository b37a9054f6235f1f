// The table tool in a folder that takes no new entry while its table may
// be written (the account may not write the folder): reindex said "No se
// puede crear la carpeta de trabajo (REINDEX): F/.trasvase-obra.N.x OS 5",
// a work name and a code; create "No se puede crear el fichero (CREATE):
// F/K.dbf OS 5". Each now names the folder or the file the user gave and
// the cause in words, the codes only after it, and never a work folder.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "Commands.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/Path.h"
#include "support/AsAccount.h"
#include "support/TempDir.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(DbfToolFailureWords, AFolderThatTakesNoNewEntryIsNamedWithItsCause) {
  testsupport::TempDir dir;
  const std::string f = dir.file("F");
  ASSERT_EQ(::mkdir(f.c_str(), 0755), 0);
  DbfTable::create(f + "/K.dbf", {{"CODIGO", 'C', 8, 0}});
  std::ofstream(dir.file("k.json")) << R"({"fields":[["CODIGO","C",8,0]]})";
  std::ofstream(dir.file("o.json")) << R"([{"name":"CODIGO","key":"CODIGO"}])";
  ASSERT_EQ(::chmod((f + "/K.dbf").c_str(), 0666), 0);
  ASSERT_EQ(::chmod(f.c_str(), 0555), 0);
  const std::string denied = "no hay permiso para escribir en la carpeta F/";
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"reindex", "F/K.dbf", "--orders", "o.json"}, "dbftool: N" + denied.substr(1) + "\n"},
      {{"create", "F/Nueva.dbf", "k.json"}, "dbftool: No se puede crear el fichero F/Nueva.dbf: " + denied + "\n"},
      {{"create", "F/K.dbf", "k.json"}, "dbftool: No se puede crear el fichero F/K.dbf: " + denied + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.at(1));
    const auto runs = [&] {
      std::ostringstream out, err;
      dbftool::runDbfTool(c.args, out, err);
      return err.str();
    };
    // Root may write any folder: then as an account the folder refuses.
    std::string err;
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
      err = testsupport::answerAs(testsupport::nobodyAccount(), dir.path(), runs);
    } else {
      const std::string before = os::currentDir();
      ASSERT_EQ(::chdir(dir.path().c_str()), 0);
      err = runs();
      ASSERT_EQ(::chdir(before.c_str()), 0);
    }
    const std::string first = err.substr(0, err.find('\n') + 1);
    EXPECT_EQ(first, c.said) << err;
    EXPECT_THAT(err, Not(HasSubstr(".trasvase-")));
    EXPECT_THAT(first, Not(HasSubstr(" OS ")));
  }
  ::chmod(f.c_str(), 0755);
}

}  // namespace
