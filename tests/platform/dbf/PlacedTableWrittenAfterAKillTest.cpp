// A unit that puts a new table in place (a copy onto a table, a table made
// where none was, a run that puts two tables in place together as a
// report's exports do) killed once a new file has its name and before the
// unit commits. Another program then opens the table as xBase programs
// do, knowing nothing of the journal, writes it and closes it. The next
// open rolled the unit back over that program's work, silently: now it
// refuses, says why and changes nothing, and "dbftool journal --discard"
// keeps what that program wrote. Untouched, the unit still rolls back.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "Commands.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/JournalRecovery.h"
#include "platform/dbf/TableFiles.h"
#include "platform/os/File.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "support/KilledAt.h"
#include "support/TempDir.h"

// Named: the unity build joins this file with the others of the folder.
namespace placedwritten {

namespace fs = std::filesystem;
using testsupport::KilledAt;
using testsupport::TempDir;

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every name under the folder with its bytes, the work folders' too.
std::map<std::string, std::string> folder(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    out[fs::relative(e.path(), dir).string()] = e.is_directory() ? "<carpeta>" : bytesOf(e.path().string());
  return out;
}

// A table of one character field holding `rows`.
void makeTable(const std::string& path, const std::string& field, int rows) {
  DbfTable::create(path, {{field, 'C', 10, 0}}, CodePage::Windows1252);
  DbfTable t(path);
  for (int r = 1; r <= rows; ++r) {
    t.APPEND();
    t.FIELDPUT(1, Value(field.substr(0, 1) + std::to_string(r)));
  }
  t.CLOSE();
}

// The first field's name and every record's text, as any reader sees them.
std::string contents(const std::string& path) {
  const std::string b = bytesOf(path);
  if (b.size() < 65) return "<" + std::to_string(b.size()) + " bytes>";
  const auto le = [&](std::size_t at, int n) {
    unsigned v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
  };
  const unsigned count = le(4, 4), header = le(8, 2), length = le(10, 2);
  std::string out(b.data() + 32, ::strnlen(b.data() + 32, 11));
  for (unsigned r = 0; r < count && header + (r + 1) * length <= b.size(); ++r)
    out += " " + std::string(b.data() + header + r * length + 1, length - 1);
  return out;
}

// What an xBase program does to the table: opens it exclusively (flock()
// and an fcntl write lock), then appends a record, or writes one over the
// first (the file's size unchanged), and closes it. The journal beside it
// it neither reads nor knows.
void anotherProgramWrites(const std::string& path, bool append) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(fd, F_SETLK, &fl), 0);
  unsigned char h[12];
  ASSERT_EQ(::pread(fd, h, sizeof h, 0), static_cast<ssize_t>(sizeof h));
  const unsigned count = h[4] | h[5] << 8 | h[6] << 16 | static_cast<unsigned>(h[7]) << 24;
  const unsigned header = h[8] | h[9] << 8, length = h[10] | h[11] << 8;
  std::string record(length, ' ');
  record.replace(1, 4, "ajen");
  if (append) {
    record.push_back('\x1a');
    ASSERT_EQ(::pwrite(fd, record.data(), record.size(), header + count * length), static_cast<ssize_t>(record.size()));
    unsigned char n[4];
    for (int i = 0; i < 4; ++i) n[i] = static_cast<unsigned char>((count + 1) >> (8 * i));
    ASSERT_EQ(::pwrite(fd, n, 4, 4), 4);
  } else {
    ASSERT_GT(count, 0u);
    ASSERT_EQ(::pwrite(fd, record.data(), length, header), static_cast<ssize_t>(length));
  }
  ::fsync(fd);
  ::close(fd);
}

struct Job {
  const char* name;
  bool oldTable;  // a table stands at T.dbf before the job
  // Puts the model's copy at `target` (with a second table beside it).
  std::function<void(const std::string& model, const std::string& target, const std::string& second)> run;
};

const Job kJobs[] = {
    {"a copy onto a table", true,
     [](const std::string& model, const std::string& target, const std::string&) {
       dbf::TableFiles::copyTable(model, target, "COPY");
     }},
    {"a table made where none was", false,
     [](const std::string& model, const std::string& target, const std::string&) {
       dbf::TableFiles::copyTable(model, target, "COPY");
     }},
    {"two tables put in place together, as a report's run", true,
     [](const std::string& model, const std::string& target, const std::string& second) {
       dbf::TableFiles a(target, {}, "EXPORTAR"), b(second, {}, "EXPORTAR");
       os::ScratchFolder wa = a.workFolder(), wb = b.workFolder();
       dbf::TableFiles::build(wa.path() + "T.dbf", {bytesOf(model), {}, {}}, "EXPORTAR");
       dbf::TableFiles::build(wb.path() + "S.dbf", {bytesOf(model), {}, {}}, "EXPORTAR");
       a.prepareReplace(wa.path() + "T.dbf");
       b.prepareReplace(wb.path() + "S.dbf");
       a.placeReplace();
       b.placeReplace();
       a.commitReplace();
       b.commitReplace();
     }},
};

class PlacedTableWrittenAfterAKill : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { resetSettings(); }
  void TearDown() override { resetSettings(); }
};

