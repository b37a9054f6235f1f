// The journal's five orders on a small journal: the IF(...) keys, the
// for-condition order, maintenance and reopening.
#include <gtest/gtest.h>

#include "DbServerTestSupport.h"

using namespace dbstest;

namespace {

// Field order matters beyond the table's layout: the rows built below are positional, so each
// value must stand at its field's place here.
std::vector<FieldDef> diarioFields() {
  return {{"ASIENTO", 'N', 7, 0}, {"FECHA", 'D', 8, 0},     {"TPASIENTO", 'C', 1, 0}, {"CLAVE", 'C', 3, 0},
          {"CLAVE_ORI", 'C', 4, 0}, {"TIPO", 'C', 1, 0},    {"NUMERO", 'N', 10, 0},   {"IMPORTE", 'N', 14, 2},
          {"CUENTA", 'C', 12, 0},  {"SALDO", 'N', 14, 2},   {"MULTI", 'C', 1, 0},     {"MARCA", 'C', 1, 0}};
}

std::vector<OrderDef> diarioOrders() {
  // In the first key IF turns TIPO "B" into "Y", which sorts after "E" but before "Z", and gives a
  // blank CUENTA "A" and a filled one "B", so a header precedes its lines. STR pads NUMERO to ten
  // characters, so that text order is numeric order.
  return {{"FECHA",
           "DTOS(FECHA)+TPASIENTO+CLAVE+IF(TIPO=\"B\",\"Y\",TIPO)+CLAVE_ORI+STR(NUMERO,10)+IF(CUENTA=\" \",\"A\", "
           "\"B\")+MULTI",
           "", false},
          {"NUMERO", "TIPO+STR(NUMERO,10)+MULTI", "", false},
          {"CUENTA", "CUENTA+DTOS(FECHA)+TPASIENTO+CLAVE+IF(TIPO=\"B\",\"Y\",TIPO)+CLAVE_ORI+STR(NUMERO,10)+MULTI", "",
           false},
          {"TPASIENTO", "DTOS(FECHA)+TPASIENTO", "TPASIENTO=\"A\".AND.EMPTY(CUENTA)", false},
          {"MARCA", "MARCA", "", false}};
}

// {date, kind, type, number, account, amount, sub-entry}
Row line(Date d, const char* kind, const char* tipo, int numero, const char* cuenta, double importe,
         const char* multi) {
  // One value per field, in the order of diarioFields. CLAVE, CLAVE_ORI and MARCA stay blank, so
  // they never decide a position until a test fills them.
  return {Value(0),    Value(d),          Value(kind), Value(""), Value(""),    Value(tipo),
          Value(numero), Value(importe), Value(cuenta), Value(0), Value(multi), Value("")};
}

std::vector<Row> journal() {
  const Date jan1 = Date::fromYmd(2024, 1, 1), jan5 = Date::fromYmd(2024, 1, 5), jul1 = Date::fromYmd(2024, 7, 1);
  // The position in this list becomes the record number that the expected walks use. Records 2 and
  // 3 have equal keys in the first two orders, so there the lower record number comes first.
  return {
      line(jan1, "A", "X", 1, "", 0, " "),      line(jan1, "A", "X", 1, "1000", 100, " "),  // 1 2
      line(jan1, "A", "X", 1, "5720", -100, " "),                                          // 3
      line(jan5, "M", "B", 7, "", 0, " "),      line(jan5, "M", "B", 7, "5720", 50, " "),   // 4 5
      line(jan5, "M", "B", 7, "4300", -50, " "),                                           // 6
      line(jan5, "M", "E", 3, "", 0, " "),      line(jan5, "M", "E", 3, "4300", 20, " "),   // 7 8
      line(jan5, "M", "E", 3, "7000", -20, " "),                                           // 9
      line(jan5, "M", "E", 3, "", 0, "1"),      line(jan5, "M", "E", 3, "4300", 5, "1"),    // 10 11
      line(jul1, "A", "X", 2, "", 0, " "),      line(jul1, "A", "X", 2, "1000", 7, " "),    // 12 13
  };
}

using Recs = std::vector<long>;

TEST_F(DbServerTest, JournalOrdersSortAsTheLedgerReadsThem) {
  auto s = makeServer(dir, "Diario", diarioFields(), journal(), diarioOrders());
  const struct {
    const char* order;
    Recs walk;
  } cases[] = {
      // Headers before lines; sub-entry headers together; a treasury "B" after "E".
      {"FECHA", {1, 2, 3, 7, 10, 8, 9, 11, 4, 5, 6, 12, 13}},
      {"NUMERO", {4, 5, 6, 7, 8, 9, 10, 11, 1, 2, 3, 12, 13}},
      {"CUENTA", {1, 7, 10, 4, 12, 2, 13, 8, 11, 6, 3, 5, 9}},
      {"TPASIENTO", {1, 12}},
      {"MARCA", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
  };
  // The second pass repeats the checks on orders read back from disk, and it too ends by
  // reopening, so the seeks below also run on a reopened table.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "as built" : "reopened");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(cases[i].order);
      ASSERT_TRUE(s->SETORDER(cases[i].order));
      EXPECT_EQ(s->INDEXORD(), static_cast<int>(i + 1)) << "orders numbered as created";
      EXPECT_EQ(walk(*s), cases[i].walk);
      // The for-condition order must count its 2 keys, not the table's 13 records.
      EXPECT_EQ(s->ORDERKEYCOUNT(), static_cast<long>(cases[i].walk.size()));
    }
    s->CLOSE();
    s = std::make_unique<DBSERVER>(dir.file("DIARIO.DBF"));
  }
  s->SETORDER("NUMERO");
  // The sought text is TIPO plus STR(3,10) without MULTI, a partial key matching records 7 to 11.
  // A plain seek stops at the first, and the third argument asks for the last.
  EXPECT_TRUE(s->SEEK(Value("E" + std::string(9, ' ') + "3")));
  EXPECT_EQ(s->RECNO(), 7);
  EXPECT_TRUE(s->SEEK(Value("E" + std::string(9, ' ') + "3"), false, true));
  EXPECT_EQ(s->RECNO(), 11);
  s->SETORDER("FECHA");
  EXPECT_TRUE(s->SEEK(Value("20240105")));
  EXPECT_EQ(s->RECNO(), 7);
  // No key starts with "202403", so the soft seek returns false yet rests on the next higher key,
  // 20240701 at record 12.
  EXPECT_FALSE(s->SEEK(Value("202403"), true));
  EXPECT_EQ(s->RECNO(), 12);
  EXPECT_FALSE(s->FOUND());

  // Maintenance: an opening header that gets an account leaves order 4; a
  // mark moves a line to the end of order 5.
  s->GOTO(12);
  // FECHA is the active order here, so the checks below prove that orders not in use are
  // maintained too.
  s->FIELDPUT("CUENTA", Value("1"));
  s->GOTO(5);
  s->FIELDPUT("MARCA", Value("X"));
  s->SETORDER("TPASIENTO");
  EXPECT_EQ(walk(*s), (Recs{1}));
  s->SETORDER("MARCA");
  s->GOBOTTOM();
  EXPECT_EQ(s->RECNO(), 5);
  s->SETORDER("CUENTA");
  EXPECT_TRUE(s->SEEK(Value("1")));
  EXPECT_EQ(s->RECNO(), 12) << "\"1\" sorts before \"1000\"";
}

}  // namespace
