/*
 * Tests the in-memory table JTABLA and its numeric variant JTABLANUM. Rows are numbered from 1,
 * and the place after the last row, RECCOUNT() + 1, is the end, where reads give defaults and
 * writes are refused. Most cases build a small table with withRows, move or change it, then check
 * RECNO, RECCOUNT and the BOF and EOF_ flags together, since one operation can touch them all. The
 * table works on an array of rows that it can share with its caller. The last test passes rows
 * through a DBF file on disk and back.
 */
#include <gtest/gtest.h>

#include "core/JTabla.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/TableCopy.h"
#include "platform/runtime/Settings.h"
#include "support/TempDir.h"
#include "support/DataServerCases.h"

namespace {

// Each entry is name, type, length and decimals. The order matters: tests also address these
// fields by position, 1 to 4.
Array structure() {
  return Array{Value(Array{"NOMBRE", "C", 10, 0}), Value(Array{"IMPORTE", "N", 12, 2}),
               Value(Array{"FECHA", "D", 8, 0}), Value(Array{"MARCA", "L", 1, 0})};
}

// Row i holds "R" plus i in NOMBRE and i in IMPORTE, so a test can tell which row it landed on or
// which row moved. FECHA and MARCA keep the defaults of a new row.
JTABLA withRows(int n) {
  JTABLA t;
  t.PONSTRU(structure());
  for (int i = 1; i <= n; ++i) {
    t.APPEND();
    t.FIELDPUT("NOMBRE", Value("R" + std::to_string(i)));
    t.FIELDPUT("IMPORTE", Value(i));
  }
  // APPEND leaves the new row current, so without this the table would come back on row n.
  t.GOTOP();
  return t;
}

// Gives the current row's text without padding: FIELDPUT keeps "R3" as given and does not fill it
// to the field's 10 characters.
std::string nombre(JTABLA& t) { return t.FIELDGET("NOMBRE").toText(); }

}  // namespace

TEST(JTABLA, PassesTheSharedNavigationCases) {
  testsupport::runSharedNavigationCases([](const std::vector<std::string>& rows) {
    auto t = std::make_unique<JTABLA>();
    t->PONSTRU(Array{Value(Array{"NOMBRE", "C", 10, 0})});
    for (const auto& r : rows) {
      t->APPEND();
      t->FIELDPUT(1, Value(r));
    }
    t->GOTOP();
    return t;
  });
}

TEST(JTABLA, WithoutStructureHasNoFieldsAndAppendsEmptyRows) {
  JTABLA t;
  // With no rows the end is position 1, so both flags hold at once.
  EXPECT_EQ(t.RECNO(), 1);
  EXPECT_TRUE(t.BOF());
  EXPECT_TRUE(t.EOF_());
  EXPECT_TRUE(t.FIELDGET(1).isNil());
  EXPECT_TRUE(t.APPEND());
  EXPECT_EQ(t.DATA()[0].asArray().size(), 0u);
}

TEST(JTABLA, EmptyTableWithStructure) {
  JTABLA t(structure());
  t.GOBOTTOM();
  // No move, search or sort may shift an empty table away from position 1.
  t.GOTO(3);
  EXPECT_FALSE(t.SKIP(1));
  EXPECT_FALSE(t.SEEK(Value("X")));
  t.SORT(Value(1));
  EXPECT_EQ(t.RECNO(), 1);
  EXPECT_TRUE(t.BOF() && t.EOF_());
  EXPECT_EQ(t.FIELDGET("IMPORTE").asNumber(), 0.0);
}

TEST(JTABLA, GotoZeroAtTheEndKeepsEofAndGotoPastKeepsBof) {
  auto t = withRows(5);
  // Position 6 is the end of five rows. GOTO(0) then goes to row 1 and sets BOF without clearing
  // EOF; GOTO(9) stops at 6 and leaves BOF set.
  t.GOTO(6);
  t.GOTO(0);
  EXPECT_EQ(t.RECNO(), 1);
  EXPECT_TRUE(t.BOF());
  EXPECT_TRUE(t.EOF_());
  t.GOTO(9);
  EXPECT_EQ(t.RECNO(), 6);
  EXPECT_TRUE(t.BOF());
}

