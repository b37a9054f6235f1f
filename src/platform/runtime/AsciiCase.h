#pragma once
// Upper case of the ASCII letters alone, for names the system compares byte
// by byte: fields, tags, functions, keywords and picture functions. Other
// bytes (accented letters of a stored name included) stay as they are, and
// no locale takes part. Texts the user reads use Upper() of Text.h.

#include <string>
#include <string_view>

constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperAscii(c);
  return out;
}

// a and b equal once their ASCII letters are upper-cased.
constexpr bool equalsUpperAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}
