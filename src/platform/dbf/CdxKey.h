#pragma once
// Index key bytes from values: character keys are bytes of the table's code
// page (Windows-1252, or 850/437 for OEM tables, as the records hold them)
// padded with blanks (or cut) to the key length; numeric and date keys are the
// 8-byte order-preserving doubles of CdxFormat.h. Keys compare with memcmp.
// Stateless; safe from any thread.

#include <string>
#include <string_view>

#include "platform/runtime/Codec.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Value.h"

namespace dbf {

// Key type letters as the expression language reports them.
enum class KeyType : char { Character = 'C', Numeric = 'N', Date = 'D', Logical = 'L' };

// The byte that trailing compression stands for in a leaf.
inline unsigned char fillerFor(KeyType t) {
  return t == KeyType::Numeric || t == KeyType::Date ? 0x00 : 0x20;
}

// UTF-8 text to a key of `length` bytes (in `cp`, blank padded).
std::string characterKey(std::string_view utf8, int length, CodePage cp = CodePage::Windows1252);
// A seek prefix from text: in `cp`, not padded, cut to `length`.
std::string characterPrefix(std::string_view utf8, int length, CodePage cp = CodePage::Windows1252);
std::string numericKey(double value);
std::string dateKey(Date value);
double decodeNumericKey(std::string_view key);  // REQUIRES: key.size() == 8

// The key of a value of the tag's type, `length` bytes: text encoded in
// `cp` and padded, a number or date encoded, logic "T"/"F". With `prefix` a
// text is not padded (a seek on its leading bytes). Error EG_DATATYPE when
// the value's type does not suit the key type.
std::string keyFromValue(const Value& v, KeyType type, int length, bool prefix = false,
                         CodePage cp = CodePage::Windows1252);

}  // namespace dbf
