// DBSERVER's SEEK: exact, prefix, soft, last, numeric, date and descending
// keys, one table of cases over one small table.
#include <gtest/gtest.h>

#include "DbServerTestSupport.h"
#include "platform/dbf/CdxCursor.h"
#include "platform/dbf/CdxFile.h"
#include "platform/runtime/Error.h"

using namespace dbstest;

namespace {

// NOMBRE is 10 wide, so its keys are filled with blanks to 10 characters. "PERA" therefore begins
// the keys of PERA and PERAL alike, while "PERA" with six blanks matches only the two PERA rows.
std::vector<FieldDef> fruitFields() { return {{"NOMBRE", 'C', 10, 0}, {"IMPORTE", 'N', 10, 2}, {"FECHA", 'D', 8, 0}}; }

// The values are chosen to tie and to share prefixes. By name the rows run 4, 5, 2, 1, 6, 3; by
// amount 2, 5, 1, 3, 6, 4; by date 5, 3, 2, 6, 1, 4, with the empty date first. Changing a row
// shifts the record numbers expected below.
std::vector<Row> fruitRows() {
  return {
      {Value("PERA"), Value(5), Value(Date::fromYmd(2024, 3, 1))},       // 1
      {Value("MANZANA"), Value(-2), Value(Date::fromYmd(2024, 1, 15))},  // 2
      {Value("PERAL"), Value(5), Value(Date::fromYmd(2023, 12, 31))},    // 3
      {Value("LIMA"), Value(10.5), Value(Date::fromYmd(2024, 3, 1))},    // 4
      {Value("MANGO"), Value(0), Value(Date())},                         // 5
      {Value("PERA"), Value(7), Value(Date::fromYmd(2024, 2, 10))},      // 6
  };
}

// The descending tags reverse the ascending ones, ties included: NOMBRED runs 3, 6, 1, 2, 5, 4, so
// among equal keys the higher record number comes first.
std::vector<OrderDef> fruitOrders() {
  return {{"NOMBRE", "NOMBRE", "", false},
          {"NOMBRED", "NOMBRE", "", true},
          {"IMPORTE", "IMPORTE", "", false},
          {"FECHA", "FECHA", "", false},
          {"FECHAD", "FECHA", "", true}};
}

// A miss leaves the server one past the last record, which is 7 for the six fruit rows. The OEM
// test reuses this struct on a table of four, where the same position is 5.
struct ServerSeekCase {
  const char* what;
  const char* order;
  Value key;
  bool soft, last;
  bool found;
  long recno;  // 7: end of file
};

// A soft seek that stops on a greater key still returns false: the result tells whether the key
// matched, not whether a record was reached. On a soft miss, last changes nothing: MAO lands on
// record 1, the first PERA, either way.
TEST_F(DbServerTest, SeekFindsKeysByPrefixSoftAndLast) {
  auto s = makeServer(dir, "fruta", fruitFields(), fruitRows(), fruitOrders());
  const Date mar1 = Date::fromYmd(2024, 3, 1);
  const ServerSeekCase cases[] = {
      {"exact text", "NOMBRE", Value("LIMA"), false, false, true, 4},
      {"prefix takes the first key that begins with it", "NOMBRE", Value("PERA"), false, false, true, 1},
      {"prefix with last takes the last key that begins with it", "NOMBRE", Value("PERA"), false, true, true, 3},
      {"full-width key with last", "NOMBRE", Value("PERA      "), false, true, true, 6},
      {"shorter prefix", "NOMBRE", Value("MAN"), false, false, true, 5},
      {"lower case is another key", "NOMBRE", Value("pera"), false, false, false, 7},
      {"miss goes to end of file", "NOMBRE", Value("MAO"), false, false, false, 7},
      {"soft miss stops on the next greater key", "NOMBRE", Value("MAO"), true, false, false, 1},
      {"soft miss past every key", "NOMBRE", Value("ZZ"), true, false, false, 7},
      {"soft and last on a present prefix", "NOMBRE", Value("MAN"), true, true, true, 2},
      {"soft and last on an absent prefix", "NOMBRE", Value("MAO"), true, true, false, 1},
      {"descending: first in the tag's order", "NOMBRED", Value("PERA"), false, false, true, 3},
      {"descending: last", "NOMBRED", Value("PERA"), false, true, true, 1},
      {"descending: soft goes to the next in the tag's order", "NOMBRED", Value("MAO"), true, false, false, 2},
      {"numeric", "IMPORTE", Value(-2), false, false, true, 2},
      {"numeric, duplicates, first", "IMPORTE", Value(5), false, false, true, 1},
      {"numeric, duplicates, last", "IMPORTE", Value(5.0), false, true, true, 3},
      {"numeric zero", "IMPORTE", Value(0), false, false, true, 5},
      {"numeric soft", "IMPORTE", Value(6), true, false, false, 6},
      {"numeric miss", "IMPORTE", Value(6), false, false, false, 7},
      {"numeric soft past the end", "IMPORTE", Value(100), true, false, false, 7},
      {"date", "FECHA", Value(mar1), false, false, true, 1},
      {"date, last", "FECHA", Value(mar1), false, true, true, 4},
      {"date soft", "FECHA", Value(Date::fromYmd(2024, 2, 1)), true, false, false, 6},
      {"empty date", "FECHA", Value(Date()), false, false, true, 5},
      {"descending date", "FECHAD", Value(mar1), false, false, true, 4},
      {"descending date, last", "FECHAD", Value(mar1), false, true, true, 1},
      {"descending date soft", "FECHAD", Value(Date::fromYmd(2024, 2, 1)), true, false, false, 2},
  };
  for (const ServerSeekCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(s->SETORDER(c.order));
    // Each case starts from the same record, so neither the position nor an end of file left by
    // the case before can carry over.
    s->GOTO(2);
    EXPECT_EQ(s->SEEK(c.key, c.soft, c.last), c.found);
    EXPECT_EQ(s->FOUND(), c.found);
    EXPECT_EQ(s->RECNO(), c.recno);
    // A soft miss that lands on a record is not at end of file, though FOUND() is false.
    EXPECT_EQ(s->EOF_(), c.recno == 7);
  }
}

TEST_F(DbServerTest, SeekSkipsHiddenRecordsAndRefusesAWrongType) {
  auto s = makeServer(dir, "fruta", fruitFields(), fruitRows(), fruitOrders());
  s->GOTO(1);
  s->DELETE();
  setDeletedHidden(true);
  // The tag was created as NOMBRE; order names are matched without regard to case.
  s->SETORDER("nombre");
  EXPECT_TRUE(s->SEEK(Value("PERA")));
  EXPECT_EQ(s->RECNO(), 6) << "the deleted PERA is passed over";
  // With both PERA rows deleted, only PERAL is left to answer the prefix.
  s->GOTO(6);
  s->DELETE();
  EXPECT_TRUE(s->SEEK(Value("PERA")));
  EXPECT_EQ(s->RECNO(), 3) << "PERAL still begins with PERA";
  // The full-width key matches records 1 and 6 alone, and both are hidden, so the seek runs to the
  // end instead of falling through to PERAL.
  EXPECT_FALSE(s->SEEK(Value("PERA      ")));
  EXPECT_TRUE(s->EOF_());
  EXPECT_FALSE(s->SEEK(Value("PERA      "), true));
  EXPECT_EQ(s->RECNO(), 3) << "soft: the next visible key";
  s->SETORDER("IMPORTE");
  // Records 1 and 3 share the amount 5. With 1 hidden, first and last must meet on record 3.
  EXPECT_TRUE(s->SEEK(Value(5), false, true));
  EXPECT_EQ(s->RECNO(), 3);
  EXPECT_TRUE(s->SEEK(Value(5), false, false));
  EXPECT_EQ(s->RECNO(), 3) << "record 1 is hidden";
  // The setting is read at each seek: the open server finds record 1 again without reopening or
  // choosing the order anew.
  setDeletedHidden(false);
  EXPECT_TRUE(s->SEEK(Value(5)));
  EXPECT_EQ(s->RECNO(), 1) << "shown again";
  // A text key on a numeric order is an error, not a miss, and "5" is not converted to a number.
  EXPECT_THROW(s->SEEK(Value("5")), Error);
  s->SETORDER(0);
  EXPECT_FALSE(s->SEEK(Value(5))) << "natural order has no keys";
  EXPECT_TRUE(s->EOF_());
}

// An OEM table (code page 850) holds its text in that page; its keys must
// too, or another program neither finds nor maintains them.
TEST_F(DbServerTest, KeysOfAnOemTableAreInItsCodePage) {
  // This must come before the table is created, because the page is fixed then and marked in byte
  // 29 of the header.
  setAnsi(false);
  auto s = makeServer(dir, "oem", {{"NOMBRE", 'C', 6, 0}},
                      {{Value("ñandú")}, {Value("ÉTÉ")}, {Value("été")}, {Value("ÿ")}},
                      {{"NOMBRE", "NOMBRE", "", false}, {"MAYUS", "UPPER(NOMBRE)", "", false}});
  ASSERT_EQ(dir.read("oem.dbf")[29], '\x02');
  struct KeyCase {
    const char* tag;
    std::vector<std::pair<std::string, long>> keys;  // in the tag's order
  };
  // Keys sort by their bytes in page 850, so é (82) comes before É (90) and ñ (A4) comes last. In
  // MAYUS records 2 and 3 get the same key and follow record order. The literals are split after
  // \xA4 and \xA5 because a hex escape would take the following "a" or "A" as another digit.
  const KeyCase cases[] = {
      {"NOMBRE",
       {{"\x82t\x82   ", 3}, {"\x90T\x90   ", 2}, {"\x98     ", 4}, {"\xA4" "and\xA3 ", 1}}},
      // Ÿ is missing from 850: ÿ stays as it is rather than turning into "?".
      {"MAYUS",
       {{"\x90T\x90   ", 2}, {"\x90T\x90   ", 3}, {"\x98     ", 4}, {"\xA5" "AND\xE9 ", 1}}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.tag);
    // The cursor reads the stored keys straight from the index, so a conversion made by SEEK
    // cannot mask a wrongly stored key.
    dbf::CdxCursor cur(*s->indexFile()->findTag(c.tag));
    std::vector<std::pair<std::string, long>> got;
    for (bool on = cur.goTop(); on; on = cur.next()) got.emplace_back(cur.key(), cur.recno());
    EXPECT_EQ(got, c.keys);
  }
  // The key is the record's own bytes.
  s->COMMIT();
  EXPECT_NE(dir.read("oem.dbf").find("\xA4" "and\xA3 "), std::string::npos);

  // The keys are given as the program holds its text, and SEEK has to bring them to the table's
  // page before comparing. Here 5 is the end of file.
  const ServerSeekCase seeks[] = {
      {"accented text", "NOMBRE", Value("ñandú"), false, false, true, 1},
      {"accented prefix", "NOMBRE", Value("ñan"), false, false, true, 1},
      {"upper-case key", "MAYUS", Value("ÑANDÚ"), false, false, true, 1},
      {"upper-case key, last", "MAYUS", Value("ÉTÉ"), false, true, true, 3},
      {"a letter 850 lacks misses", "NOMBRE", Value("Ÿ"), false, false, false, 5},
  };
  for (const ServerSeekCase& c : seeks) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(s->SETORDER(c.order));
    EXPECT_EQ(s->SEEK(c.key, c.soft, c.last), c.found);
    EXPECT_EQ(s->RECNO(), c.recno);
  }
  s->SETORDER("MAYUS");
  // Ñ is A5 in page 850, which leaves only record 1 in scope. Taken as its Windows-1252 byte, D1,
  // it would sort above every key and leave the scope empty.
  s->ORDERSCOPE(DBSERVER::TOPSCOPE, Value("Ñ"));
  s->GOTOP();
  EXPECT_EQ(s->RECNO(), 1) << "a scope is a key of the table's page too";
}

TEST_F(DbServerTest, KeysOfAnAnsiTableStayWindows1252) {
  setAnsi(true);
  auto s = makeServer(dir, "ansi", {{"NOMBRE", 'C', 6, 0}}, {{Value("ñandú")}, {Value("ÿ")}},
                      {{"MAYUS", "UPPER(NOMBRE)", "", false}});
  dbf::CdxCursor cur(*s->indexFile()->findTag("MAYUS"));
  ASSERT_TRUE(cur.goTop());
  // Unlike page 850, Windows-1252 has Ÿ (9F), so ÿ does change here. It sorts below Ñ (D1), which
  // puts record 2 first.
  EXPECT_EQ(cur.key(), "\x9F     ");
  ASSERT_TRUE(cur.next());
  EXPECT_EQ(cur.key(), "\xD1" "AND\xDA ");
  s->SETORDER("MAYUS");
  EXPECT_TRUE(s->SEEK(Value("ÑAND")));
  EXPECT_EQ(s->RECNO(), 1);
}

}  // namespace
