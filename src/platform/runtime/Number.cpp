#include "platform/runtime/Number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/runtime/Codec.h"
#include "platform/runtime/Settings.h"

namespace {

double pow10(int d) {
  static const double table[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
  if (d >= 0 && d <= 18) return table[d];
  return std::pow(10.0, d);
}

}  // namespace

double Round(double n, int decimals) {
  if (!std::isfinite(n)) return n;
  const double p = pow10(decimals);
  const double scaled = n * p;
  if (std::fabs(scaled) >= 1e15) return n;  // beyond double precision: nothing to round
  // Far from a tie the binary noise cannot change the result: skip the text round trip.
  const double frac = std::fabs(scaled - std::trunc(scaled));
  if (std::fabs(frac - 0.5) > std::fabs(scaled) * 1e-13 + 1e-9) return std::round(scaled) / p;
  // Near a tie, decide on 15 significant digits, which strips the binary
  // noise of decimal literals (2.675 * 100 = 267.49999999999997).
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", scaled);
  const double clean = std::strtod(buf, nullptr);
  return std::round(clean) / p;
}

std::string Str(double n) {
  // Ten integer positions, twenty for numbers of eleven digits or more, so
  // that a large amount still shows instead of turning into asterisks.
  const int integers = std::fabs(n) < 1e10 ? 10 : 20;
  if (n == std::trunc(n)) return Str(n, integers, 0);
  return Str(n, integers + 3, 2);
}

namespace {

constexpr double kStrPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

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
  if (d >= static_cast<int>(std::size(kStrPow10)) || !(std::fabs(n * kStrPow10[d]) < kExactUnits)) {
    out += Str(n, width, decimals);
    return;
  }
  // Whole numbers without decimals, most keys' numbers, need no rounding.
  const double units = d == 0 && n == std::trunc(n) ? n : std::round(Round(n, d) * kStrPow10[d]);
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

std::string Str(double n, int width) { return Str(n, width, 0); }

std::string Str(double n, int width, int decimals) {
  if (width <= 0) width = 10;
  if (decimals < 0) decimals = 0;
  if (decimals > 0 && decimals > width - 2) decimals = width > 2 ? width - 2 : 0;
  if (!std::isfinite(n)) return std::string(static_cast<std::size_t>(width), '*');
  const double r = Round(n, decimals);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, r == 0.0 ? 0.0 : r);  // no "-0"
  std::string s(buf);
  if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

std::string StrZero(double n, int width, int decimals) {
  std::string s = Str(n, width, decimals);
  if (!s.empty() && s[0] == '*') return s;
  const bool negative = s.find('-') != std::string::npos;
  for (auto& c : s)
    if (c == ' ' || c == '-') c = '0';
  if (negative) s[0] = '-';
  return s;
}

double Val(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string num;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) num += text[i++];
  bool digits = false, dot = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') { num += c; digits = true; }
    else if (c == '.' && !dot) { num += c; dot = true; }
    else break;
  }
  if (!digits) return 0.0;
  return std::strtod(num.c_str(), nullptr);
}

std::string StrFree(double n, int decimals) {
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(n)) return "*";
  const double r = Round(n, decimals);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, r == 0.0 ? 0.0 : r);
  return buf;
}

int valDecimals(std::string_view text) {
  const auto dot = text.find('.');
  if (dot == std::string_view::npos) return 0;
  int n = 0;
  for (std::size_t i = dot + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++n;
  return n;
}

std::string numberText(double n, int width, int decimals) {
  std::string s = Str(n, width, decimals);
  const std::string& sign = settings().decimalSign;
  const auto dot = s.find('.');
  // Only the sign's first character: the width stays in characters.
  if (dot != std::string::npos && !sign.empty()) {
    std::size_t pos = 0;
    nextCodePoint(sign, pos);
    s.replace(dot, 1, sign.substr(0, pos));
  }
  return s;
}

double textNumber(std::string_view text) {
  const std::string& dec = settings().decimalSign;
  const std::string& thou = settings().thousandsSign;
  std::string plain;
  bool inDecimals = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const bool afterDigit = !plain.empty() && plain.back() >= '0' && plain.back() <= '9';
    if (!dec.empty() && !inDecimals && text.substr(i, dec.size()) == dec) {
      plain += '.';
      inDecimals = true;
      i += dec.size();
    } else if (!thou.empty() && !inDecimals && afterDigit && text.substr(i, thou.size()) == thou) {
      i += thou.size();
    } else if (c == '.') {
      break;  // a "." that is not the decimal sign ends the number
    } else {
      plain += c;
      ++i;
    }
  }
  return Val(plain);
}
