/*
 * Checks the operations that rewrite or copy whole tables (PACK, ZAP, COPYDB, APPENDDB), along
 * with memo block reuse, record observers, the moment changes reach the file, and refusals on
 * read-only tables. Tests build small numbered tables, run one operation, then look at the result
 * through the table, through a second one opened later, and in the file's own bytes. Changes to a
 * record stay pending until the table moves, commits or closes, and several expected results
 * depend on that order.
 */
#include <gtest/gtest.h>

#include "DbfTestSupport.h"
#include "platform/dbf/FptFormat.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

using namespace dbftest;

namespace {

// Walks from the first visible record to the end, so the result follows the deleted setting. The
// table is left at end of file.
std::vector<double> numbersOf(DbfTable& t) {
  std::vector<double> out;
  for (t.GOTOP(); !t.EOF_(); t.SKIP()) out.push_back(t.FIELDGET("N").asNumber());
  return out;
}

// Writes each notification down as one line of text, so a test can compare content and order
// together. An appended record has no old bytes to show and is logged as "new"; for others the old
// and new bytes stand in brackets, delete flag first.
struct Recorder : RecordObserver {
  std::vector<std::string> log;
  void beforeChange(DbfTable&, const RecordChange& c) override {
    log.push_back("before " + std::to_string(c.recno) + (c.appended ? " new" : " [" + std::string(c.oldBytes) + "]") +
                  " [" + std::string(c.newBytes) + "]");
  }
  void afterChange(DbfTable&, const RecordChange& c) override { log.push_back("after " + std::to_string(c.recno)); }
  void afterRewrite(DbfTable&, Rewrite r) override { log.push_back(r == Rewrite::Pack ? "pack" : "zap"); }
};

TEST_F(DbfTest, PackRemovesDeletedRecordsAndLeavesNoScratchFile) {
  const std::string path = makeNumbered(dir, "t", 5, {2, 4});
  // Declared before the table, so it is destroyed after it: the table holds a pointer to the
  // recorder for as long as it is open.
  Recorder rec;
  {
    DbfTable t(path);
    t.addObserver(&rec);
    ASSERT_TRUE(t.PACK());
    EXPECT_EQ(t.RECCOUNT(), 3);
    EXPECT_EQ(t.RECNO(), 1);
    EXPECT_EQ(numbersOf(t), (std::vector<double>{1, 3, 5}));
    t.APPEND();  // still writable after the file was replaced
    t.FIELDPUT("N", Value(6));
  }
  // PACK tells observers of one rewrite and not of the records it moves, so the first line logged
  // is the pack itself.
  EXPECT_EQ(rec.log.front(), "pack");
  DbfTable t(path);
  EXPECT_EQ(numbersOf(t), (std::vector<double>{1, 3, 5, 6}));
  // Only the table may remain in the directory; a scratch file left by PACK would make this 2.
  EXPECT_EQ(os::listDir(dir.path()).size(), 1u);
  const auto size = dir.read("t.dbf").size();
  // Header of 32, two field entries of 32, the terminator, four records (three kept, one appended)
  // and the end mark.
  EXPECT_EQ(size, static_cast<std::size_t>(32 + 2 * 32 + 1 + 4 * t.recordLength() + 1));
}

// PACK replaces the file, so the exclusive hold has to carry over to the new one. A second open
// must still fail, with the system's sharing violation, 32.
TEST_F(DbfTest, PackedTableStaysLockedAgainstOtherOpens) {
  const std::string path = makeNumbered(dir, "t", 3, {1});
  setExclusive(true);
  DbfTable t(path);
  t.PACK();
  try {
    DbfTable second(path);
    ADD_FAILURE() << "opened a table held exclusively";
  } catch (const Error& e) {
    EXPECT_EQ(e.OSCODE, 32);
  }
}

TEST_F(DbfTest, ZapEmptiesTableAndMemo) {
  const std::string path = dir.file("z.dbf");
  DbfTable::create(path, allTypes(), CodePage::Windows1252);
  Recorder rec;
  DbfTable t(path);
  for (int i = 0; i < 3; ++i) {
    t.APPEND();
    t.FIELDPUT("NOTAS", Value(std::string(200, 'x')));
  }
  t.addObserver(&rec);
  ASSERT_TRUE(t.ZAP());
  EXPECT_EQ(rec.log.back(), "zap");
  EXPECT_EQ(t.RECCOUNT(), 0);
  EXPECT_TRUE(t.EOF_() && t.BOF());
  // Each 200-byte memo had taken four 64-byte blocks; after ZAP only the 512-byte memo header is
  // left.
  EXPECT_EQ(dir.read("z.fpt").size(), 512u);
  EXPECT_EQ(dir.read("z.dbf").size(), static_cast<std::size_t>(32 + 6 * 32 + 1 + 1));
  t.APPEND();
  t.FIELDPUT("NOTAS", Value("otra"));
  t.CLOSE();
  DbfTable again(path);
  EXPECT_EQ(again.RECCOUNT(), 1);
  EXPECT_EQ(again.FIELDGET("NOTAS"), Value("otra"));
}

// The deleted setting during the copy, with the numbers and delete flags expected in the new
// table.
struct CopyCase {
  bool hide;
  std::vector<double> numbers;
  std::vector<bool> deleted;
};

class CopyDb : public DbfTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyDb, CopiesTheVisibleRecordsWithTheirMemos) {
  const CopyCase& c = GetParam();
  const std::string path = dir.file("src.dbf");
  DbfTable::create(path, {{"N", 'N', 5, 0}, {"M", 'M', 10, 0}}, CodePage::Dos850);
  setDeletedHidden(c.hide);
  DbfTable t(path);
  for (int i = 1; i <= 4; ++i) {
    t.APPEND();
    t.FIELDPUT("N", Value(i));
    t.FIELDPUT("M", Value("memo ñ " + std::to_string(i)));
    if (i % 2 == 0) t.DELETE();
  }
  // The copy starts from the first record wherever the table stands: from record 3, records 1 and
  // 2 are still considered.
  t.GOTO(3);
  ASSERT_TRUE(t.COPYDB(dir.file("copia")));
  EXPECT_EQ(t.RECNO(), 3);  // position kept
  DbfTable copy(dir.file("copia.dbf"));
  EXPECT_EQ(copy.codePage(), CodePage::Dos850);
  std::vector<double> numbers;
  std::vector<bool> deleted;
  // Switched off after the copy, so that records copied with their delete flag are not skipped in
  // the walk below.
  setDeletedHidden(false);
  for (copy.GOTOP(); !copy.EOF_(); copy.SKIP()) {
    numbers.push_back(copy.FIELDGET("N").asNumber());
    deleted.push_back(copy.DELETED());
    // The memo text carries the record's number, so a memo attached to the wrong record shows up
    // here.
    EXPECT_EQ(copy.FIELDGET("M"), Value("memo ñ " + std::to_string(int(numbers.back()))));
  }
  EXPECT_EQ(numbers, c.numbers);
  EXPECT_EQ(deleted, c.deleted);
}

