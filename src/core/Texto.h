#pragma once
// Text routines shared by the whole system: the four-character code of a
// document number that the journal's keys store (NUMEROC4: its codes are on
// disk, so they never change, collisions included), capitalisation, splitting
// at a separator, blank squeezing, the line view of a memo, RTF escaping of
// Spanish letters, and one hidden caption. Texts are UTF-8; lengths count
// characters.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/Value.h"

// Four characters (blank, "0"-"9", "A"-"Z", most significant first), padded
// on the left with blanks; 0 and negatives give four blanks. Numbers above
// 3800380 give five characters or more.
std::string NUMEROC4(std::int32_t n);
// First character upper case, all others lower case.
std::string PRIMERAMAYUSCULA(std::string_view text);
// The parts of text between occurrences of separator; an empty or all-blank
// text gives an empty array. REQUIRES: separator not empty.
Array ADIVPALABRAS(std::string_view text, std::string_view separator);
// No leading or trailing blank and no run of blanks.
std::string CPEINA(std::string_view text);

// A memo seen as lines cut at a separator (CR LF by default). A memo ending
// in the separator has no empty last line; an empty memo has none at all.
class MIRAMEMO {
 public:
  explicit MIRAMEMO(std::string memo, std::string_view separator = "");
  std::size_t ELEMENTOS = 0;
  // Line n (1-based); "" outside 1..ELEMENTOS.
  std::string ELEMENTO(std::size_t n) const;

 private:
  std::vector<std::pair<std::size_t, std::size_t>> lineas_;  // byte start, byte length
  std::string memo_;
};

// Escapes backslashes, braces and 21 Spanish letters for rich text, and back.
class RTFTXT {
 public:
  std::string TXTENRTF(std::string_view text) const;
  // Only the lower-case hexadecimal codes of the table are undone.
  std::string RTFENTXT(std::string_view text) const;
};

// A hidden caption of 37 characters ending in the last two digits of year.
std::string ROTULOCR(int year);
