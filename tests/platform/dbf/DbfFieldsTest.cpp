/*
 * Checks how values become the bytes of a DBF record and come back: text, numbers, dates, logicals
 * and memos, the code page of the text, and the header and field list of a new table. A test
 * creates a table in the fixture's directory, writes through FIELDPUT, then compares fieldBytes,
 * the raw columns, with FIELDGET, the decoded value. Where the disk matters, the table is closed
 * and opened again, or the file's bytes are read directly; files are patched before a table opens
 * them. Values that a field cannot take must throw and leave the record as it was.
 */
#include <gtest/gtest.h>

#include "DbfTestSupport.h"
#include <cmath>

#include "platform/os/Path.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Error.h"

using namespace dbftest;

namespace {

// One field, a value to write and what must come of it. The value read differs from the one
// written where the field pads, cuts or rounds: "abc" in C 5 comes back as "abc  ".
struct FieldCase {
  const char* what;
  FieldDef def;
  Value written;
  std::string stored;  // bytes in the record (Windows-1252)
  Value read;
};

class FieldRoundTrip : public DbfTest, public ::testing::WithParamInterface<FieldCase> {};

// The checks run twice: on the table that wrote the value, and on a second one opened after the
// inner block has destroyed the first, so the bytes must have reached the file.
TEST_P(FieldRoundTrip, StoresTheStandardBytesAndReadsThemBack) {
  const FieldCase& c = GetParam();
  const std::string path = dir.file("t.dbf");
  DbfTable::create(path, {c.def}, CodePage::Windows1252);
  {
    DbfTable t(path);
    t.APPEND();
    ASSERT_TRUE(t.FIELDPUT(1, c.written));
    EXPECT_EQ(t.fieldBytes(1), c.stored);
    EXPECT_EQ(t.FIELDGET(1), c.read);
  }
  DbfTable t(path);
  ASSERT_EQ(t.RECCOUNT(), 1);
  EXPECT_EQ(t.fieldBytes(1), c.stored);
  EXPECT_EQ(t.FIELDGET(1), c.read) << valueToDebugText(t.FIELDGET(1));
}

// One case at a time: a braced list of these makes GCC 12 take the
// cases' strings for maybe uninitialised in its optimised build.
std::vector<FieldCase> fieldCases() {
  std::vector<FieldCase> v;
  const auto add = [&v](const char* what, FieldDef def, Value written, std::string stored, Value read) {
    v.push_back({what, std::move(def), std::move(written), std::move(stored), std::move(read)});
  };
  add("text padded", {"C", 'C', 5, 0}, Value("abc"), "abc  ", Value("abc  "));
  add("text cut", {"C", 'C', 3, 0}, Value("abcdef"), "abc", Value("abc"));
  // The width counts characters, not UTF-8 bytes: ñ takes two bytes in UTF-8 but one column in the
  // field. The literal is split because a hex escape takes in the hex digits after it, so the a of
  // "and" would become part of the number.
  add("accented text cut by characters", {"C", 'C', 4, 0}, Value("ñandú"), "\xF1" "and", Value("ñand"));
  add("euro sign", {"C", 'C', 2, 0}, Value("€"), "\x80 ", Value("€ "));
  // A character that Windows-1252 lacks is stored as a question mark, so the read gives "?" and
  // not the star.
  add("missing character", {"C", 'C', 1, 0}, Value("★"), "?", Value("?"));
  add("integer", {"N", 'N', 5, 0}, Value(42), "   42", Value(42.0));
  add("negative with decimals", {"N", 'N', 8, 2}, Value(-3.5), "   -3.50", Value(-3.5));
  // The double nearest to 2.675 lies slightly below it, so rounding the exact binary value would
  // give 2.67; the field must hold 2.68.
  add("rounded half away from zero", {"N", 'N', 6, 2}, Value(2.675), "  2.68", Value(2.68));
  // N 6,2 leaves three columns before the point, so 999.99 is the largest value it holds. The
  // minus sign takes one of them, which makes -99.99 the lowest.
  add("exact fit", {"N", 'N', 6, 2}, Value(999.99), "999.99", Value(999.99));
  add("negative exact fit", {"N", 'N', 6, 2}, Value(-99.99), "-99.99", Value(-99.99));
  add("zero", {"N", 'N', 4, 1}, Value(0), " 0.0", Value(0.0));
  add("date", {"D", 'D', 8, 0}, Value(Date::fromYmd(2024, 2, 29)), "20240229", Value(Date::fromYmd(2024, 2, 29)));
  add("empty date", {"D", 'D', 8, 0}, Value(Date()), "        ", Value(Date()));
  add("true", {"L", 'L', 1, 0}, Value(true), "T", Value(true));
  add("false", {"L", 'L', 1, 0}, Value(false), "F", Value(false));
  // The field holds a block number, right-aligned in ten columns, while the text goes to the memo
  // file. The first free block is 8, because the 512-byte header covers eight blocks of 64 bytes.
  add("memo", {"M", 'M', 10, 0}, Value("línea 1\r\nlínea 2"), "         8", Value("línea 1\r\nlínea 2"));
  add("empty memo", {"M", 'M', 10, 0}, Value(""), "          ", Value(""));
  return v;
}

INSTANTIATE_TEST_SUITE_P(Types, FieldRoundTrip, ::testing::ValuesIn(fieldCases()));

// The first pass reads the blank record just appended, the second the position after the last
// record: RECCOUNT is 1, so GOTO(2) lands on the phantom. Both must give the same values.
TEST_F(DbfTest, BlankFieldsAndThePhantomRecordReadAsEmptyValues) {
  const std::string path = dir.file("t.dbf");
  DbfTable::create(path, allTypes(), CodePage::Windows1252);
  DbfTable t(path);
  t.APPEND();
  for (bool phantom : {false, true}) {
    if (phantom) t.GOTO(t.RECCOUNT() + 1);
    EXPECT_EQ(t.FIELDGET("NOMBRE"), Value(std::string(10, ' ')));
    EXPECT_EQ(t.FIELDGET("IMPORTE"), Value(0.0));
    EXPECT_EQ(t.FIELDGET("FECHA"), Value(Date()));
    EXPECT_EQ(t.FIELDGET("ACTIVO"), Value(false));
    EXPECT_EQ(t.FIELDGET("NOTAS"), Value(""));
  }
  EXPECT_TRUE(t.EOF_());
  EXPECT_FALSE(t.FIELDPUT("NOMBRE", Value("x")));  // nothing to write on the phantom
  EXPECT_EQ(t.RECCOUNT(), 1);
}

TEST_F(DbfTest, ForeignSpellingsOfNumbersAndLogicsRead) {
  const std::string path = dir.file("t.dbf");
  DbfTable::create(path, {{"N", 'N', 6, 2}, {"L", 'L', 1, 0}}, CodePage::Windows1252);
  std::string bytes = dir.read("t.dbf");
  // Records written by another program: "+1.5 " left-aligned and 'y'; then "??".
  bytes.pop_back();
  // The end mark 0x1A was taken off above and goes back after the new data. The first record is
  // eight bytes: a space as delete flag, "1.5" with three spaces for N 6,2, and y for the logical.
  bytes += " 1.5   y  ?\x1A";
  // The header keeps the record count from byte 4 on, low byte first. The table was created empty,
  // so setting this one byte is enough.
  bytes[4] = 2;
  dir.write("t.dbf", bytes);
  DbfTable t(path);
  EXPECT_EQ(t.FIELDGET(1), Value(1.5));
  EXPECT_EQ(t.FIELDGET(2), Value(true));
  t.SKIP(1);
  EXPECT_EQ(t.FIELDGET(1), Value(0.0));
  EXPECT_EQ(t.FIELDGET(2), Value(false));
}

// A number that does not fit its field is the data width error, and the
// record keeps what it had: asterisks in a company's books are a value lost.
TEST_F(DbfTest, NumberTooWideIsADataWidthErrorAndWritesNothing) {
  const std::string path = dir.file("t.dbf");
  DbfTable::create(path, {{"IMPORTE", 'N', 6, 2}, {"NUMERO", 'N', 6, 0}, {"OTRO", 'C', 3, 0}},
                   CodePage::Windows1252);
  DbfTable t(path);
  t.APPEND();
  t.FIELDPUT("IMPORTE", Value(12.5));
  t.FIELDPUT("NUMERO", Value(7));
  t.FIELDPUT("OTRO", Value("abc"));
  const std::string before(t.recordBytes());
  // N 6,2 has six columns. 1000.00 needs seven, 999.995 rounds to 1000.00, and -99.995 rounds to
  // -100.00, also seven. In N 6,0 the number 1000000 has seven digits and -100000 has seven
  // columns with its sign. NaN and infinity have no digits to store and are refused the same way.
  const struct {
    const char* field;
    double n;
  } cases[] = {
      {"IMPORTE", 1000.0},      // one digit too many
      {"IMPORTE", 999.995},     // rounding adds the digit
      {"IMPORTE", -100.0},      // the sign takes a column
      {"IMPORTE", -99.995},
      {"NUMERO", 1000000},      // a counter past N 6
      {"NUMERO", -100000},
      {"NUMERO", std::nan("")},
      {"NUMERO", HUGE_VAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.n));
    try {
      t.FIELDPUT(c.field, Value(c.n));
      // Reached only when the put returns without throwing.
      ADD_FAILURE() << "stored";
    } catch (const Error& e) {
      EXPECT_EQ(e.GENCODE, EG_DATAWIDTH);
      EXPECT_EQ(e.FILENAME, path);
      EXPECT_NE(e.DESCRIPTION.find("no cabe en el campo " + std::string(c.field)), std::string::npos)
          << e.DESCRIPTION;
    }
    // Compared after each refusal, so a put that changes the record before it throws is caught at
    // the case that did it.
    EXPECT_EQ(t.recordBytes(), before);
  }
  t.CLOSE();
  DbfTable again(path);
  EXPECT_EQ(again.FIELDGET("IMPORTE"), Value(12.5));
  EXPECT_EQ(again.FIELDGET("NUMERO"), Value(7.0));
}