INSTANTIATE_TEST_SUITE_P(DeletedSetting, CopyDb,
                         ::testing::Values(CopyCase{true, {1, 3}, {false, false}},
                                           CopyCase{false, {1, 2, 3, 4}, {false, true, false, true}}));

// The two tables differ in field order, widths and code page. X exists only in the source, and Z
// has another type in each, so neither is carried over.
TEST_F(DbfTest, AppendFromMatchesFieldsByNameAndType) {
  const std::string src = dir.file("src.dbf");
  DbfTable::create(src, {{"B", 'C', 6, 0}, {"A", 'N', 4, 1}, {"X", 'L', 1, 0}, {"Z", 'C', 2, 0}, {"M", 'M', 10, 0}},
                   CodePage::Dos437);
  {
    DbfTable s(src);
    for (int i = 1; i <= 3; ++i) {
      s.APPEND();
      s.FIELDPUT("B", Value("año" + std::to_string(i)));
      s.FIELDPUT("A", Value(i * 1.5));
      s.FIELDPUT("Z", Value("zz"));
      s.FIELDPUT("M", Value("nota " + std::to_string(i)));
    }
    s.GOTO(2);
    s.DELETE();
  }
  const std::string dst = dir.file("dst.dbf");
  DbfTable::create(dst, {{"A", 'N', 6, 2}, {"B", 'C', 3, 0}, {"Z", 'N', 2, 0}, {"M", 'M', 10, 0}},
                   CodePage::Windows1252);
  setDeletedHidden(true);
  DbfTable t(dst);
  // This blank record is still pending when APPENDDB starts; it must stay as record 1, with the
  // new ones after it.
  t.APPEND();
  ASSERT_TRUE(t.APPENDDB(src));
  ASSERT_EQ(t.RECCOUNT(), 3);  // the blank one and records 1 and 3
  t.GOTO(2);
  EXPECT_EQ(t.FIELDGET("A"), Value(1.5));
  EXPECT_EQ(t.FIELDGET("B"), Value("año"));  // cut to 3 characters, now in Windows-1252
  EXPECT_EQ(t.fieldBytes(2), "a\xF1o");
  EXPECT_EQ(t.FIELDGET("Z"), Value(0.0));    // a C field does not go into an N field
  EXPECT_EQ(t.FIELDGET("M"), Value("nota 1"));
  t.GOTO(3);
  EXPECT_EQ(t.FIELDGET("A"), Value(4.5));
}

