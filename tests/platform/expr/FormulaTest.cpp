// Calculator formulas: numbers and arithmetic only; anything else is no number.

#include <gtest/gtest.h>

#include "platform/expr/Expression.h"

namespace {

// Evaluates calculator texts with evaluateFormula and checks that arithmetic yields the expected
// number, while text, logic, field names, faulty syntax and results out of range yield an empty
// optional.
TEST(Formula, givesTheNumber) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"2*21", 42},
      {"-(2+3)*2", -10},
      {" 1.5 + .5 ", 2},
      {"ROUND(10/3,2)", 3.33},
      {"round(2.675, 2)", 2.68},
      {"MIN(3,ABS(-7))", 3},
      {"MAX(1,2)", 2},
      {"INT(7.9)", 7},
      {"INT(-7.9)", -7},
      {"--4", 4},
      {"+4", 4},
      {"100/8", 12.5},
  };
  for (const auto& c : cases) {
    const auto r = evaluateFormula(c.text);
    // This must be ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(r.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*r, c.value) << c.text;
  }
}

TEST(Formula, refusesAnythingElse) {
  // The long product multiplies sixteen factors of about 1e20, giving about 1e320, past the
  // largest double, so an overflowing result counts as no number.
  for (const char* text :
       {"1 > 0", "2*", "", "   ", "1/0", "NUMERO", "TOTAL+1", "'a'", "\"1\"", ".T.", "STR(1)", "2^3", "2**3",
        "5%2", "1 = 1", "!1", "(1", "1,2", "ROUND(1)", "MIN(1;2)", "10^400", "1 .AND. 1", "&x", "DATE()",
        "99999999999999999999*99999999999999999999*99999999999999999999*99999999999999999999"
        "*99999999999999999999*99999999999999999999*99999999999999999999*99999999999999999999"
        "*99999999999999999999*99999999999999999999*99999999999999999999*99999999999999999999"
        "*99999999999999999999*99999999999999999999*99999999999999999999*99999999999999999999"}) {
    EXPECT_FALSE(evaluateFormula(text).has_value()) << text;
  }
}

}  // namespace