// Asterisks another program left in a field read as they always did (0),
// and the field takes a number that fits.
TEST_F(DbfTest, AsterisksWrittenByAnotherProgramStillRead) {
  const std::string path = dir.file("t.dbf");
  DbfTable::create(path, {{"N", 'N', 6, 2}}, CodePage::Windows1252);
  std::string bytes = dir.read("t.dbf");
  bytes.pop_back();
  // One record of seven bytes: the delete flag and six asterisks filling N 6,2.
  bytes += " ******\x1A";
  bytes[4] = 1;
  dir.write("t.dbf", bytes);
  DbfTable t(path);
  EXPECT_EQ(t.FIELDGET(1), Value(0.0));
  EXPECT_TRUE(t.FIELDPUT(1, Value(5)));
  EXPECT_EQ(t.fieldBytes(1), "  5.00");
}

TEST_F(DbfTest, WrongValueTypeIsADataTypeErrorAndWritesNothing) {
  const std::string path = dir.file("t.dbf");
  DbfTable::create(path, allTypes(), CodePage::Windows1252);
  DbfTable t(path);
  t.APPEND();
  const std::string before(t.recordBytes());
  for (const char* name : {"NOMBRE", "IMPORTE", "FECHA", "ACTIVO", "NOTAS"}) {
    try {
      // A Value built without arguments fits none of the five field types, so each put must throw
      // before it touches the record.
      t.FIELDPUT(name, Value());
      ADD_FAILURE() << name;
    } catch (const Error& e) {
      EXPECT_EQ(e.GENCODE, EG_DATATYPE) << name;
    }
  }
  EXPECT_EQ(t.recordBytes(), before);
  EXPECT_THROW(t.FIELDGET("NOSUCH"), Error);
}