TEST_F(DbfTest, MemoReusesItsBlocksWhenTheNewValueFits) {
  const std::string path = dir.file("m.dbf");
  DbfTable::create(path, {{"M", 'M', 10, 0}, {"K", 'M', 10, 0}}, CodePage::Windows1252);
  DbfTable t(path);
  t.APPEND();
  auto block = [&] { return std::stol(std::string(t.fieldBytes(1))); };
  // Reads the next free block from the first four bytes of the memo file, high byte first.
  auto nextFree = [&] {
    t.COMMIT();  // the file holds what the last commit left
    const std::string h = dir.read("m.fpt");
    return dbf::getBe32(reinterpret_cast<const std::uint8_t*>(h.data()));
  };
  ASSERT_EQ(nextFree(), 8u);  // 512 / 64
  // A text to store, the block the field must then point to, and the next free block.
  struct Step {
    std::string value;
    long block;
    std::uint32_t nextFree;
  };
  // 56 bytes fill one 64-byte block with its 8-byte header; 57 need two.
  const std::vector<Step> steps = {
      {"corto", 8, 9},
      {std::string(56, 'a'), 8, 9},   // still fits: same block
      {std::string(57, 'b'), 9, 11},  // grows: appended
      {std::string(100, 'c'), 9, 11}, // fits the two blocks it has
      {"x", 9, 11},
      {std::string(200, 'd'), 11, 15},
  };
  for (const Step& s : steps) {
    t.FIELDPUT(1, Value(s.value));
    EXPECT_EQ(block(), s.block) << s.value.size();
    EXPECT_EQ(nextFree(), s.nextFree) << s.value.size();
    EXPECT_EQ(t.FIELDGET(1), Value(s.value));
  }
  // An emptied memo gives up its block number: the field goes back to ten blanks.
  t.FIELDPUT(1, Value(""));
  EXPECT_EQ(t.fieldBytes(1), std::string(10, ' '));
  EXPECT_EQ(t.FIELDGET(1), Value(""));
  EXPECT_EQ(t.FIELDGET(2), Value(""));
  EXPECT_EQ(dir.read("m.fpt").size() % 64, 0u);
}

// Notifications come once for each write of a record, not for each change. The put of "cd" and the
// DELETE reach the file together at COMMIT, so they are heard as one step from " ab" to "*cd";
// RECALL and the blank put join in the same way at SKIP(0).
TEST_F(DbfTest, ObserversHearEveryRecordChangeWithOldAndNewBytes) {
  const std::string path = dir.file("o.dbf");
  DbfTable::create(path, {{"T", 'C', 2, 0}}, CodePage::Windows1252);
  DbfTable t(path);
  Recorder rec;
  t.addObserver(&rec);
  t.APPEND();
  t.FIELDPUT(1, Value("ab"));
  t.GOTO(1);  // writes the new record
  t.FIELDPUT(1, Value("cd"));
  t.DELETE();
  t.COMMIT();
  t.RECALL();
  t.FIELDPUT(1, Value(""));
  t.SKIP(0);
  t.GOTO(1);  // nothing pending: nothing heard
  // The recorder is destroyed before the table here, so it must be taken off first. The deletion
  // flushed afterwards must leave no line in the log.
  t.removeObserver(&rec);
  t.DELETE();
  t.flush();
  EXPECT_EQ(rec.log, (std::vector<std::string>{"before 1 new [ ab]", "after 1", "before 1 [ ab] [*cd]", "after 1",
                                               "before 1 [*cd] [   ]", "after 1"}));
}