TEST(JTABLA, AtTheEndReadsDefaultsAndWritesNothing) {
  auto t = withRows(3);
  t.GOTO(3);
  t.SKIP(1);
  EXPECT_EQ(t.FIELDGET("NOMBRE").asText(), "");
  EXPECT_TRUE(t.FIELDGET("FECHA").asDate().isEmpty());
  EXPECT_FALSE(t.FIELDGET("MARCA").asLogic());
  EXPECT_FALSE(t.FIELDPUT("NOMBRE", Value("X")));
  EXPECT_EQ(t.RECCOUNT(), 3);
  t.SKIP(0);
  EXPECT_EQ(t.RECNO(), 4);
  EXPECT_EQ(t.FIELDGET("NOMBRE").asText(), "") << "SKIP(0) at the end must not read past the rows";
}

TEST(JTABLA, SeekWithPredicateSearchesFromRowOne) {
  auto t = withRows(4);
  // Starting on row 4 matters: a search from the current row would stop there, as 4 >= 2 also
  // holds, and not at row 2.
  t.GOTO(4);
  EXPECT_TRUE(t.SEEK([](const Array& r) { return r[1].asNumber() >= 2; }));
  EXPECT_EQ(t.RECNO(), 2);
  // A code block gets the row as its first argument. Array items count from 0, so [1] is IMPORTE,
  // the second field.
  const Value block(CodeBlock([](const std::vector<Value>& a) { return Value(a[0].asArray()[1].asNumber() == 3); }));
  EXPECT_TRUE(t.SEEK(block));
  EXPECT_EQ(t.RECNO(), 3);
}

TEST(JTABLA, CapacityIs65535RowsThroughAppendAndInsert) {
  JTABLA t(Array{Value(Array{"N", "N", 5, 0})});
  // Fills the rows directly up to one below the limit, so that a single APPEND reaches 65535 and
  // the next one must fail.
  auto& items = const_cast<Array&>(t.DATA()).items();
  items.resize(65534, Value(Array{Value(0)}));
  EXPECT_TRUE(t.APPEND());
  EXPECT_EQ(t.RECCOUNT(), 65535);
  EXPECT_FALSE(t.APPEND());
  t.GOTO(5);
  EXPECT_FALSE(t.INSERT());
  EXPECT_EQ(t.RECCOUNT(), 65535);
}

TEST(JTABLA, InsertDeleteAndCut) {
  auto t = withRows(5);
  // The blank row takes position 3 and stays current, while the old row 3 moves to 4.
  t.GOTO(3);
  EXPECT_TRUE(t.INSERT());
  EXPECT_EQ(t.RECNO(), 3);
  EXPECT_EQ(t.RECCOUNT(), 6);
  EXPECT_EQ(nombre(t), "");
  t.GOTO(4);
  EXPECT_EQ(nombre(t), "R3");

  auto d = withRows(5);
  // Deleting the last row steps back to the new last one. Deleting row 2 keeps the position, so
  // the row that followed, R3, becomes current.
  d.GOTO(5);
  d.DELETE();
  EXPECT_EQ(d.RECCOUNT(), 4);
  EXPECT_EQ(d.RECNO(), 4);
  d.GOTO(2);
  d.DELETE();
  EXPECT_EQ(nombre(d), "R3");

  auto one = withRows(1);
  one.DELETE();
  EXPECT_TRUE(one.BOF() && one.EOF_());

  auto b = withRows(9);
  // Cuts rows 4 to 9. The current row 7 is among them, and the table goes back to row 1. A cut
  // starting just past the last row removes nothing.
  b.GOTO(7);
  b.BORRADESDE(4);
  EXPECT_EQ(b.RECCOUNT(), 3);
  EXPECT_EQ(b.RECNO(), 1);
  b.BORRADESDE(b.RECCOUNT() + 1);
  EXPECT_EQ(b.RECCOUNT(), 3);
  b.BORRADESDE(1);
  EXPECT_TRUE(b.BOF() && b.EOF_());

  auto end = withRows(2);
  end.GOTO(3);
  end.DELETE();
  EXPECT_EQ(end.RECCOUNT(), 2) << "at the end there is no row to delete";
}