TEST_P(PlacedTableWrittenAfterAKill, IsNeverRolledBackOverWhatTheOtherProgramWrote) {
  const Job& job = kJobs[GetParam()];
  SCOPED_TRACE(job.name);
  TempDir model, templ;
  makeTable(model.file("M.dbf"), "NUEVO", 1);
  if (job.oldTable) {
    makeTable(templ.file("T.dbf"), "VIEJO", 3);
    makeTable(templ.file("S.dbf"), "VIEJO", 3);
  }
  const std::string newTable = contents(model.file("M.dbf"));
  int windows = 0;
  for (int nth = 1;; ++nth) {
    ASSERT_LT(nth, 500) << "the job never ends";
    for (const bool append : {true, false}) {
      SCOPED_TRACE(append ? "a record appended" : "a record written over");
      TempDir dir;
      for (const auto& e : fs::directory_iterator(templ.path()))
        fs::copy(e.path(), fs::path(dir.path()) / e.path().filename());
      KilledAt at(KilledAt::Step::Any, nth);
      const bool killed = testsupport::killedIn(
          at, [&] { job.run(model.file("M.dbf"), dir.file("T.dbf"), dir.file("S.dbf")); });
      if (!killed) {
        EXPECT_EQ(contents(dir.file("T.dbf")), newTable);
        EXPECT_GT(windows, 0) << "no kill fell between the new table's name and the commit";
        return;
      }
      // The window: the new table has its name, its unit is not over. A
      // kill at the same step falls at the same place for the other write.
      if (!fs::exists(dir.file("T.vrj")) || contents(dir.file("T.dbf")) != newTable) break;
      if (append) ++windows;
      anotherProgramWrites(dir.file("T.dbf"), append);
      const std::string written = contents(dir.file("T.dbf"));
      const auto before = folder(dir.path());
      try {
        DbfTable t(dir.file("T.dbf"), TableOptions{ShareMode::Shared, true});
        ADD_FAILURE() << "killed at step " << nth << ": opened as " << contents(dir.file("T.dbf"));
      } catch (const Error& e) {
        EXPECT_EQ(e.SUBCODE, dbf::kJournalChanged) << e.DESCRIPTION;
        EXPECT_NE(e.DESCRIPTION.find("otro programa ha cambiado el fichero T.dbf"), std::string::npos) << e.DESCRIPTION;
        EXPECT_NE(e.DESCRIPTION.find("dbftool journal T.dbf --discard"), std::string::npos) << e.DESCRIPTION;
      }
      EXPECT_EQ(folder(dir.path()), before) << "killed at step " << nth;
      std::ostringstream out, err;
      EXPECT_EQ(dbftool::runDbfTool({"journal", dir.file("T.dbf")}, out, err), 1) << err.str();
      EXPECT_NE(out.str().find("otro programa"), std::string::npos) << out.str();
      EXPECT_EQ(dbftool::runDbfTool({"journal", dir.file("T.dbf"), "--discard"}, out, err), 0) << err.str();
      DbfTable t(dir.file("T.dbf"));
      EXPECT_EQ(contents(dir.file("T.dbf")), written);
    }
  }
}

// Nobody touched the files after the kill: the unit rolls back as ever.
TEST_P(PlacedTableWrittenAfterAKill, UntouchedItRollsBackToTheOldTable) {
  const Job& job = kJobs[GetParam()];
  SCOPED_TRACE(job.name);
  TempDir model, templ;
  makeTable(model.file("M.dbf"), "NUEVO", 1);
  if (job.oldTable) makeTable(templ.file("T.dbf"), "VIEJO", 3);
  const std::string oldTable = job.oldTable ? contents(templ.file("T.dbf")) : "";
  const std::string newTable = contents(model.file("M.dbf"));
  for (int nth = 1;; ++nth) {
    ASSERT_LT(nth, 500) << "the job never ends";
    TempDir dir;
    for (const auto& e : fs::directory_iterator(templ.path()))
      fs::copy(e.path(), fs::path(dir.path()) / e.path().filename());
    KilledAt at(KilledAt::Step::Any, nth);
    if (!testsupport::killedIn(at, [&] { job.run(model.file("M.dbf"), dir.file("T.dbf"), dir.file("S.dbf")); })) break;
    if (!fs::exists(dir.file("T.vrj")) || contents(dir.file("T.dbf")) != newTable) continue;
    if (!job.oldTable) {
      // A new table that never committed never was.
      EXPECT_THROW(DbfTable(dir.file("T.dbf")), Error) << "killed at step " << nth;
      EXPECT_FALSE(fs::exists(dir.file("T.dbf"))) << "killed at step " << nth;
    } else {
      DbfTable t(dir.file("T.dbf"));
      EXPECT_EQ(contents(dir.file("T.dbf")), oldTable) << "killed at step " << nth;
    }
    EXPECT_FALSE(fs::exists(dir.file("T.vrj"))) << "killed at step " << nth;
  }
}

INSTANTIATE_TEST_SUITE_P(EachJob, PlacedTableWrittenAfterAKill, ::testing::Range(0, 3));

}  // namespace placedwritten