TEST_F(DbfTest, UnwrittenAppendsLeaveTheFileAReadableTable) {
  const std::string path = makeNumbered(dir, "t", 2);
  DbfTable writer(path);
  for (int i = 0; i < 5; ++i) {
    writer.APPEND();
    writer.FIELDPUT("N", Value(10 + i));
  }
  {
    // As after a crash now: the file holds the old table. (A reader cannot
    // open it beside the writer: it reads a copy of the bytes.)
    DbfTable reader(dir.write("copia.dbf", dir.read("t.dbf")), true);
    EXPECT_EQ(numbersOf(reader), (std::vector<double>{1, 2}));
  }
  // COMMIT writes the five pending records and the header's count together with them: 2 + 5 = 7,
  // the last holding 14.
  writer.COMMIT();
  DbfTable reader(dir.write("copia.dbf", dir.read("t.dbf")), true);
  EXPECT_EQ(reader.RECCOUNT(), 7);
  reader.GOBOTTOM();
  EXPECT_EQ(reader.FIELDGET("N"), Value(14.0));
  const std::string bytes = dir.read("t.dbf");
  EXPECT_EQ(bytes.back(), 0x1A);
  EXPECT_NE(bytes[1], 0);  // date of last update
}

TEST_F(DbfTest, ReadOnlyTableRefusesWrites) {
  const std::string path = makeNumbered(dir, "t", 2);
  const std::string before = dir.read("t.dbf");
  DbfTable t(path, true);
  EXPECT_TRUE(t.readOnly());
  // The calls are kept as functions so that one loop can demand the same error from each of them.
  for (auto write : std::vector<std::function<void()>>{
           [&] { t.APPEND(); }, [&] { t.FIELDPUT("N", Value(5)); }, [&] { t.DELETE(); },
           [&] { t.PACK(); }, [&] { t.ZAP(); }}) {
    try {
      write();
      ADD_FAILURE();
    } catch (const Error& e) {
      EXPECT_EQ(e.GENCODE, EG_READONLY);
    }
  }
  t.CLOSE();
  EXPECT_EQ(dir.read("t.dbf"), before);
}

}  // namespace

namespace {

TEST_F(DbfTest, CopyOntoItselfIsRefusedAndChangesNothing) {
  const std::string path = makeNumbered(dir, "t", 3);
  const std::string before = dir.read("t.dbf");
  DbfTable t(path);
  // "T" without extension and "t.DBF" both lead to the open file t.dbf. The check has to compare
  // the resolved files and not the text of the names, and must come before anything is written.
  EXPECT_THROW(t.COPYDB(dir.file("T")), Error);
  EXPECT_THROW(t.APPENDDB(dir.file("t.DBF")), Error);
  t.CLOSE();
  EXPECT_EQ(dir.read("t.dbf"), before);
}

TEST_F(DbfTest, PeekRecordReadsWithoutMoving) {
  const std::string path = makeNumbered(dir, "t", 3);
  DbfTable t(path);
  t.GOTO(2);
  t.FIELDPUT("T", Value("xx"));
  // Byte 0 is the delete flag, N takes the next five columns and T starts at byte 6.
  EXPECT_EQ(t.peekRecord(3).substr(1, 5), "    3");
  EXPECT_EQ(t.peekRecord(2).substr(6, 2), "xx");  // the current record with its pending change
  EXPECT_EQ(t.RECNO(), 2);
  // Past the last record peekRecord throws, where GOTO would go to the phantom.
  EXPECT_THROW(t.peekRecord(4), Error);
}

}  // namespace
