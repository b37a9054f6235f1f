// STR and STRZERO of keys are formatted by hand; over a wide sweep of values,
// widths and decimals they must give exactly the runtime's Str and StrZero.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/expr/Expression.h"
#include "platform/expr/KeyText.h"
#include "platform/expr/MemoryRecord.h"
#include "platform/runtime/Number.h"

namespace {

std::vector<double> sweepValues() {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> v = {
      0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1.5, 2.5, -2.5, 0.125, -0.125, 0.005, 1.005, 2.675, -2.675,
      0.045, 1.0049999, 0.004, -0.004, -0.0049, 9.995, -9.995, 99.995, 123.456, -20.5, 1e-7, -1e-7,
      5e-324, 99999.0, 100000.0, -99999.0, 9999999999.0, 10000000000.0, 123456789012.345,
      99999999999999.0, -99999999999999.0, 999999999999999.0, 999999999999999.5, 1e15, -1e15,
      1e15 + 2, 123456789012345678.0, 1e20, -1e20, 1e300, -1e300, std::numeric_limits<double>::max(),
      inf, -inf, std::nan("")};
  // Amounts in cents, ties at the last decimal, and values of every magnitude.
  std::mt19937_64 gen(20240131);
  std::uniform_int_distribution<long long> cents(-10000000000LL, 10000000000LL);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-8, 17);
  for (int i = 0; i < 400; ++i) {
    v.push_back(static_cast<double>(cents(gen)) / 100.0);
    v.push_back((static_cast<double>(cents(gen) / 10) + 0.5) / std::pow(10.0, i % 5));
    v.push_back(unit(gen) * std::pow(10.0, exponent(gen)));
  }
  return v;
}

TEST(KeyText, strAndStrZeroMatchTheRuntime) {
  const std::vector<double> values = sweepValues();
  for (const int width : {-1, 0, 1, 2, 3, 4, 5, 7, 10, 12, 14, 16, 20, 25, 40}) {
    for (const int decimals : {-1, 0, 1, 2, 3, 4, 6, 9, 15, 16, 20}) {
      for (const double n : values) {
        std::string s = "<";
        expr::appendStr(s, n, width, decimals);
        ASSERT_EQ(s, "<" + Str(n, width, decimals)) << n << " width " << width << " decimals " << decimals;
        std::string z = "<";
        expr::appendStrZero(z, n, width, decimals);
        ASSERT_EQ(z, "<" + StrZero(n, width, decimals)) << n << " width " << width << " decimals " << decimals;
      }
    }
  }
}

// The calls as a key uses them: constant width and decimals take the fast
// path; a width from a field or out of range takes the general one.
TEST(KeyText, keysOfStrAndStrZeroMatchTheRuntime) {
  MemoryRecord rec;
  rec.addField({"IMPORTE", 'N', 14, 2});
  rec.addField({"ANCHO", 'N', 3, 0});
  rec.set("ANCHO", 6.0);
  const struct {
    const char* text;
    std::string (*expected)(double);
  } cases[] = {
      {"STR(IMPORTE,14,2)", [](double n) { return Str(n, 14, 2); }},
      {"STR(IMPORTE,6,3)", [](double n) { return Str(n, 6, 3); }},
      {"STR(IMPORTE)", [](double n) { return Str(n, 14, 2); }},
      {"STR(IMPORTE,ANCHO,1)", [](double n) { return Str(n, 6, 1); }},
      {"STRZERO(IMPORTE,10)", [](double n) { return StrZero(n, 10, 0); }},
      {"STRZERO(IMPORTE,9,2)", [](double n) { return StrZero(n, 9, 2); }},
      {"STRZERO(IMPORTE,0)", [](double n) { return StrZero(n, 0, 0); }},
      {"STRZERO(IMPORTE)", [](double n) { return StrZero(n, n == std::trunc(n) ? 10 : 13, n == std::trunc(n) ? 0 : 2); }},
  };
  for (const auto& c : cases) {
    const Expression e = Expression::compile(c.text, rec);
    for (const double n : {0.0, -0.0, 7.0, -7.0, 0.005, -0.005, 2.675, -20.5, 1234.5678, -99999.999, 1e12, -1e12}) {
      rec.set("IMPORTE", n);
      std::string key;
      e.evaluateKey(rec, key);
      EXPECT_EQ(key, c.expected(n)) << c.text << " of " << n;
      EXPECT_EQ(e.evaluate(rec), Value(c.expected(n))) << c.text << " of " << n;
    }
  }
}

}  // namespace
