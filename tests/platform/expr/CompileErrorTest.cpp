// Compile errors: the right GENCODE and the character offset of the fault,
// and hostile text (deep nesting, long chains, stray bytes) refused without
// a crash or a deep recursion.

#include <gtest/gtest.h>

#include "RecordText.h"
#include "platform/expr/Expression.h"

namespace {

// Feeds faulty expression texts to Expression::compile against one small in-memory record and
// checks the Error that comes back: its GENCODE, its zero-based character position and the Spanish
// wording of its DESCRIPTION. The fixture's compileError turns the thrown Error into a return
// value, so tables of cases can be walked in a loop. Where a limit is tested, a text just inside
// it is also compiled and evaluated, to show that the refusal does not reach valid input.
const char* const kFields = "FECHA D; TIPO C1; NUMERO N10; NOMBRE C20; PAGADO L";

// A text that stops too early is reported at its end, so "1 +" has offset 3, its own length.
struct BadText {
  std::string text;
  int code;
  std::size_t offset;
};

class CompileErrors : public ::testing::Test {
 protected:
  // Another kind of exception is not caught here and fails the running test.
  Error compileError(const std::string& text) {
    try {
      Expression::compile(text, rec);
    } catch (const Error& e) {
      return e;
    }
    // FAIL() cannot be used in a function that returns a value. The default Error returned next
    // lets the caller's checks run on and name the case.
    ADD_FAILURE() << "compiled: " << text;
    return Error();
  }
  // GoogleTest builds a new fixture for each test, so a value set here by one test does not reach
  // the next.
  MemoryRecord rec = recordFromText(kFields);
};

// The offset depends on the fault: a wrong argument count points at the function name, a wrong
// argument type at that argument, a wrong operand at the operator, and an unclosed literal at its
// opening quote.
TEST_F(CompileErrors, codeAndOffset) {
  const BadText cases[] = {
      {"", EG_SYNTAX, 0},
      {"   ", EG_SYNTAX, 3},
      {"1 +", EG_SYNTAX, 3},
      {"(1", EG_SYNTAX, 2},
      {"1)", EG_SYNTAX, 1},
      {"1 2", EG_SYNTAX, 2},
      {"STR(1,)", EG_SYNTAX, 6},
      {"STR(1 2)", EG_SYNTAX, 6},
      {"'abc", EG_SYNTAX, 0},
      {"TIPO = \"B", EG_SYNTAX, 7},
      {"[abc", EG_SYNTAX, 0},
      {"1 & 2", EG_SYNTAX, 2},
      {"&cMacro", EG_SYNTAX, 0},
      {"NUMERO := 1", EG_SYNTAX, 7},
      {"{|| 1}", EG_SYNTAX, 0},
      {".X.", EG_SYNTAX, 0},
      {"1..2", EG_SYNTAX, 1},
      {"2E5", EG_SYNTAX, 1},
      {"TIPO->", EG_SYNTAX, 6},
      {"NOMBRE = 'ñ' .AND. é", EG_SYNTAX, 19},  // offsets count characters, not bytes
      {"NOSUCH+1", EG_NOVAR, 0},
      {"TIPO+NOSUCH", EG_NOVAR, 5},
      {"X->NOSUCH", EG_NOVAR, 3},
      {"FOO(1)", EG_NOFUNC, 0},
      {"1 + EVAL(1)", EG_NOFUNC, 4},
      {"STR()", EG_ARG, 0},
      {"STR(1,2,3,4)", EG_ARG, 0},
      {"DTOS(FECHA, 1)", EG_ARG, 0},
      {"DATE(1)", EG_ARG, 0},
      {"IF(.T.,1)", EG_ARG, 0},
      {"IF(1,2,3)", EG_ARG, 3},
      {"SUBSTR(NUMERO,1)", EG_ARG, 7},
      {"SUBSTR(TIPO,'1')", EG_ARG, 12},
      {"MIN(1,FECHA)", EG_ARG, 6},
      {"MIN('a','b')", EG_ARG, 4},
      {"STR(1,300)", EG_ARG, 6},
      {"TIPO+1", EG_ARG, 4},
      {"TIPO*2", EG_ARG, 4},
      {"FECHA+FECHA", EG_ARG, 5},
      {"-'a'", EG_ARG, 0},
      {".NOT. 1", EG_ARG, 0},
      {"1 .AND. .T.", EG_ARG, 2},
      {"PAGADO .OR. TIPO", EG_ARG, 7},
      {"DTOS(NUMERO)", EG_ARG, 5},
  };
  for (const auto& c : cases) {
    const Error e = compileError(c.text);
    EXPECT_EQ(e.GENCODE, c.code) << c.text << ": " << e.DESCRIPTION;
    EXPECT_EQ(e.position, static_cast<int>(c.offset)) << c.text << ": " << e.DESCRIPTION;
    // The colon closes the number, so offset 1 cannot be satisfied by a message that says
    // "posición 12:".
    EXPECT_NE(e.DESCRIPTION.find("posición " + std::to_string(c.offset) + ":"), std::string::npos) << e.DESCRIPTION;
  }
}

TEST_F(CompileErrors, descriptionsNameTheFault) {
  EXPECT_NE(compileError("NOSUCH").DESCRIPTION.find("no hay ningún campo NOSUCH"), std::string::npos);
  EXPECT_NE(compileError("FOO(1)").DESCRIPTION.find("no hay ninguna función FOO"), std::string::npos);
  EXPECT_NE(compileError("STR()").DESCRIPTION.find("STR: lleva de 1 a 3 argumentos, no 0"), std::string::npos);
  EXPECT_NE(compileError("(1").DESCRIPTION.find("se esperaba \")\""), std::string::npos);
  EXPECT_NE(compileError("IF(1,2,3)").DESCRIPTION.find("la condición debe ser lógica, no número en \"IF(1,2,3)\""),
            std::string::npos)
      << "the function's own words once, then the text";
  EXPECT_NE(compileError("&x").DESCRIPTION.find("macro"), std::string::npos);
}

TEST_F(CompileErrors, hostileNestingIsRefusedNotRecursed) {
  const std::string deep = std::string(5000, '(') + "1" + std::string(5000, ')');
  const std::string minuses = std::string(5000, '-') + "1";
  const std::string nots = std::string(5000, '!') + ".T.";
  std::string chain = "1";
  for (int i = 0; i < 5000; ++i) chain += "+1";
  std::string calls;
  for (int i = 0; i < 3000; ++i) calls += "ABS(";
  calls += "1" + std::string(3000, ')');
  // The "+1" chain has no brackets, yet it meets the same refusal as the nested texts.
  for (const auto& text : {deep, minuses, nots, chain, calls}) {
    const Error e = compileError(text);
    EXPECT_EQ(e.GENCODE, EG_SYNTAX) << e.DESCRIPTION.substr(0, 80);
    EXPECT_NE(e.DESCRIPTION.find("anidada en exceso"), std::string::npos);
  }
  // A long text key stays one flat join: it compiles and evaluates.
  std::string join = "TIPO";
  for (int i = 0; i < 5000; ++i) join += "+TIPO";
  // TIPO is one character wide, so the first field and its 5000 repeats give a key of exactly 5001
  // letters.
  rec.set("TIPO", "x");
  std::string key;
  Expression::compile(join, rec).evaluateKey(rec, key);
  EXPECT_EQ(key, std::string(5001, 'x'));
  // Moderate nesting is fine.
  EXPECT_EQ(Expression::compile(std::string(50, '(') + "1" + std::string(50, ')'), rec).evaluate(rec),
            Value(1.0));
}

// A text literal holds at most 65535 characters, the most any text may
// hold; a longer one is refused at its opening quote, whatever the quotes.
TEST_F(CompileErrors, textLiteralsLongerThanAnyTextAreRefusedAtTheirQuote) {
  const std::string largo(65535, 'a');
  EXPECT_EQ(Expression::compile("'" + largo + "'", rec).evaluate(rec), Value(largo));
  std::string enes;
  for (int i = 0; i < 65535; ++i) enes += "ñ";  // twice as many bytes: characters count
  EXPECT_EQ(Expression::compile("[" + enes + "]", rec).evaluate(rec), Value(enes));

  const std::string megabyte(1 << 20, 'x');
  // In the third case the bracket is character 6 but byte 7, because "ñ" takes two bytes.
  const struct {
    std::string text;
    std::size_t offset;
  } cases[] = {
      {"'" + largo + "a'", 0},
      {"NOMBRE = \"" + enes + "ñ\"", 9},
      {"'ñ' $ [" + megabyte + "]", 6},
      {"TIPO = 'B' .OR. NOMBRE = '" + megabyte + "'", 25},
  };
  for (const auto& c : cases) {
    const Error e = compileError(c.text);
    EXPECT_EQ(e.GENCODE, EG_SYNTAX) << c.offset;
    EXPECT_EQ(e.position, static_cast<int>(c.offset));
    EXPECT_NE(e.DESCRIPTION.find("de más de 65535 caracteres"), std::string::npos) << e.DESCRIPTION.substr(0, 80);
    // The refused text can exceed a million characters, so the message must not quote it whole.
    EXPECT_LT(e.DESCRIPTION.size(), 400u);
  }
}

TEST_F(CompileErrors, strayBytesAreSyntaxErrors) {
  // The explicit length 10 keeps the zero byte; without it the string would end at "TIPO", which
  // is a valid expression.
  const std::string texts[] = {std::string("TIPO\0= 'B'", 10), "\xff\xfe", "NUMERO\x01", "\xc3"};
  for (const auto& t : texts) EXPECT_EQ(compileError(t).GENCODE, EG_SYNTAX);
}

}  // namespace