TEST(JTABLA, MoveRowsUpAndDown) {
  auto t = withRows(5);
  EXPECT_FALSE(t.SUBIR());
  t.GOBOTTOM();
  EXPECT_FALSE(t.BAJAR());
  t.GOTO(4);
  // The row pointer follows the moved row: R4 goes from 4 to 3 and stays current, and R3 takes its
  // place at 4.
  EXPECT_TRUE(t.SUBIR());
  EXPECT_EQ(t.RECNO(), 3);
  EXPECT_EQ(nombre(t), "R4");
  t.GOTO(4);
  EXPECT_EQ(nombre(t), "R3");
}

TEST(JTABLA, FieldLookupAndConversions) {
  JTABLA t(structure());
  // Case and trailing blanks are ignored, but a shortened name does not match. Positions outside 1
  // to 4 give 0, the same as an unknown name.
  EXPECT_EQ(t.FIELDPOS("NOMBRE  "), 1);
  EXPECT_EQ(t.FIELDPOS("nombre"), 1);
  EXPECT_EQ(t.FIELDPOS("NOMBR"), 0);
  EXPECT_EQ(t.FIELDPOS(Value(0)), 0);
  EXPECT_EQ(t.FIELDPOS(Value(5)), 0);
  EXPECT_TRUE(t.STRING2USUAL("t", 4).asLogic());
  EXPECT_FALSE(t.STRING2USUAL("S", 4).asLogic());
  EXPECT_FALSE(t.STRING2USUAL("N", 4).asLogic());
  EXPECT_EQ(t.USUAL2STRING(Value(true), 4), "T");
  // Blank rows and converted text are filled to the field's width, unlike values stored by
  // FIELDPUT.
  EXPECT_EQ(t.EMPTYROW()[0].asText(), std::string(10, ' '));
  EXPECT_EQ(t.STRING2USUAL("abc", 1).asText(), "abc       ");
  // Width 12 with 2 decimals: eight blanks before the four characters of "3.50".
  EXPECT_EQ(t.USUAL2STRING(Value(3.5), 2), "        3.50");
  EXPECT_EQ(t.USUAL2STRING(Value(Date::fromYmd(2005, 3, 5)), 3), "20050305");
}

// DEFAULTVALUE takes the field the way FIELDPOS does: by position, name or
// symbol, in any case; a field not found has no type and gives NIL.
TEST(JTABLA, DefaultValueByPositionNameOrSymbol) {
  // No row is added before the loop: the defaults come from the structure alone.
  JTABLA t(structure());
  const struct {
    Value field;
    Value want;
  } cases[] = {
      {Value(1), Value("")},           {Value("IMPORTE"), Value(0.0)},  {Value("fecha "), Value(Date{})},
      {Value("Marca"), Value(false)},  {Value(0), Value()},             {Value(5), Value()},
      {Value("NADA"), Value()},        {Value(Date{}), Value()},
  };
  for (const auto& c : cases) {
    const Value got = t.DEFAULTVALUE(c.field);
    EXPECT_EQ(got.type(), c.want.type()) << c.field.toText();
    EXPECT_EQ(got, c.want) << c.field.toText();
  }
  EXPECT_EQ(t.DEFAULTVALUE(2), Value(0.0));

  // A symbol finds its field in any case, for reading and writing alike.
  t.APPEND();
  // Returns the value written, or NIL when no field has that name.
  EXPECT_EQ(t.SYMFIELDPUT("nombre", Value("X")), Value("X"));
  EXPECT_EQ(t.SYMFIELDGET("NOMBRE"), Value("X"));
  EXPECT_EQ(t.SYMFIELDPUT("NADA", Value("Y")), Value());
}

