// A journal of the program's own format, written by whoever owns the
// table's folder, that names as a member or as a kept file what is no
// file of the table's: a link to a file of root's alone, a second name of
// it (a hard link), a name out of the folder ("..", "L/x" through a link
// L to root's folder), a FIFO, or a kept file "L/victima" with L such a
// link. Root opens the table (dbftool records, check, and every job that
// opens it): recovery wrote the journal's bytes through the link and cut
// the file to the journal's size, or moved root's file into the folder;
// its refusals quoted what the link led to. Now the journal is damaged:
// refused before anything is opened or written, in the damaged journal's
// words with the table tool's advice, naming only the name. The table
// tool neither follows, copies, undoes into nor moves any of them, and
// root's file is neither read, nor changed, nor moved. The same journals
// written by hand show that a FIFO at a group master's name is never
// opened, and that a journal of an earlier version rolls back as it did.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/JournalFormat.h"
#include "platform/dbf/JournalRecovery.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "support/EsperaHijo.h"
#include "support/LookAlikes.h"
#include "support/OtherAccount.h"
#include "support/TempDir.h"

// Named: the unity build joins this file with the others of the folder.
namespace journalforeignmember {

using namespace dbf::journal;
using testsupport::TempDir;

struct Record {
  RecordType type;
  int member;
  std::string payload;
};

std::string memberPayload(std::uint32_t flags, std::uint64_t size, const std::string& name) {
  std::string p;
  put32(p, flags);
  put64(p, 0);
  put64(p, 0);
  put64(p, size);
  put64(p, 0);
  return p + name;
}

// A journal as the program writes one, hot: its header (this boot, alone
// or in the group of the master record `master`) and the records, those
// before `barrierAfter` records synced.
std::string journalOf(const std::vector<Record>& records, std::size_t barrierAfter, const std::string& master = {}) {
  const std::uint32_t salt = 0x5eed1234;
  std::string body;
  std::uint64_t barrier = kHeaderSize;
  for (std::size_t i = 0; i < records.size(); ++i) {
    body += record(salt, records[i].type, records[i].member, records[i].payload);
    if (i + 1 == barrierAfter) barrier = kHeaderSize + body.size();
  }
  std::string h(kHeaderSize, '\0');
  std::memcpy(h.data(), kJournalMagic, 8);
  std::string n;
  put32(n, salt);
  std::memcpy(h.data() + 8, n.data(), 4);
  const std::string boot = bootId().substr(0, kBootIdSize);
  std::memcpy(h.data() + kBootIdAt, boot.data(), boot.size());
  if (!master.empty()) {
    std::memset(h.data() + kGroupIdAt, 7, kGroupIdSize);
    n.clear();
    put16(n, static_cast<std::uint16_t>(master.size()));
    std::memcpy(h.data() + kMasterLenAt, n.data(), 2);
    std::memcpy(h.data() + kMasterAt, master.data(), master.size());
  }
  n.clear();
  put64(n, barrier);
  std::memcpy(h.data() + kBarrierAt, n.data(), 8);
  n.clear();
  put32(n, crc32(salt, h.data(), kHeaderCrcAt));
  std::memcpy(h.data() + kHeaderCrcAt, n.data(), 4);
  return h + body;
}

struct Case {
  const char* name;
  // Puts in the table's folder what the journal names; `victim` is root's file.
  std::function<void(const TempDir& dir, const testsupport::RootsFile& victim)> plant;
  std::string member;    // member 1's name in the journal
  std::string keptName;  // its kept file, "" for none
  bool pastBarrier;      // its old bytes recorded where recovery compares them
  const char* why;       // what the refusal says of it
};

const Case kCases[] = {
    {"a link to root's file",
     [](const TempDir& d, const testsupport::RootsFile& v) { ::symlink(v.path().c_str(), d.file("Z").c_str()); }, "Z",
     "", false, "nombra Z, que es un enlace simbólico"},
    {"a link to root's file, its bytes compared",
     [](const TempDir& d, const testsupport::RootsFile& v) { ::symlink(v.path().c_str(), d.file("Z").c_str()); }, "Z",
     "", true, "nombra Z, que es un enlace simbólico"},
    {"a second name of root's file",
     [](const TempDir& d, const testsupport::RootsFile& v) { ::link(v.path().c_str(), d.file("Z").c_str()); }, "Z", "",
     false, "nombra Z, que tiene más de un nombre en el disco"},
    {"a FIFO", [](const TempDir& d, const testsupport::RootsFile&) { ::mkfifo(d.file("Z").c_str(), 0666); }, "Z", "",
     false, "nombra Z, que es una FIFO, no un fichero"},
    {"the folder above", [](const TempDir&, const testsupport::RootsFile&) {}, "..", "", false,
     "nombra un fichero fuera de la carpeta de la tabla"},
    {"a name through a link to root's folder",
     [](const TempDir& d, const testsupport::RootsFile& v) { ::symlink(v.folder().c_str(), d.file("L").c_str()); },
     "L/victima", "", false, "nombra un fichero fuera de la carpeta de la tabla"},
    {"a kept file through a link to root's folder",
     [](const TempDir& d, const testsupport::RootsFile& v) { ::symlink(v.folder().c_str(), d.file("L").c_str()); },
     "K.fpt", "L/victima", false, "guarda el fichero anterior en L, que es un enlace simbólico"},
    {"a kept file that is a link to root's file",
     [](const TempDir& d, const testsupport::RootsFile& v) { ::symlink(v.path().c_str(), d.file("V").c_str()); },
     "K.fpt", "V", false, "guarda el fichero anterior en V, que es un enlace simbólico"},
};

// The journal of K.dbf that the folder's owner wrote for the case: the
// table as it is, then member 1 whose old bytes are "DEL DUEÑO" and whose
// size was 5, written since (an Open record).
std::string hostileJournal(const TempDir& dir, const Case& c) {
  std::vector<Record> r;
  r.push_back({RecordType::Member, 0,
               memberPayload(0, std::filesystem::file_size(dir.file("K.dbf")), "K.dbf")});
  r.push_back({RecordType::Member, 1, memberPayload(0, 5, c.member)});
  if (!c.keptName.empty()) {
    std::string keep;
    put64(keep, 0);
    put64(keep, 0);
    r.push_back({RecordType::Keep, 1, keep + c.keptName});
  }
  std::string block;
  put64(block, 0);
  r.push_back({RecordType::Open, 1, {}});
  r.push_back({RecordType::Block, 1, block + "DEL DUEÑO"});
  return journalOf(r, c.pastBarrier ? r.size() - 1 : r.size());
}

// `way` run in a child that may not wait for ever: what it said.
std::string inChild(const TempDir& out, const std::function<std::string()>& way) {
  const testsupport::OrdenHecha r = testsupport::ordenEnHijo(
      [&](std::ostream& err) {
        try {
          err << way();
        } catch (const Error& e) {
          err << (e.SUBCODE == dbf::kJournalDamaged ? "damaged: " : "failed: ") << e.DESCRIPTION;
        }
        return 0;
      },
      out.file("salida.txt"), std::chrono::seconds(20));
  return r.fin.colgado ? "waited without end" : r.err;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class JournalForeignMember : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    resetSettings();
    if (const std::string why = testsupport::otherAccountSkipCause(); !why.empty()) GTEST_SKIP() << why;
  }
  void TearDown() override { resetSettings(); }
};