// A code page, the mark it leaves in the table header, the answer INFO(25) gives for it, and the
// bytes of the sample text.
struct CodePageCase {
  CodePage cp;
  std::uint8_t mark;
  bool ansi;
  std::string stored;  // "ñé€" in the code page
};

class CodePages : public DbfTest, public ::testing::WithParamInterface<CodePageCase> {};

TEST_P(CodePages, TextIsStoredInTheTablesCodePage) {
  const CodePageCase& c = GetParam();
  const std::string path = dir.file("cp.dbf");
  DbfTable::create(path, {{"T", 'C', 3, 0}, {"M", 'M', 10, 0}}, c.cp);
  // Byte 29 of the header tells a reader which code page the text is in.
  EXPECT_EQ(static_cast<std::uint8_t>(dir.read("cp.dbf")[29]), c.mark);
  {
    DbfTable t(path);
    t.APPEND();
    t.FIELDPUT("T", Value("ñé€"));
    t.FIELDPUT("M", Value("ñé€"));
  }
  DbfTable t(path);
  EXPECT_EQ(t.INFO(25), Value(c.ansi));
  EXPECT_EQ(t.fieldBytes(1), c.stored);
  const std::string fpt = dir.read("cp.fpt");
  // The first memo starts at block 8, byte 512, and its text follows an 8-byte block header.
  EXPECT_EQ(fpt.substr(512 + 8, 3), c.stored);
  // The DOS pages have no euro sign, so a question mark was stored and is what comes back.
  const std::string back = c.stored.back() == '?' ? "ñé?" : "ñé€";
  EXPECT_EQ(t.FIELDGET(1), Value(back));
  EXPECT_EQ(t.FIELDGET(2), Value(back));
}

