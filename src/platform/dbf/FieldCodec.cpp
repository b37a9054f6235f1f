/*
 * Converts the stored bytes of one field to a value, and numbers and text back to bytes, keeping
 * no state between calls. Both directions try a cheap path first: plain digits are parsed in place
 * and ASCII text is copied, while the rest goes through the runtime's Val and code page
 * conversions. Numbers are formatted into a string before being copied, so one that does not fit
 * leaves the caller's buffer untouched.
 */
#include "platform/dbf/FieldCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/runtime/Date.h"
#include "platform/runtime/Number.h"

namespace dbf {

namespace {

bool isAscii(std::string_view s) {
  // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
  // the cast.
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

double decodeNumber(std::string_view bytes) {
  std::size_t b = 0, e = bytes.size();
  while (b < e && bytes[b] == ' ') ++b;
  while (e > b && (bytes[e - 1] == ' ' || bytes[e - 1] == '\0')) --e;
  if (b == e) return 0.0;
  // Up to 15 digits the digits are an exact integer and dividing it by an
  // exact power of ten rounds once: the same double strtod gives.
  static constexpr double kPow10[] = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* p = bytes.data() + b;
  const char* const end = bytes.data() + e;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::uint64_t units = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; p < end; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      // Leading zeros count too; a 16th digit stops short of the end, which sends the whole text
      // to Val.
      if (++digits > 15) break;
      units = units * 10 + static_cast<std::uint64_t>(c - '0');
      decimals += point ? 1 : 0;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // A second point or a stray character also leaves p before end; a lone sign or point reaches it
  // with no digits.
  if (p != end || digits == 0) return Val(bytes.substr(b, e - b));
  // "-12.50" gives units 1250 and decimals 2, so 1250 / 100 = 12.5, negated below.
  const double v = static_cast<double>(units) / kPow10[decimals];
  return negative ? -v : v;
}

namespace {

// Str's text, or empty when Str gives its overflow asterisks (a number's
// text always holds a digit, so a '*' can only be the overflow's).
std::string numberText(double n, int width, int decimals) {
  std::string s;  // a field's width fits the short-string buffer
  appendStr(s, n, width, decimals);
  if (width <= 0 || s.size() != static_cast<std::size_t>(width) || s.find('*') != std::string::npos) s.clear();
  return s;
}

}  // namespace

bool encodeNumber(double n, int width, int decimals, char* out) {
  const std::string s = numberText(n, width, decimals);
  if (s.empty()) return false;
  std::memcpy(out, s.data(), s.size());
  return true;
}

bool fitsNumber(double n, int width, int decimals) { return !numberText(n, width, decimals).empty(); }

void encodeText(std::string_view utf8, CodePage cp, char* out, std::size_t width) {
  if (isAscii(utf8)) {
    const std::size_t n = std::min(width, utf8.size());
    std::memcpy(out, utf8.data(), n);
    std::memset(out + n, ' ', width - n);
    return;
  }
  const std::string bytes = ::encodeText(utf8, cp);
  // Cut after converting, since width counts code page bytes: "ñ" is two bytes in UTF-8 but one in
  // Windows-1252.
  const std::size_t n = std::min(width, bytes.size());
  std::memcpy(out, bytes.data(), n);
  std::memset(out + n, ' ', width - n);
}

std::string decodeText(std::string_view bytes, CodePage cp) {
  if (isAscii(bytes)) return std::string(bytes);
  // The leading :: selects the runtime's converter, not this function of the same name.
  return ::decodeText(bytes, cp);
}

void appendText(std::string_view bytes, CodePage cp, std::string& out) {
  if (isAscii(bytes)) out.append(bytes);
  else out += ::decodeText(bytes, cp);
}

Value decodeValue(const FieldDef& f, std::string_view bytes, CodePage cp) {
  switch (f.type) {
    case 'C': return Value(dbf::decodeText(bytes, cp));
    case 'N':
    case 'F': return Value(decodeNumber(bytes));
    case 'D': return Value(SToD(bytes));
    case 'L': return Value(decodeLogic(bytes));
    default: return Value(std::string());
  }
}

}  // namespace dbf
