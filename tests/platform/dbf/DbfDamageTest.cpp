/*
 * Builds a small valid table with a memo file, alters its bytes in memory, writes them back and
 * checks how DbfTable copes. Damage to a header must throw from the constructor and leave both
 * files untouched, while a bad memo pointer shows only when that field is read. A wrong record
 * count or a ragged end is tolerated, and appending goes on after the last whole record. Many
 * offsets follow from the fields pristine() creates, so a change there moves them. Other tests
 * cover a missing memo file, a Visual FoxPro table and locking between processes.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "DbfTestSupport.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

using namespace dbftest;

namespace {

// A valid three-record table with a memo, as bytes to damage.
struct Pristine {
  std::string dbf, fpt;
};

// Also leaves ok.dbf and ok.fpt in dir, which the sharing test opens directly.
Pristine pristine(const testsupport::TempDir& dir) {
  const std::string path = dir.file("ok.dbf");
  DbfTable::create(path, {{"NOMBRE", 'C', 6, 0}, {"IMPORTE", 'N', 8, 2}, {"NOTAS", 'M', 10, 0}},
                   CodePage::Windows1252);
  {
    // The inner scope closes the table, so its files are complete before they are read back.
    DbfTable t(path);
    for (int i = 1; i <= 3; ++i) {
      t.APPEND();
      t.FIELDPUT(1, Value("n" + std::to_string(i)));
      t.FIELDPUT(2, Value(i * 1.25));
      t.FIELDPUT(3, Value("memo " + std::to_string(i)));
    }
  }
  return {dir.read("ok.dbf"), dir.read("ok.fpt")};
}

// The file header, three field descriptors of 32 bytes and the terminator: 129 bytes, so the first
// record starts at offset 129.
constexpr int kHeaderLen = 32 + 3 * 32 + 1;

struct DbfDamageCase {
  const char* what;
  std::function<void(std::string& dbf, std::string& fpt)> damage;
  int genCode;      // of the Error when opening
  const char* text;  // part of the description
};

class Damaged : public DbfTest, public ::testing::WithParamInterface<DbfDamageCase> {};

// The damage is done to the strings first and they are kept, so the same bytes serve as the
// expected content after the failed open.
TEST_P(Damaged, GivesAClearErrorAndChangesNothing) {
  const DbfDamageCase& c = GetParam();
  Pristine p = pristine(dir);
  c.damage(p.dbf, p.fpt);
  dir.write("bad.dbf", p.dbf);
  dir.write("bad.fpt", p.fpt);
  try {
    DbfTable t(dir.file("bad.dbf"));
    ADD_FAILURE() << c.what << ": opened";
  } catch (const Error& e) {
    EXPECT_EQ(e.GENCODE, c.genCode) << c.what << ": " << e.DESCRIPTION;
    EXPECT_NE(e.DESCRIPTION.find(c.text), std::string::npos) << c.what << ": " << e.DESCRIPTION;
    // "bad." fits both bad.dbf and bad.fpt, since either file may be the one at fault.
    EXPECT_NE(e.FILENAME.find("bad."), std::string::npos) << c.what;
  }
  // A failed open must not repair, truncate or restamp anything.
  EXPECT_EQ(dir.read("bad.dbf"), p.dbf) << c.what;
  EXPECT_EQ(dir.read("bad.fpt"), p.fpt) << c.what;
}

// Descriptors start at offset 32, 32 bytes each, with the type at byte 11 and the length at byte
// 16; 64 + 16 is thus the length of IMPORTE. Cutting at 70 ends the file inside that second
// descriptor.
const DbfDamageCase kDbfDamageCases[] = {
    {"empty file", [](std::string& d, std::string&) { d.clear(); }, EG_CORRUPTION, "cabecera incompleta"},
    {"truncated header", [](std::string& d, std::string&) { d.resize(20); }, EG_CORRUPTION, "cabecera incompleta"},
    {"truncated descriptors", [](std::string& d, std::string&) { d.resize(70); }, EG_CORRUPTION, "cabecera incompleta"},
    {"foreign file", [](std::string& d, std::string&) { d = std::string(200, 'x'); }, EG_CORRUPTION,
     "no es una tabla DBF"},
    {"header length too small",
     [](std::string& d, std::string&) {
       // The header length is stored low byte first in bytes 8 and 9; 40 is too short for the 129
       // bytes that three fields need.
       d[8] = 40;
       d[9] = 0;
     },
     EG_CORRUPTION, "longitud de cabecera"},
    {"numeric field of length 0", [](std::string& d, std::string&) { d[64 + 16] = 0; }, EG_CORRUPTION,
     "descriptor de campo 2 (IMPORTE): longitud 0"},
    {"field name with a bad character", [](std::string& d, std::string&) { d[32 + 1] = '\x01'; }, EG_CORRUPTION,
     "descriptor de campo 1: nombre no válido"},
    {"fields longer than the record", [](std::string& d, std::string&) { d[32 + 16] = 100; }, EG_CORRUPTION,
     "no caben en el registro"},
    {"no terminator", [](std::string& d, std::string&) { d[kHeaderLen - 1] = 'X'; }, EG_CORRUPTION, "incompleto"},
    {"unknown field type", [](std::string& d, std::string&) { d[32 + 11] = 'I'; }, EG_UNSUPPORTED, "Tipo de campo 'I'"},
    {"dBase III memo", [](std::string& d, std::string&) { d[0] = '\x83'; }, EG_UNSUPPORTED, "DBT"},
    {"memo file too short", [](std::string&, std::string& f) { f.resize(100); }, EG_CORRUPTION,
     "cabecera del fichero de memos"},
    {"memo block size 0",
     [](std::string&, std::string& f) {
       f[6] = 0;
       f[7] = 0;
     },
     EG_CORRUPTION, "tamaño de bloque"},
};

INSTANTIATE_TEST_SUITE_P(Files, Damaged, ::testing::ValuesIn(kDbfDamageCases));

TEST_F(DbfTest, MissingMemoFileIsAMissingFile) {
  Pristine p = pristine(dir);
  // Only the .dbf is written. The NOTAS field makes the table need solo.fpt, so opening fails with
  // the system's file-not-found code, 2.
  dir.write("solo.dbf", p.dbf);
  try {
    DbfTable t(dir.file("solo.dbf"));
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.OSCODE, 2);
  }
}

TEST_F(DbfTest, DamagedMemoPointersGiveErrorsWhenRead) {
  Pristine p = pristine(dir);
  // One byte for the deletion mark plus the three fields: 25 bytes a record. The memo pointer is
  // the last field, at offset 144 in record 1 and 169 in record 2.
  const int recLen = 1 + 6 + 8 + 10;
  const int memoAt = kHeaderLen + 1 + 6 + 8;
  std::memcpy(p.dbf.data() + memoAt, "    999999", 10);               // record 1: past the end
  std::memcpy(p.dbf.data() + memoAt + recLen, "      x9  ", 10);       // record 2: not a number
  // The memos start after a 512-byte header and take one 64-byte block each, so the third is at
  // 640. Its length follows a 4-byte type, high byte first, and 7F there makes it about two
  // thousand million.
  p.fpt[512 + 64 * 2 + 4] = '\x7F';                                     // record 3: length too large
  dir.write("bad.dbf", p.dbf);
  dir.write("bad.fpt", p.fpt);
  DbfTable t(dir.file("bad.dbf"));
  for (long r = 1; r <= 3; ++r) {
    t.GOTO(r);
    // A bad memo pointer does not spoil the record's other fields.
    EXPECT_EQ(t.FIELDGET(1), Value("n" + std::to_string(r) + "    "));
    try {
      t.FIELDGET(3);
      ADD_FAILURE() << r;
    } catch (const Error& e) {
      EXPECT_EQ(e.GENCODE, EG_CORRUPTION) << r;
      EXPECT_NE(e.DESCRIPTION.find("memo"), std::string::npos) << e.DESCRIPTION;
    }
  }
  // Writing a memo over a damaged pointer stores it afresh.
  t.GOTO(1);
  t.FIELDPUT(3, Value("nuevo"));
  EXPECT_EQ(t.FIELDGET(3), Value("nuevo"));
}

// count is the number of whole records expected, and also picks the memo text the last one must
// hold.
struct TolerantCase {
  const char* what;
  std::function<void(std::string& dbf)> change;
  long count;
};

class Tolerated : public DbfTest, public ::testing::WithParamInterface<TolerantCase> {};

TEST_P(Tolerated, ReadsTheRecordsThatAreReallyThere) {
  const TolerantCase& c = GetParam();
  Pristine p = pristine(dir);
  c.change(p.dbf);
  dir.write("t.dbf", p.dbf);
  dir.write("t.fpt", p.fpt);
  {
    DbfTable t(dir.file("t.dbf"));
    ASSERT_EQ(t.RECCOUNT(), c.count) << c.what;
    t.GOBOTTOM();
    EXPECT_EQ(t.FIELDGET(3), Value("memo " + std::to_string(c.count))) << c.what;
    // The new record must directly follow the last whole one; reopening then shows that the count
    // and the position were both stored properly.
    t.APPEND();
    t.FIELDPUT(1, Value("nuevo"));
  }
  DbfTable t(dir.file("t.dbf"));
  EXPECT_EQ(t.RECCOUNT(), c.count + 1) << c.what;
  t.GOBOTTOM();
  EXPECT_EQ(t.FIELDGET(1), Value("nuevo ")) << c.what;
}

// The expected count is the smaller of the header's and what fits in the file. The 30 bytes of
// garbage would make room for a fourth 25-byte record, but the header says 3; with 10 bytes cut
// off, only two whole records remain.
INSTANTIATE_TEST_SUITE_P(
    Files, Tolerated,
    ::testing::Values(
        TolerantCase{"count larger than the file", [](std::string& d) { d[4] = 100; }, 3},
        TolerantCase{"trailing garbage", [](std::string& d) { d += std::string(30, 'G'); }, 3},
        TolerantCase{"half a record at the end", [](std::string& d) { d.resize(d.size() - 10); d[4] = 3; }, 2},
        TolerantCase{"no end-of-file mark", [](std::string& d) { d.pop_back(); }, 3}));

TEST_F(DbfTest, VisualFoxProTableOpensReadOnly) {
  Pristine p = pristine(dir);
  // Same table without memo, as Visual FoxPro marks it: version 0x30 and the
  // 263-byte backlink after the descriptors.
  const std::string path = dir.file("v.dbf");
  DbfTable::create(path, {{"NOMBRE", 'C', 6, 0}}, CodePage::Windows1252);
  std::string d = dir.read("v.dbf");
  d[0] = 0x30;
  // 328 bytes, stored below as 48 and 01 in hexadecimal, low byte first.
  const int headerLen = 32 + 32 + 1 + 263;
  d.insert(32 + 32 + 1, std::string(263, '\0'));
  d[8] = static_cast<char>(headerLen & 0xFF);
  d[9] = static_cast<char>(headerLen >> 8);
  d[4] = 1;
  // One blank for the deletion mark and six characters of NOMBRE, put in ahead of the closing
  // end-of-file mark.
  d.insert(d.size() - 1, " hola  ");
  dir.write("v.dbf", d);
  DbfTable t(path);
  EXPECT_TRUE(t.readOnly());
  EXPECT_EQ(t.FIELDGET(1), Value("hola  "));
}

TEST_F(DbfTest, SecondProcessGetsTheSharingErrorUntilTheTableCloses) {
  Pristine p = pristine(dir);
  setExclusive(true);
  const std::string path = dir.file("ok.dbf");
  // Opens the table in a child process and returns the error code as its exit status, 0 when it
  // opened. A child that dies by a signal gives -1, which no check expects.
  auto openInChild = [&](bool readOnly) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int code = 0;
      try {
        DbfTable t(path, readOnly);
      } catch (const Error& e) {
        code = e.OSCODE;
      }
      // _exit skips the exit handlers and output buffers inherited from the test process.
      _exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  {
    DbfTable t(path);
    EXPECT_EQ(openInChild(false), 32);
    EXPECT_EQ(openInChild(true), 32);
  }
  {
    // The memo file alone held by us is enough to refuse the table.
    os::File memo(dir.file("ok.fpt"), os::OpenOptions{true, os::LockMode::Write});
    EXPECT_EQ(openInChild(false), 32);
  }
  EXPECT_EQ(openInChild(false), 0);
  // The second open shows that the first child left no lock behind.
  EXPECT_EQ(openInChild(false), 0);
  try {
    DbfTable t(dir.file("missing"));
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.OSCODE, 2);
  }
}

}  // namespace

namespace {

// Found by fuzzing: a damaged next-free block in the memo header made the
// next memo land gigabytes away, growing a huge sparse file.
TEST_F(DbfTest, DamagedNextFreeBlockDoesNotSendMemosFarAway) {
  Pristine p = pristine(dir);
  // The true next free block is 11: the header fills blocks 0 to 7 and the memos 8 to 10. Zero
  // points into the header and 9 at the memo of record 2, so trusting either would overwrite live
  // data.
  for (const std::uint32_t nextFree : {0x4E000028u, 0u, 9u}) {
    p.fpt[0] = static_cast<char>(nextFree >> 24);
    p.fpt[1] = static_cast<char>(nextFree >> 16);
    p.fpt[2] = static_cast<char>(nextFree >> 8);
    p.fpt[3] = static_cast<char>(nextFree);
    dir.write("t.dbf", p.dbf);
    dir.write("t.fpt", p.fpt);
    {
      DbfTable t(dir.file("t.dbf"));
      t.GOTO(1);
      // 300 characters do not fit in the single block record 1 had, so the write has to take new
      // blocks.
      t.FIELDPUT(3, Value(std::string(300, 'z')));
    }
    // 8 bytes of block header and 300 of text make 308, rounded up to 320.
    EXPECT_EQ(dir.read("t.fpt").size(), p.fpt.size() + 320) << nextFree;  // 5 blocks of 64 after the old end
    DbfTable t(dir.file("t.dbf"));
    for (long r = 1; r <= 3; ++r) {
      t.GOTO(r);
      EXPECT_EQ(t.FIELDGET(3), Value(r == 1 ? std::string(300, 'z') : "memo " + std::to_string(r))) << nextFree;
    }
  }
}

}  // namespace