// ñ and é have the same bytes in both DOS pages, so those two cases differ only in the mark.
INSTANTIATE_TEST_SUITE_P(
    Marks, CodePages,
    ::testing::Values(CodePageCase{CodePage::Windows1252, 0x03, true, "\xF1\xE9\x80"},
                      CodePageCase{CodePage::Dos850, 0x02, false, "\xA4\x82?"},
                      CodePageCase{CodePage::Dos437, 0x01, false, "\xA4\x82?"}));

// With no code page given, create takes it from the setting in force at that moment: 0x02 is the
// mark of Dos850, 0x03 that of Windows1252.
TEST_F(DbfTest, DefaultCodePageFollowsTheAnsiSetting) {
  setAnsi(false);
  DbfTable::create(dir.file("oem.dbf"), numbered());
  EXPECT_EQ(dir.read("oem.dbf")[29], 0x02);
  setAnsi(true);
  DbfTable::create(dir.file("ansi.dbf"), numbered());
  EXPECT_EQ(dir.read("ansi.dbf")[29], 0x03);
}

TEST_F(DbfTest, StructureQueries) {
  const std::string path = dir.file("Diario.dbf");
  DbfTable::create(path, {{"cuenta", 'C', 12, 0}, {"importe", 'N', 14, 2}, {"notas", 'M', 10, 0}},
                   CodePage::Windows1252);
  DbfTable t(dir.file("DIARIO"), false, "");
  EXPECT_EQ(t.FILESPEC(), path);  // found without regard to case, ".dbf" added
  EXPECT_EQ(t.NAME(), "DIARIO");
  EXPECT_EQ(t.ALIAS(), "DIARIO");
  EXPECT_EQ(t.FCOUNT(), 3);
  EXPECT_EQ(t.FIELDPOS("Importe"), 2);
  // Lookups that find nothing give 0 for a position and an empty string for a name; they do not
  // throw.
  EXPECT_EQ(t.FIELDPOS("nada"), 0);
  EXPECT_EQ(t.FIELDNAME(1), "CUENTA");
  EXPECT_EQ(t.FIELDNAME(4), "");
  // The arrays count from 1: row 2 is the second field, and its items are name, type, width and
  // decimals. Names come back in upper case.
  const Array s = t.DBSTRUCT();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s.at(2).asArray().at(1), Value("IMPORTE"));
  EXPECT_EQ(s.at(2).asArray().at(2), Value("N"));
  EXPECT_EQ(s.at(2).asArray().at(3), Value(14));
  EXPECT_EQ(s.at(2).asArray().at(4), Value(2));
  EXPECT_EQ(s.at(3).asArray().at(2), Value("M"));
  // The header as the standard format has it: version with memo, 3 fields.
  const std::string h = dir.read("Diario.dbf");
  EXPECT_EQ(static_cast<std::uint8_t>(h[0]), 0xF5);
  // The header length is stored low byte first: 32 bytes, 32 for each of three fields and the 0x0D
  // terminator make 129, so the terminator is at offset 128.
  EXPECT_EQ(static_cast<std::uint8_t>(h[8]) | static_cast<std::uint8_t>(h[9]) << 8, 32 + 3 * 32 + 1);
  EXPECT_EQ(h[32 + 3 * 32], 0x0D);
  EXPECT_EQ(h.back(), 0x1A);
}

