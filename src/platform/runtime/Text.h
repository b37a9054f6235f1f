#pragma once
// Text functions of the runtime, counting characters of UTF-8 text (a field
// of width 12 holds 12 characters). Positions are 1-based, as the callers count
// them; 0 means "not found". Case mapping covers ASCII and the letters of
// Windows-1252 (á é í ó ú ñ ü ç à ... š œ ž ÿ).

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "platform/runtime/Codec.h"

std::size_t Len(std::string_view s);
// Characters from start (1-based; 0 counts as 1; negative counts from the
// end), count of them or all the rest; a count of 0 or less gives "", so
// that SubStr(s, 1, At(",", s) - 1) without a comma is empty.
inline constexpr long kToEnd = std::numeric_limits<long>::max();
std::string SubStr(std::string_view s, long start, long count = kToEnd);
std::string Left(std::string_view s, long n);
std::string Right(std::string_view s, long n);
// Pad to n characters, or cut to the first n characters when longer.
std::string PadR(std::string_view s, long n, char32_t fill = U' ');
std::string PadL(std::string_view s, long n, char32_t fill = U' ');
std::string PadC(std::string_view s, long n, char32_t fill = U' ');
std::string AllTrim(std::string_view s);
std::string RTrim(std::string_view s);   // trailing blanks
std::string LTrim(std::string_view s);   // leading blanks, tabs, CR and LF
inline std::string Trim(std::string_view s) { return RTrim(s); }
std::string Upper(std::string_view s);
std::string Lower(std::string_view s);
// The same for text stored in `cp`: a letter whose other case that page
// lacks stays as it is, so that the result still encodes in the page.
std::string Upper(std::string_view s, CodePage cp);
std::string Lower(std::string_view s, CodePage cp);
char32_t upperChar(char32_t c);
char32_t lowerChar(char32_t c);
std::size_t At(std::string_view needle, std::string_view haystack);
std::size_t RAt(std::string_view needle, std::string_view haystack);
std::string StrTran(std::string_view s, std::string_view find, std::string_view replace = "");
std::string Replicate(std::string_view s, long n);
std::string Space(long n);
// First character is a digit / a letter (accented letters count).
bool IsDigit(std::string_view s);
bool IsAlpha(std::string_view s);
bool isLetter(char32_t c);
