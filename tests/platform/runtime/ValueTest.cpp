/*
 * Pins down what a Value reports about its content, a type letter and whether it counts as empty,
 * and how arrays behave inside it: they share storage until clone makes an independent copy.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Error.h"
#include "platform/runtime/Value.h"

TEST(Value, TypeLettersAndEmptiness) {
  const struct {
    Value v;
    char type;
    bool empty;
  } cases[] = {
      {Value(), 'U', true},          {Value(true), 'L', false},  {Value(false), 'L', true},
      {Value(0), 'N', true},         {Value(1.5), 'N', false},   {Value("  "), 'C', true},
      {Value("a"), 'C', false},      {Value(Date()), 'D', true}, {Value(Date::fromYmd(2005, 1, 1)), 'D', false},
      {Value(Array()), 'A', true},   {Value(Array{1}), 'A', false},
      {Value(CodeBlock([](const std::vector<Value>&) { return Value(1); })), 'B', false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.v.type(), c.type);
    EXPECT_EQ(c.v.isEmpty(), c.empty) << c.type;
  }
  // asNumber refuses a string, while toNumber gives 0 for this one.
  EXPECT_THROW(Value("x").asNumber(), Error);
  EXPECT_EQ(Value("x").toNumber(), 0.0);
}

TEST(Value, ArraysAreSharedUntilCloned) {
  Array a{1, "x", Array{2}};
  Value v(a);
  // Adding through v grows a from 3 to 4 elements.
  v.asArray().add(3);
  EXPECT_EQ(a.size(), 4u);
  Array c = a.clone();
  c.add(4);
  c.at(3).asArray().add(5);
  EXPECT_EQ(a.size(), 4u);
  EXPECT_EQ(a.at(3).asArray().size(), 1u);  // nested arrays are copied too
  // Positions count from 1, so both ends are tried.
  EXPECT_THROW(a.at(0), Error);
  EXPECT_THROW(a.at(5), Error);
}