// Refused in turn: no fields, a name over ten characters, a name starting with a digit, two names
// differing only in case, a zero width, a number wider than 20, three decimals in four columns
// ("0.000" needs five), and an unknown type.
TEST_F(DbfTest, CreateRefusesABadStructure) {
  const std::vector<std::vector<FieldDef>> bad = {
      {},
      {{"TOO_LONG_NAME", 'C', 5, 0}},
      {{"1ST", 'C', 5, 0}},
      {{"A", 'C', 5, 0}, {"a", 'N', 5, 0}},
      {{"A", 'C', 0, 0}},
      {{"A", 'N', 21, 0}},
      {{"A", 'N', 4, 3}},
      {{"A", 'X', 4, 0}},
  };
  for (const auto& fields : bad) {
    EXPECT_THROW(DbfTable::create(dir.file("bad.dbf"), fields, CodePage::Windows1252), Error);
    // The structure must be rejected before a file is left on disk.
    EXPECT_FALSE(os::exists(dir.file("bad.dbf")));
  }
}

}  // namespace

namespace {

// Numbers are stored exactly as the runtime's Str writes them, for values
// near rounding halves, negative zeros, and values that just fit or not.
TEST_F(DbfTest, NumbersAreStoredAsStrWritesThem) {
  const std::string path = dir.file("n.dbf");
  std::vector<FieldDef> fields;
  const int widths[][2] = {{1, 0}, {3, 0}, {5, 0}, {7, 2}, {10, 0}, {14, 2}, {12, 4}, {20, 6}, {4, 2}};
  for (std::size_t i = 0; i < std::size(widths); ++i)
    fields.push_back({"F" + std::to_string(i), 'N', widths[i][0], widths[i][1]});
  DbfTable::create(path, fields, CodePage::Windows1252);
  DbfTable t(path);
  t.APPEND();
  std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.005, 2.675, -2.675, 0.125, 0.045, -0.004, 9.995, 99.995,
                                 999.5, -999.5, 1e14, -1e14, 123456789.125, 1e20, 0.0049999, 4.35, 1.15};
  // A fixed seed gives the same values on each run, so a failure can be repeated.
  std::uint64_t seed = 12345;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top 53 bits divided by 2 to the 53rd give a value from 0 up to 1; taking 0.5 away
    // spreads the results over both signs.
    const double mantissa = static_cast<double>(seed >> 11) / 9007199254740992.0 - 0.5;
    const int scale = static_cast<int>((seed >> 3) % 12);
    values.push_back(mantissa * std::pow(10.0, scale));
    values.push_back(std::round(mantissa * 1e6) / 1000.0);  // three decimals: many halves
  }
  for (double v : values)
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string want = Str(v, fields[i].length, fields[i].decimals);
      // Copied before the put, to compare with after a refusal. For example 9.995 in N 4,2 rounds
      // to 10.00, five columns, so the field must keep the previous value's bytes.
      const std::string old(t.fieldBytes(static_cast<int>(i + 1)));
      if (want.find('*') != std::string::npos) {
        // Where Str gives asterisks the field refuses the number.
        ASSERT_THROW(t.FIELDPUT(static_cast<int>(i + 1), Value(v)), Error) << v;
        ASSERT_EQ(t.fieldBytes(static_cast<int>(i + 1)), old);
        continue;
      }
      t.FIELDPUT(static_cast<int>(i + 1), Value(v));
      ASSERT_EQ(t.fieldBytes(static_cast<int>(i + 1)), want)
          << v << " in N " << fields[i].length << "." << fields[i].decimals;
    }
}

}  // namespace
