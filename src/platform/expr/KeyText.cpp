#include "platform/expr/KeyText.h"

#include <cmath>

#include "platform/runtime/Number.h"

namespace expr {

namespace {

constexpr double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Below this many units of the last decimal a double holds the rounded value
// so closely that printing it with that many decimals gives exactly its
// units: the error of r = units / 10^decimals is under a tenth of a unit.
// It is also where Round stops rounding.
constexpr double kExactUnits = 1e15;

}  // namespace

void appendStr(std::string& out, double n, int width, int decimals) {
  // The runtime's normalisation of the arguments.
  int w = width <= 0 ? 10 : width;
  int d = decimals < 0 ? 0 : decimals;
  if (d > 0 && d > w - 2) d = w > 2 ? w - 2 : 0;
  if (!std::isfinite(n)) {
    out.append(static_cast<std::size_t>(w), '*');
    return;
  }
  if (d >= static_cast<int>(std::size(kPow10)) || !(std::fabs(n * kPow10[d]) < kExactUnits)) {
    out += Str(n, width, decimals);
    return;
  }
  // Whole numbers without decimals, most keys' numbers, need no rounding.
  const double units = d == 0 && n == std::trunc(n) ? n : std::round(Round(n, d) * kPow10[d]);
  auto u = static_cast<unsigned long long>(std::fabs(units));
  const bool negative = units < 0;  // a rounded zero prints without its sign

  char text[24];  // filled from the end: digits, decimal point, sign
  int first = sizeof text;
  for (int i = 0; i < d; ++i, u /= 10) text[--first] = static_cast<char>('0' + u % 10);
  if (d > 0) text[--first] = '.';
  do {
    text[--first] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (negative) text[--first] = '-';

  const int size = static_cast<int>(sizeof text) - first;
  if (size > w) {
    out.append(static_cast<std::size_t>(w), '*');
    return;
  }
  out.append(static_cast<std::size_t>(w - size), ' ');
  out.append(text + first, static_cast<std::size_t>(size));
}

void appendStrZero(std::string& out, double n, int width, int decimals) {
  const std::size_t start = out.size();
  appendStr(out, n, width, decimals);
  if (out.size() == start || out[start] == '*') return;
  bool negative = false;
  for (std::size_t i = start; i < out.size(); ++i) {
    if (out[i] == '-') negative = true;
    if (out[i] == ' ' || out[i] == '-') out[i] = '0';
  }
  if (negative) out[start] = '-';
}

}  // namespace expr
