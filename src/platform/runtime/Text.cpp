/*
 * String functions over UTF-8 text whose lengths and positions count characters, positions
 * starting at 1 with 0 for "not found". utf8Offset turns character counts into byte offsets and
 * utf8Length turns bytes back into counts, so callers never handle byte positions. The case
 * functions share mapChars, which decodes a character, passes it to upperChar or lowerChar and
 * encodes the result. Trimming, searching and replacing compare bytes directly.
 */
#include "platform/runtime/Text.h"

#include "platform/runtime/Codec.h"
#include "platform/runtime/AsciiCase.h"

std::size_t Len(std::string_view s) { return utf8Length(s); }

// A negative start counts from the end: for "abcde", -2 becomes 5 - 2 + 1 = 4 and gives "de". A
// start before the text is moved to 1 without shortening count, and 0 means 1.
std::string SubStr(std::string_view s, long start, long count) {
  const long len = static_cast<long>(Len(s));
  if (start < 0) {
    start = len + start + 1;
    if (start < 1) start = 1;
  }
  if (start == 0) start = 1;
  if (start > len || count <= 0) return {};
  const std::size_t from = utf8Offset(s, static_cast<std::size_t>(start - 1));
  if (count >= len) return std::string(s.substr(from));
  // The second offset is measured from the start of the slice, not of the text, hence the added
  // from.
  const std::size_t to = from + utf8Offset(s.substr(from), static_cast<std::size_t>(count));
  return std::string(s.substr(from, to - from));
}

std::string Left(std::string_view s, long n) {
  if (n <= 0) return {};
  return std::string(s.substr(0, utf8Offset(s, static_cast<std::size_t>(n))));
}

std::string Right(std::string_view s, long n) {
  if (n <= 0) return {};
  const long len = static_cast<long>(Len(s));
  if (n >= len) return std::string(s);
  // Skips the first len - n characters; n >= len was handled above, so the difference stays
  // positive.
  return std::string(s.substr(utf8Offset(s, static_cast<std::size_t>(len - n))));
}

namespace {
std::string repeatChar(char32_t c, long n) {
  std::string out;
  if (n <= 0) return out;
  // An ASCII character is one byte, so n bytes are n characters; others are encoded n times.
  if (c < 0x80) return std::string(static_cast<std::size_t>(n), static_cast<char>(c));
  for (long i = 0; i < n; ++i) appendUtf8(out, c);
  return out;
}
}  // namespace

std::string PadR(std::string_view s, long n, char32_t fill) {
  if (n <= 0) return {};
  const long len = static_cast<long>(Len(s));
  if (len >= n) return Left(s, n);
  return std::string(s) + repeatChar(fill, n - len);
}

std::string PadL(std::string_view s, long n, char32_t fill) {
  if (n <= 0) return {};
  const long len = static_cast<long>(Len(s));
  // Text that is too long loses its end here too, as in PadR: PadL of "12345" to 3 gives "123".
  if (len >= n) return Left(s, n);
  return repeatChar(fill, n - len) + std::string(s);
}

std::string PadC(std::string_view s, long n, char32_t fill) {
  if (n <= 0) return {};
  const long len = static_cast<long>(Len(s));
  if (len >= n) return Left(s, n);
  // An odd blank goes to the right: "abc" in 6 gets 1 on the left and 2 on the right.
  const long left = (n - len) / 2;
  return repeatChar(fill, left) + std::string(s) + repeatChar(fill, n - len - left);
}

// Removes blanks only, while LTrim also drops tabs and line breaks, so AllTrim leaves a trailing
// tab in place.
std::string RTrim(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  return std::string(s.substr(0, end));
}

std::string LTrim(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  return std::string(s.substr(b));
}

std::string AllTrim(std::string_view s) { return LTrim(RTrim(s)); }

char32_t upperChar(char32_t c) {
  if (c < 0x80) return static_cast<char32_t>(upperAscii(static_cast<char>(c)));
  // Lower case lies 0x20 above upper case in this range; 0xF7 is the division sign. 0xDF (ß) falls
  // through unchanged, as it has no partner here.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  switch (c) {
    case 0x0161: return 0x0160;  // š
    case 0x0153: return 0x0152;  // œ
    case 0x017E: return 0x017D;  // ž
    case 0x00FF: return 0x0178;  // ÿ
    default: return c;
  }
}