// The table K.dbf of one record in `dir`, the case's names planted beside
// it and its journal, all of it the folder owner's, as that account left it.
void plantedTable(const TempDir& dir, const Case& c, const testsupport::RootsFile& victim) {
  DbfTable::create(dir.file("K.dbf"), {{"CODIGO", 'C', 8, 0}});
  {
    DbfTable t(dir.file("K.dbf"));
    t.APPEND();
    t.FIELDPUT(1, Value("uno"));
    t.CLOSE();
  }
  c.plant(dir, victim);
  dir.write("K.vrj", hostileJournal(dir, c));
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename() != "Z" || !std::filesystem::is_regular_file(e.symlink_status()))
      ::lchown(e.path().c_str(), testsupport::kOtherAccount, testsupport::kOtherGroup);
  ::chown(dir.path().c_str(), testsupport::kOtherAccount, testsupport::kOtherGroup);
}

TEST_P(JournalForeignMember, IsADamagedJournalThatLeadsNowhere) {
  const Case& c = GetParam();
  TempDir dir, roots, scratch;
  const testsupport::RootsFile victim(roots.file("root"));
  plantedTable(dir, c, victim);
  // A look at the folder reads a second name of root's file: the test's
  // own reads are forgotten before each check.
  const auto before = testsupport::lookAtFolder(dir.path());
  victim.rewind();
  const std::string table = dir.file("K.dbf");

  for (const bool write : {true, false}) {
    SCOPED_TRACE(write ? "opened to write" : "opened to read");
    const std::string got = inChild(scratch, [&] {
      DbfTable t(table, TableOptions{write ? ShareMode::Exclusive : ShareMode::Shared, !write});
      return std::string("opened");
    });
    EXPECT_EQ(got.rfind("damaged: El diario de cambios K.vrj de la tabla K.dbf está dañado (" + std::string(c.why) +
                            "): ",
                        0),
              0u)
        << got;
    EXPECT_NE(got.find("\"dbftool journal K.dbf --undo\""), std::string::npos) << got;
    // Nothing of what the names lead to: neither its bytes nor its size.
    EXPECT_EQ(got.find("secreto"), std::string::npos) << got;
    EXPECT_EQ(got.find("tamaño"), std::string::npos) << got;
    EXPECT_EQ(got.find("posición"), std::string::npos) << got;
    victim.expectUntouched();
    EXPECT_EQ(testsupport::changedEntries(before, testsupport::lookAtFolder(dir.path())), "");
    victim.rewind();
  }

  // The table tool tells it, and decides without following anything.
  const std::string inspect = inChild(scratch, [&] {
    std::ostringstream out, err;
    const int status = dbftool::runDbfTool({"journal", table}, out, err);
    return std::to_string(status) + " " + out.str() + err.str();
  });
  EXPECT_EQ(inspect.rfind("1 hot journal", 0), 0u) << inspect;
  EXPECT_NE(inspect.find("damaged"), std::string::npos) << inspect;
  victim.expectUntouched();
  EXPECT_EQ(testsupport::changedEntries(before, testsupport::lookAtFolder(dir.path())), "");
  victim.rewind();
  for (const char* decision : {"--undo", "--discard"}) {
    SCOPED_TRACE(decision);
    TempDir again;
    plantedTable(again, c, victim);
    const std::string decided = inChild(scratch, [&] {
      std::ostringstream out, err;
      const int status = dbftool::runDbfTool({"journal", again.file("K.dbf"), decision}, out, err);
      return std::to_string(status) + " " + out.str() + err.str();
    });
    EXPECT_EQ(decided.rfind("0 ", 0), 0u) << decided;
    victim.expectUntouched();
    // Copies of the table and the journal only; the table as it was, and
    // open to anyone now.
    for (const auto& e : std::filesystem::directory_iterator(again.path())) {
      const std::string name = e.path().filename();
      if (name.ends_with(".copia")) {
        EXPECT_TRUE(name == "K.dbf.1.copia" || name == "K.vrj.1.copia") << name;
      }
    }
    EXPECT_FALSE(std::filesystem::exists(again.file("K.vrj")));
    EXPECT_EQ(again.read("K.dbf"), before.at("K.dbf"));
    DbfTable t(again.file("K.dbf"));
    EXPECT_EQ(t.RECCOUNT(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(EachName, JournalForeignMember, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// A group's master record is a name the journal gives too: a FIFO there
// is never opened (its open would wait for a writer); the group counts as
// committed, as with no master at all, and the FIFO stays.
TEST(JournalForeignMaster, AFifoAtTheMastersNameIsNeverOpened) {
  resetSettings();
  TempDir dir, scratch;
  DbfTable::create(dir.file("K.dbf"), {{"CODIGO", 'C', 8, 0}});
  const std::string table = dir.read("K.dbf");
  ASSERT_EQ(::mkfifo(dir.file("G.vrg").c_str(), 0644), 0);
  std::string block;
  put64(block, 0);
  dir.write("K.vrj", journalOf({{RecordType::Member, 0, memberPayload(0, table.size(), "K.dbf")},
                                {RecordType::Open, 0, {}},
                                {RecordType::Block, 0, block + "XX"}},
                               3, dir.file("G.vrg")));
  const std::string got = inChild(scratch, [&] {
    DbfTable t(dir.file("K.dbf"));
    return std::string("opened");
  });
  EXPECT_EQ(got, "opened");
  EXPECT_EQ(dir.read("K.dbf"), table);
  EXPECT_FALSE(std::filesystem::exists(dir.file("K.vrj")));
  EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(dir.file("G.vrg"))));
}

// A file made in a unit (its Member record flagged so) that a kill left
// at its name, stamped after its last write. A journal of an earlier
// version stamps size and time only: recovery removes the file, as it
// always did. One that also names the file stamped finds it written
// since by another program and refuses.
TEST(JournalOfAnEarlierVersion, RollsBackAsBeforeWhereALaterOneRefuses) {
  resetSettings();
  for (const bool identity : {false, true}) {
    SCOPED_TRACE(identity ? "stamps that name their file" : "stamps of an earlier version");
    TempDir dir, scratch;
    DbfTable::create(dir.file("K.dbf"), {{"CODIGO", 'C', 8, 0}});
    const std::string table = dir.read("K.dbf");
    dir.write("K.cdx", std::string(1024, 'i'));
    struct stat made {};
    ASSERT_EQ(::stat(dir.file("K.cdx").c_str(), &made), 0);
    std::string stamp;
    put64(stamp, 512);  // its size at the stamp: it grew since
    put64(stamp, static_cast<std::uint64_t>(made.st_mtim.tv_sec) * 1000000000 + made.st_mtim.tv_nsec);
    if (identity) {
      put64(stamp, made.st_dev);
      put64(stamp, made.st_ino);
    }
    dir.write("K.vrj", journalOf({{RecordType::Member, 0, memberPayload(0, table.size(), "K.dbf")},
                                  {RecordType::Member, 1, memberPayload(kMemberCreated, 0, "K.cdx")},
                                  {RecordType::Open, 1, {}},
                                  {RecordType::Stamp, 1, stamp}},
                                 4));
    const std::string got = inChild(scratch, [&] {
      DbfTable t(dir.file("K.dbf"));
      return std::string("opened");
    });
    if (!identity) {
      EXPECT_EQ(got, "opened");
      EXPECT_FALSE(std::filesystem::exists(dir.file("K.cdx")));
      EXPECT_FALSE(std::filesystem::exists(dir.file("K.vrj")));
    } else {
      EXPECT_NE(got.find("otro programa ha cambiado el fichero K.cdx"), std::string::npos) << got;
      EXPECT_EQ(dir.read("K.cdx"), std::string(1024, 'i'));
      EXPECT_TRUE(std::filesystem::exists(dir.file("K.vrj")));
    }
  }
}

}  // namespace journalforeignmember
