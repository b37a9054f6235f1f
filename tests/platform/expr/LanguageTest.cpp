// The rules of the expression language: comparisons, precedence, joins and
// date arithmetic, each function's edge cases, run-time failures and the
// blank-record result.

#include <gtest/gtest.h>

#include "RecordText.h"
#include "platform/expr/Expression.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Settings.h"

namespace {

// Runs small expressions against one sample record and compares each result with the Value the
// language must give. The fixture's eval compiles and evaluates in one step, which serves the
// tables of rules; tests that care whether a fault appears at compile time or on the record take
// the two steps apart. Texts such as "28/02/24" are read under date settings that live outside the
// fixture, so it resets them around each test. Further tests cover the type and length found on a
// blank record, the fields an expression uses and the exact bytes of keys.
const char* const kLanguageFields =
    "FECHA D=20240229; TIPO C1=B; NUMERO N10=345; IMPORTE N14.2=-12.75; CUENTA C12=430000000001;"
    "NOMBRE C20=Peña Ibáñez; PAGADO L=F; NOTAS M10=nota";

class Language : public ::testing::Test {
 protected:
  // The reset before a test removes what other code may have left set, and the one after it keeps
  // this test's changes from leaking.
  void SetUp() override { resetSettings(); }
  void TearDown() override { resetSettings(); }
  // An Error thrown here is not caught, so an unexpected one ends the test at that rule instead of
  // moving on to the next.
  Value eval(const std::string& text) { return Expression::compile(text, rec).evaluate(rec); }
  MemoryRecord rec = recordFromText(kLanguageFields);
};

// The literal in the table picks the Value's type: 14.0 is a number, true a logical and "B" a
// text.
struct Rule {
  const char* text;
  Value expected;
};

// Since "=" matches a prefix, swapping its operands changes the answer: "ABC" = "AB" is true and
// "AB" = "ABC" is false. A C20 field carries its padding, so NOMBRE equals the name with blanks up
// to 20 characters, but "==" against the bare name fails until TRIM removes them.
TEST_F(Language, comparisons) {
  const Rule rules[] = {
      // "=" is non-exact: the right-hand text is a prefix of the left.
      {"\"ABC\" = \"AB\"", true},
      {"\"AB\" = \"ABC\"", false},
      {"\"ABC\" = \"\"", true},
      {"\"\" = \"A\"", false},
      {"\"\" = \"\"", true},
      {"\"Peña\" = \"Peñ\"", true},
      {"NOMBRE = \"Peña\"", true},
      {"NOMBRE = \"Peña Ibáñez         \"", true},
      {"NOMBRE = \"Peña Ibáñez          X\"", false},
      // "==" is exact, trailing blanks included.
      {"\"ABC\" == \"AB\"", false},
      {"\"AB \" == \"AB\"", false},
      {"\"AB\" == \"AB\"", true},
      {"\"\" == \"\"", true},
      {"NOMBRE == \"Peña Ibáñez\"", false},
      {"TRIM(NOMBRE) == \"Peña Ibáñez\"", true},
      // The negations are those of "=".
      {"\"ABC\" != \"AB\"", false},
      {"\"ABC\" <> \"AB\"", false},
      {"\"ABC\" # \"X\"", true},
      {"\"AB\" != \"ABC\"", true},
      // Ordering counts the right-hand text's characters only.
      {"\"ABC\" > \"AB\"", false},
      {"\"ABC\" >= \"AB\"", true},
      {"\"AB\" < \"ABC\"", true},
      {"\"B\" > \"AZZ\"", true},
      {"\"a\" > \"B\"", true},
      // Windows-1252 bytes, not UTF-8: the euro sign is 0x80, below the accented letters.
      {"\"€\" < \"é\"", true},
      {"\"ñ\" > \"z\"", true},
      // Numbers, dates and logic by value.
      {"1 = 1.0", true},
      {"2 > 10", false},
      {"-1 < 0", true},
      {"IMPORTE < 0 .AND. NUMERO >= 345", true},
      {"FECHA > CTOD(\"28/02/24\")", true},
      {"CTOD(\"\") < CTOD(\"01/01/00\")", true},
      {"FECHA == STOD(\"20240229\")", true},
      {".T. = .T.", true},
      {".F. < .T.", true},
      {"PAGADO == .F.", true},
  };
  for (const auto& r : rules) EXPECT_EQ(eval(r.text), r.expected) << r.text;
}

TEST_F(Language, mixedTypesAreArgumentErrors) {
  // Known from the field types: refused when compiling.
  for (const char* text : {"\"1\" = 1", "NUMERO = \"345\"", "FECHA > 0", "PAGADO = 1", "TIPO $ NUMERO"}) {
    try {
      Expression::compile(text, rec);
      ADD_FAILURE() << text;
    } catch (const Error& e) {
      EXPECT_EQ(e.GENCODE, EG_ARG) << text;
    }
  }
  // Known only on the record: an Error when evaluating, never a crash.
  const Expression e = Expression::compile("IF(PAGADO, \"A\", 1) = \"A\"", rec);
  // PAGADO is false in the sample, so the IF yields the number 1 and the comparison with "A" fails
  // here. The two branches differ in type, which is why compiling could not settle it.
  try {
    e.evaluate(rec);
    ADD_FAILURE();
  } catch (const Error& err) {
    EXPECT_EQ(err.GENCODE, EG_ARG);
    EXPECT_NE(err.DESCRIPTION.find("no se puede comparar número con texto"), std::string::npos) << err.DESCRIPTION;
  }
  // The same compiled expression now takes the text branch and succeeds, so the earlier failure
  // belonged to the record's values and not to the expression.
  rec.set("PAGADO", true);
  EXPECT_TRUE(e.evaluateLogic(rec));
}

// The less expected rules: the sign binds tighter than the power, so -2^2 is (-2)^2 = 4; powers
// group from the left, so 2^3^2 is 8^2 = 64; % and * share a level, so 7%4*2 is 3*2 = 6; and a
// remainder keeps the sign of the dividend. The word .NOT. covers a whole comparison, while .AND.
// binds tighter than .OR.
TEST_F(Language, precedenceAndAssociativity) {
  const Rule rules[] = {
      {"2+3*4", 14.0},
      {"(2+3)*4", 20.0},
      {"2*3^2", 18.0},
      {"2**3", 8.0},
      {"-2^2", 4.0},
      {"10-4-3", 3.0},
      {"2^3^2", 64.0},
      {"7%4*2", 6.0},
      {"-7%4", -3.0},
      {"12/4/3", 1.0},
      {"+NUMERO - -5", 350.0},
      {".NOT. 1 = 2", true},
      {"!PAGADO", true},
      {".T. .OR. .F. .AND. .F.", true},
      {"!.F. .AND. .F.", false},
      {"1 < 2 = .T.", true},
      {"\"a\" $ \"cab\" .AND. 1+1 = 2", true},
      {"TIPO = \"B\" .OR. 1/0 = 1", true},    // .OR. stops at the first true
      {"TIPO = \"X\" .AND. 1/0 = 1", false},  // .AND. at the first false
      {".t. .and. .y. .and. !.n.", true},
  };
  for (const auto& r : rules) EXPECT_EQ(eval(r.text), r.expected) << r.text;
}

// Joining with "-" moves the left text's trailing blanks to the end of the result. "AB  "-"CD "
// gives "ABCD", then the right text's own blank and the two moved ones, so the total length stays
// 7. Adding a number to a date drops the fraction: 29 February plus 2.9 is 2 March. An empty date
// stays empty whatever is added.
TEST_F(Language, joinsAndDateArithmetic) {
  const Rule rules[] = {
      {"\"AB  \"-\"CD \"", "ABCD   "},
      {"\"AB  \"+\"CD\"", "AB  CD"},
      {"\"A \"-\"B \"-\"C\"", "ABC  "},
      {"\"   \"-\"X\"", "X   "},
      {"TRIM(TIPO)-\"\"", "B"},
      {"NOMBRE-\"!\"", "Peña Ibáñez!         "},
      {"CTOD(\"28/02/24\")+1", Date::fromYmd(2024, 2, 29)},
      {"1+FECHA", Date::fromYmd(2024, 3, 1)},
      {"FECHA-29", Date::fromYmd(2024, 1, 31)},
      {"FECHA-CTOD(\"31/12/23\")", 60.0},
      {"CTOD(\"\")+5", Date{}},
      {"FECHA+10^30*0+2.9", Date::fromYmd(2024, 3, 2)},
      {"FECHA+10^30", Date{}},  // past any date: empty, not an overflow
      {"FECHA-10^30", Date{}},
  };
  for (const auto& r : rules) EXPECT_EQ(eval(r.text), r.expected) << r.text;
}

TEST_F(Language, functions) {
  // These two calls give DELETED() and RECNO() something other than a default to report.
  rec.setDeleted(true);
  rec.setRecordNumber(7);
  // STR without a width gives whole numbers 10 places and others 13, but a bare field uses its own
  // width, so STR(IMPORTE) fills 14. A number that does not fit becomes asterisks: -345 needs four
  // places, so STR(-NUMERO,3) is "***". Impossible dates such as 31/02/24 turn into the empty
  // date, which DTOS writes as eight blanks. IF evaluates just the branch it takes, so the 1/0 in
  // the other one does no harm.
  const Rule rules[] = {
      {"STR(12)", "        12"},
      {"STR(-3.5)", "        -3.50"},
      {"STR(12.345,8,2)", "   12.35"},
      {"STR(123456,3)", "***"},
      {"STR(-0.001,5,2)", " 0.00"},
      {"STR(NUMERO)", "       345"},          // a bare field: its own width
      {"STR(IMPORTE)", "        -12.75"},
      {"STR(IMPORTE,6)", "   -13"},
      {"STR(NUMERO,2+1)", "345"},
      {"STR(-NUMERO,3)", "***"},
      {"STRZERO(5,3)", "005"},
      {"STRZERO(-5,4)", "-005"},
      {"STRZERO(7)", "0000000007"},
      {"DTOS(FECHA)", "20240229"},
      {"DTOS(CTOD(\"\"))", "        "},
      {"DTOC(FECHA)", "29/02/24"},
      {"DTOS(CTOD(\"31/02/24\"))", "        "},
      {"STOD(\"20240229\") = FECHA", true},
      {"YEAR(FECHA)", 2024.0},
      {"MONTH(FECHA)", 2.0},
      {"DAY(FECHA)", 29.0},
      {"DOW(FECHA)", 5.0},
      {"YEAR(CTOD(\"\"))", 0.0},
      {"IF(.T.,\"a\",\"b\")", "a"},
      {"IIF(.F.,1,2)", 2.0},
      {"IF(.T., 1, 1/0)", 1.0},
      {"EMPTY(\"  \")", true},
      {"EMPTY(0)", true},
      {"EMPTY(CTOD(\"\"))", true},
      {"EMPTY(PAGADO)", true},
      {"EMPTY(NOMBRE)", false},
      {"UPPER(\"ñandú\")", "ÑANDÚ"},
      {"LOWER(\"ÁB\")", "áb"},
      {"VAL(\"  12.5abc\")", 12.5},
      {"VAL(\"x\")", 0.0},
      {"TRIM(\"a  \")", "a"},
      {"RTRIM(\" a \")", " a"},
      {"LTRIM(\"  a \")", "a "},
      {"ALLTRIM(\" a \")", "a"},
      {"SUBSTR(\"Peña\",3,1)", "ñ"},
      {"SUBSTR(\"abc\",2)", "bc"},
      {"SUBSTR(\"abc\",-2,1)", "b"},
      {"SUBSTR(\"abc\",5)", ""},
      {"SUBSTR(\"abc\",2,-1)", ""},
      {"LEFT(\"Peña\",3)", "Peñ"},
      {"LEFT(\"abc\",-1)", ""},
      {"RIGHT(\"abc\",2)", "bc"},
      {"RIGHT(\"abc\",9)", "abc"},
      {"LEN(\"Peña\")", 4.0},
      {"LEN(NOMBRE)", 20.0},
      {"LEN(NOTAS)", 4.0},
      {"AT(\"b\",\"abcb\")", 2.0},
      {"AT(\"\",\"abc\")", 0.0},
      {"AT(\"ñ\",\"Peña\")", 3.0},
      {"RAT(\"b\",\"abcb\")", 4.0},
      {"\"\" $ \"abc\"", false},
      {"\"ñ\" $ NOMBRE", true},
      {"SPACE(3)", "   "},
      {"SPACE(-1)", ""},
      {"REPLICATE(\"ab\",3)", "ababab"},
      {"REPLICATE(\"x\",0)", ""},
      {"PADL(\"ab\",4)", "  ab"},
      {"PADR(\"ab\",4,\"*\")", "ab**"},
      {"PADR(\"abcdef\",3)", "abc"},
      {"PADC(\"a\",3)", " a "},
      {"PADL(5,3,\"0\")", "005"},
      {"PADR(FECHA,10)", "29/02/24  "},
      {"PADL(\"x\",3,\"ñ\")", "ññx"},
      {"ABS(-2)", 2.0},
      {"INT(-2.7)", -2.0},
      {"ROUND(2.675,2)", 2.68},
      {"ROUND(-2.5,0)", -3.0},
      {"ROUND(1234,-2)", 1200.0},
      {"MIN(1,2)", 1.0},
      {"MAX(FECHA,CTOD(\"01/01/24\"))", Date::fromYmd(2024, 2, 29)},
      {"MIN(FECHA,CTOD(\"\"))", Date{}},
      {"DELETED()", true},
      {"RECNO()", 7.0},
      {"EMPTY(DATE())", false},
      {"CHR(65)", "A"},
      {"CHR(241)", "ñ"},
      {"CHR(128)", "€"},
      {"ASC(\"ñ\")", 241.0},
      {"ASC(\"\")", 0.0},
      {"STRTRAN(\"a.b.c\",\".\")", "abc"},
      {"STRTRAN(\"a.b\",\".\",\"--\")", "a--b"},
      {"ISDIGIT(\"1a\")", true},
      {"ISALPHA(\"ña\")", true},
      // Names in any letter case, with or without an alias.
      {"numero", 345.0},
      {"D->NUMERO", 345.0},
      {"diario->Numero + 0", 345.0},
      {"sTr(nUmErO, 4)", " 345"},
  };
  for (const auto& r : rules) EXPECT_EQ(eval(r.text), r.expected) << r.text;
}

TEST_F(Language, runTimeFailuresAreErrors) {
  // With PAGADO false, each IF in the table yields its last argument, which has the wrong type for
  // what surrounds it. STR(1,NUMERO) asks for a width of 345, and the STRTRAN case would grow to
  // 60000 times 60000 characters, far past the 65535 a text may hold.
  const struct {
    const char* text;
    int code;
  } cases[] = {
      {"1/0", EG_ZERODIV},
      {"5%0", EG_ZERODIV},
      {"NUMERO/(NUMERO-345)", EG_ZERODIV},
      {"REPLICATE(\"x\",70000)", EG_ARG},
      {"SPACE(10^9)", EG_ARG},
      {"PADL(\"a\",10^12)", EG_ARG},
      {"STRTRAN(REPLICATE(\"a\",60000),\"a\",REPLICATE(\"b\",60000))", EG_ARG},
      {"STR(1,NUMERO)", EG_ARG},  // a width past any field
      {"IF(PAGADO,1,\"a\")+1", EG_ARG},
      {"IF(IF(PAGADO,.F.,1),1,2)", EG_ARG},
      {"UPPER(IF(PAGADO,\"a\",1))", EG_ARG},
      {"MIN(IF(PAGADO,1,FECHA),2)", EG_ARG},
  };
  for (const auto& c : cases) {
    // Compiling stays outside the try block, so a text refused at this stage fails the test
    // instead of passing for a run-time failure.
    const Expression e = Expression::compile(c.text, rec);
    try {
      e.evaluate(rec);
      ADD_FAILURE() << c.text;
    } catch (const Error& err) {
      EXPECT_EQ(err.GENCODE, c.code) << c.text << ": " << err.DESCRIPTION;
    }
  }
}

// NUMERO is a valid expression in itself; the mismatch shows when the caller asks for a condition
// or a key.
TEST_F(Language, resultOfWrongTypeForConditionOrKey) {
  const Expression number = Expression::compile("NUMERO", rec);
  EXPECT_THROW(number.evaluateLogic(rec), Error);
  std::string key;
  EXPECT_THROW(number.evaluateKey(rec, key), Error);
  // A record with fewer fields than the expression was compiled against.
  const MemoryRecord small = recordFromText("FECHA D");
  // NUMERO was compiled as the third field and this record has just one, so evaluation must throw
  // instead of reading past its fields.
  EXPECT_THROW(number.evaluate(small), Error);
}

TEST_F(Language, resultOnTheBlankRecord) {
  // Lengths come from a record with blank fields, not from the sample: IF(EMPTY(TIPO),"AB","ABC")
  // gives 2, though the sample's TIPO of "B" would give 3. For the same reason TRIM(NOMBRE) has
  // length 0. Results that are not text report 0.
  const struct {
    const char* text;
    char type;
    int length;
  } cases[] = {
      {"NOMBRE", 'C', 20},
      {"TRIM(NOMBRE)", 'C', 0},
      {"STR(NUMERO)", 'C', 10},
      {"STR(IMPORTE,8,3)+DTOS(FECHA)", 'C', 16},
      {"NOTAS", 'C', 0},
      {"IF(EMPTY(TIPO),\"AB\",\"ABC\")", 'C', 2},
      {"IF(PAGADO,\"A\",1)", 'N', 0},  // the blank record takes the second branch
      {"NUMERO*2", 'N', 0},
      {"FECHA+1", 'D', 0},
      {"EMPTY(CUENTA)", 'L', 0},
      {"1/NUMERO", 'N', 0},            // fails on the blank record: the static type
  };
  for (const auto& c : cases) {
    const Expression e = Expression::compile(c.text, rec);
    EXPECT_EQ(e.resultType(), c.type) << c.text;
    EXPECT_EQ(e.resultLength(), c.length) << c.text;
  }
  // A blank NUMERO is 0, so the trial evaluation divides by zero. Compiling still succeeds and the
  // failure is kept in blankError.
  EXPECT_TRUE(Expression::compile("1/NUMERO", rec).blankError().has_value());
  EXPECT_FALSE(Expression::compile("NUMERO", rec).blankError().has_value());
}

TEST_F(Language, fieldsUsedAreListedOnce) {
  // Field positions count from 1 and come in ascending order, not in order of use: NUMERO is named
  // first but is listed last, as 3. The alias and the letter case do not make x->tipo a second
  // field.
  EXPECT_EQ(Expression::compile("STR(NUMERO)+TIPO+x->tipo+DTOS(FECHA)", rec).fieldsUsed(),
            (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(Expression::compile("1+1", rec).fieldsUsed().empty());
}

TEST_F(Language, keyBytesAreWindows1252AndReuseTheBuffer) {
  const Expression e = Expression::compile("UPPER(NOMBRE)+\"€\"", rec);
  // evaluateKey must replace the old contents of the buffer, not append to them.
  std::string key = "previous contents that must go";
  e.evaluateKey(rec, key);
  // The literals are split because a hex escape runs on through following hex digits, and the "A"
  // or "E" after \xD1 would be taken into it. Twenty bytes of field plus the euro sign make 21.
  EXPECT_EQ(key, "PE\xD1" "A IB\xC1\xD1" "EZ         \x80");
  EXPECT_EQ(e.resultLength(), 21);
}

// DTOS and STR with a constant width build keys without the runtime's
// formatting; they must give exactly what the runtime gives.
TEST_F(Language, keyFastPathsMatchTheRuntime) {
  const Expression dtos = Expression::compile("DTOS(FECHA)", rec);
  // Years 1 and 999 check that the year is padded to four digits, and Date{} checks the blank
  // result.
  for (const Date d : {Date{}, Date::fromYmd(1, 1, 1), Date::fromYmd(999, 12, 31), Date::fromYmd(1900, 2, 28),
                       Date::fromYmd(2000, 2, 29), Date::fromYmd(9999, 12, 31)}) {
    rec.set("FECHA", d);
    std::string key;
    dtos.evaluateKey(rec, key);
    EXPECT_EQ(key, DToS(d));
  }
  for (int width = 1; width <= 16; ++width) {
    const Expression str = Expression::compile("STR(IMPORTE," + std::to_string(width) + ")", rec);
    // The values sit around the points where a width stops fitting: -99 needs three places,
    // 99999999999999 exactly 14 and its negative 15, while 1e300 fits none of the widths. The
    // halves check that ties round as Str rounds them.
    for (const double n : {0.0, -0.0, 1.0, -1.0, 7.0, -99.0, 12345.0, 2.5, -2.5, 0.4, 99999999999999.0,
                           -99999999999999.0, 123456789012345.0, 1e300}) {
      rec.set("IMPORTE", n);
      std::string key;
      str.evaluateKey(rec, key);
      EXPECT_EQ(key, Str(n, width)) << n << " in " << width;
    }
  }
}

TEST_F(Language, centuryAndDateFormatSettingsReachDtocAndCtod) {
  setCentury(true);
  EXPECT_EQ(eval("DTOC(FECHA)"), Value("29/02/2024"));
  // The century setting is still on here, so the text carries a four-digit year in the new order.
  setDateFormat(DateFormat::YMD);
  EXPECT_EQ(eval("CTOD(\"2024/02/29\") = FECHA"), Value(true));
}

}  // namespace
