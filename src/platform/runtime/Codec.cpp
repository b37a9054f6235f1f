/*
 * Converts text between UTF-8 and single-byte code pages. Bytes below 0x80 pass through unchanged;
 * the upper 128 go through a table when decoding and through a reverse map, built from the same
 * table, when encoding. All UTF-8 reading goes through nextCodePoint, so offsets, lengths and
 * encoding agree on where a character ends, even in damaged text.
 */
#include "platform/runtime/Codec.h"

#include <array>

#include "platform/runtime/CodePageTables.h"

namespace {

const std::uint16_t* tableOf(CodePage cp) {
  switch (cp) {
    case CodePage::Dos850: return kCp850;
    case CodePage::Dos437: return kCp437;
    case CodePage::Windows1252: break;
  }
  return kCp1252;
}

// Reverse map: code point -> byte, built once per code page.
struct Reverse {
  // 0 marks a code point without a byte; it can't clash with a real entry, since the stored bytes
  // run from 0x80 to 0xFF.
  std::array<unsigned char, 0x2600> map{};  // every code point of the three tables is below U+2600
  explicit Reverse(const std::uint16_t* table) {
    for (int i = 0; i < 128; ++i) map[table[i]] = static_cast<unsigned char>(0x80 + i);
  }
};

const Reverse& reverseOf(CodePage cp) {
  // All three maps are built on the first call, whichever page is asked for.
  static const Reverse r1252(kCp1252), r850(kCp850), r437(kCp437);
  switch (cp) {
    case CodePage::Dos850: return r850;
    case CodePage::Dos437: return r437;
    case CodePage::Windows1252: break;
  }
  return r1252;
}

}  // namespace

bool canEncode(char32_t c, CodePage cp) {
  // The bound is tested before the lookup because the map has only 0x2600 entries.
  return c < 0x80 || (c < 0x2600 && reverseOf(cp).map[c] != 0);
}

// The caller must ensure pos < s.size(). The lead byte gives the length and top bits, and each
// continuation byte adds six more: C3 A9 starts as 3 and becomes 3 << 6 | 0x29 = 0xE9.
char32_t nextCodePoint(std::string_view s, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; }
  else { ++pos; return 0xFFFD; }
  if (pos + len > s.size()) { ++pos; return 0xFFFD; }
  for (int i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    // Only the lead byte is consumed, so the byte that broke the sequence is read again as a
    // possible start.
    if ((b & 0xC0) != 0x80) { ++pos; return 0xFFFD; }
    cp = (cp << 6) | (b & 0x3F);
  }
  pos += len;
  return cp;
}

// U+20AC, for example, takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::size_t utf8Offset(std::string_view s, std::size_t charIndex) {
  std::size_t pos = 0;
  while (charIndex > 0 && pos < s.size()) {
    nextCodePoint(s, pos);
    --charIndex;
  }
  return pos;
}

std::size_t utf8Length(std::string_view s) {
  // Counts exactly as nextCodePoint walks, so that Len, SubStr and the pads
  // agree on damaged text too (a stray continuation byte is one character).
  std::size_t n = 0, pos = 0;
  while (pos < s.size()) {
    if (static_cast<unsigned char>(s[pos]) < 0x80) ++pos;
    else nextCodePoint(s, pos);
    ++n;
  }
  return n;
}

std::string decodeText(std::string_view bytes, CodePage cp) {
  const std::uint16_t* table = tableOf(cp);
  std::string out;
  // Only a first guess: a byte from 0x80 up grows to two or three bytes of UTF-8.
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) out += c;
    else appendUtf8(out, table[b - 0x80]);
  }
  return out;
}

std::string encodeText(std::string_view utf8, CodePage cp) {
  const Reverse& rev = reverseOf(cp);
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[pos]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++pos;
      continue;
    }
    const char32_t code = nextCodePoint(utf8, pos);
    // The size check also catches U+FFFD, so each byte that nextCodePoint rejects becomes one "?".
    const unsigned char mapped = code < rev.map.size() ? rev.map[code] : 0;
    out += mapped ? static_cast<char>(mapped) : '?';
  }
  return out;
}