char32_t lowerChar(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0x80) return c;
  // 0xD7 is the multiplication sign, not a letter.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  switch (c) {
    case 0x0160: return 0x0161;
    case 0x0152: return 0x0153;
    case 0x017D: return 0x017E;
    case 0x0178: return 0x00FF;
    default: return c;
  }
}

namespace {
// For an ASCII byte f must return ASCII too, since its result is cut to one char. Other characters
// may change their length in bytes.
template <class F>
std::string mapChars(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (pos < s.size()) {
    const auto b = static_cast<unsigned char>(s[pos]);
    if (b < 0x80) {
      out += static_cast<char>(f(b));
      ++pos;
    } else {
      const std::size_t start = pos;
      const char32_t c = nextCodePoint(s, pos);
      // A damaged byte is kept as it is rather than turned into U+FFFD.
      if (c == 0xFFFD && pos - start == 1) out += s[start];
      else appendUtf8(out, f(c));
    }
  }
  return out;
}
}  // namespace

std::string Upper(std::string_view s) { return mapChars(s, upperChar); }
std::string Lower(std::string_view s) { return mapChars(s, lowerChar); }

// Keeps the original character when cp has no place for its capital, so a change of case never
// makes encodable text unencodable.
std::string Upper(std::string_view s, CodePage cp) {
  return mapChars(s, [cp](char32_t c) {
    const char32_t u = upperChar(c);
    return canEncode(u, cp) ? u : c;
  });
}

std::string Lower(std::string_view s, CodePage cp) {
  return mapChars(s, [cp](char32_t c) {
    const char32_t l = lowerChar(c);
    return canEncode(l, cp) ? l : c;
  });
}

// Finds bytes, then counts the characters before them: "b" in "ñb" is at byte 2, one character
// precedes it, so the result is 2. An empty needle counts as not found.
std::size_t At(std::string_view needle, std::string_view haystack) {
  if (needle.empty()) return 0;
  const auto p = haystack.find(needle);
  return p == std::string_view::npos ? 0 : utf8Length(haystack.substr(0, p)) + 1;
}

std::size_t RAt(std::string_view needle, std::string_view haystack) {
  if (needle.empty()) return 0;
  const auto p = haystack.rfind(needle);
  return p == std::string_view::npos ? 0 : utf8Length(haystack.substr(0, p)) + 1;
}

std::string StrTran(std::string_view s, std::string_view find, std::string_view replace) {
  // An empty find would match at every position without advancing, and the loop would not end.
  if (find.empty()) return std::string(s);
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const auto p = s.find(find, pos);
    if (p == std::string_view::npos) break;
    out.append(s.substr(pos, p - pos));
    out.append(replace);
    // Goes on after the match and never searches the replacement: "aaa" with "aa" replaced by "a"
    // gives "aa".
    pos = p + find.size();
  }
  out.append(s.substr(pos));
  return out;
}

std::string Replicate(std::string_view s, long n) {
  std::string out;
  for (long i = 0; i < n; ++i) out.append(s);
  return out;
}

std::string Space(long n) { return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string(); }

// Covers ASCII, the accented Latin-1 letters without the two arithmetic signs, the extra letters
// of Windows-1252, and the ordinals ª and º.
bool isLetter(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  if (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7) return true;
  return c == 0x0160 || c == 0x0161 || c == 0x0152 || c == 0x0153 || c == 0x017D || c == 0x017E ||
         c == 0x0178 || c == 0x00AA || c == 0x00BA;
}

// Looks at the first character only; digits are ASCII, so its byte is enough, whereas IsAlpha has
// to decode.
bool IsDigit(std::string_view s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

bool IsAlpha(std::string_view s) {
  if (s.empty()) return false;
  std::size_t pos = 0;
  return isLetter(nextCodePoint(s, pos));
}