TEST(JTABLA, SharesTheCallersRowsAndEmptiesOnEmptyData) {
  JTABLA t(structure());
  Array rows{Value(Array{"A", 1, Date(), false})};
  // The rows are shared, not copied, so a FIELDPUT through the table shows in the caller's array.
  t.PONDATOS(rows);
  t.FIELDPUT("NOMBRE", Value("B"));
  EXPECT_EQ(rows[0].asArray()[0].asText(), "B");
  t.PONDATOS(Array{});
  EXPECT_EQ(t.RECCOUNT(), 0);
  EXPECT_TRUE(t.BOF() && t.EOF_());
}

TEST(JTABLANUM, AppendsAndReadsNumbers) {
  JTABLANUM t(7, 2);
  EXPECT_TRUE(t.NUEVO(12.5));
  EXPECT_EQ(t.NUMERO(1), 12.5);
  // Row 2 does not exist, and a read past the end gives 0 and not NIL.
  EXPECT_EQ(t.NUMERO(2), 0.0);
  EXPECT_EQ(t.ELEMENTOS(), 1);
}

TEST(JTABLANUM, NuevoOnAFullTableDoesNotOverwriteTheCurrentRow) {
  JTABLANUM t(7, 0);
  auto& items = const_cast<Array&>(t.DATA()).items();
  // Row i + 1 holds i, so row 10 holds 9. When the append is refused, 99 must not land in that
  // current row.
  for (int i = 0; i < 65535; ++i) items.push_back(Value(Array{Value(i)}));
  t.GOTO(10);
  EXPECT_FALSE(t.NUEVO(99));
  EXPECT_EQ(t.NUMERO(10), 9.0);
}

// COPYDB and APPENDDB are routines over any data server: the in-memory
// table copies its rows by value into a DBF table and takes rows from one.
TEST(JTABLA, CopiesToAndAppendsFromADbfTable) {
  // The copy takes its code page from the settings, so values left by an earlier test would change
  // the result.
  resetSettings();
  testsupport::TempDir dir;
  JTABLA t = withRows(3);
  t.GOTO(2);
  t.FIELDPUT("FECHA", Value(Date::fromYmd(2024, 2, 29)));
  t.FIELDPUT("MARCA", Value(true));
  t.FIELDPUT("NOMBRE", Value("Peña"));
  dbf::copyTo(t, dir.file("copia"));
  EXPECT_EQ(t.RECNO(), 2) << "position kept";
  {
    // The inner block ends this table's life before appendFrom reads the same file.
    DbfTable c(dir.file("copia"));
    EXPECT_EQ(c.codePage(), CodePage::Windows1252) << "the setting's code page";
    ASSERT_EQ(c.RECCOUNT(), 3);
    c.GOTO(2);
    // The DBF field is fixed at 10 characters, so the four of "Peña" come back with six blanks.
    EXPECT_EQ(c.FIELDGET("NOMBRE"), Value("Peña      "));
    EXPECT_EQ(c.FIELDGET("IMPORTE"), Value(2.0));
    EXPECT_EQ(c.FIELDGET("FECHA"), Value(Date::fromYmd(2024, 2, 29)));
    EXPECT_EQ(c.FIELDGET("MARCA"), Value(true));
  }
  JTABLA back;
  // Fields are matched by name: IMPORTE is first here but second in the file. OTRO has no source
  // field and stays empty.
  back.PONSTRU(Array{Value(Array{"IMPORTE", "N", 12, 2}), Value(Array{"OTRO", "C", 3, 0})});
  dbf::appendFrom(back, dir.file("copia"));
  ASSERT_EQ(back.RECCOUNT(), 3);
  // The last row appended is left current, so the reads below see row 3.
  EXPECT_EQ(back.RECNO(), 3);
  EXPECT_EQ(back.FIELDGET("IMPORTE"), Value(3.0));
  EXPECT_EQ(back.FIELDGET("OTRO"), Value(std::string()));
}
