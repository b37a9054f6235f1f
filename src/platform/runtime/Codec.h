#pragma once
// Text codecs between the program's UTF-8 and the single-byte code pages of
// the product's files: Windows-1252 (ANSI tables and text files) and the DOS
// code pages 850 and 437 (OEM-marked tables, exports). Own tables, no ICU.
// Every byte decodes to one character and encodes back to the same byte;
// a character the code page lacks encodes as "?".

#include <cstdint>
#include <string>
#include <string_view>

enum class CodePage { Windows1252, Dos850, Dos437 };

std::string decodeText(std::string_view bytes, CodePage cp);
std::string encodeText(std::string_view utf8, CodePage cp);
// The code page has a byte for the character (every ASCII character included).
bool canEncode(char32_t c, CodePage cp);

inline std::string ansiToUtf8(std::string_view bytes) { return decodeText(bytes, CodePage::Windows1252); }
inline std::string utf8ToAnsi(std::string_view utf8) { return encodeText(utf8, CodePage::Windows1252); }

// UTF-8 helpers shared by the text functions.
// Reads one code point at pos and advances pos; an invalid sequence reads as U+FFFD, one byte.
char32_t nextCodePoint(std::string_view s, std::size_t& pos);
void appendUtf8(std::string& out, char32_t cp);
// Byte offset of the character with the given 0-based index (s.size() when past the end).
std::size_t utf8Offset(std::string_view s, std::size_t charIndex);
std::size_t utf8Length(std::string_view s);
