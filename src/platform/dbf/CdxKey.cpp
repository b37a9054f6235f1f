/*
 * Turns values into index key bytes and numeric keys back into doubles. keyFromValue() chooses the
 * encoder by key type; dates take the numeric path through their Julian day, and a full character
 * key is a prefix padded with blanks.
 */
#include "platform/dbf/CdxKey.h"

#include <bit>
#include <cassert>
#include <cstdint>

#include "platform/runtime/Codec.h"
#include "platform/runtime/Error.h"

namespace dbf {

std::string characterPrefix(std::string_view utf8, int length, CodePage cp) {
  std::string bytes = encodeText(utf8, cp);
  // Cut after encoding, so length counts code page bytes, not UTF-8 bytes.
  if (bytes.size() > static_cast<std::size_t>(length)) bytes.resize(static_cast<std::size_t>(length));
  return bytes;
}

std::string characterKey(std::string_view utf8, int length, CodePage cp) {
  std::string bytes = characterPrefix(utf8, length, cp);
  bytes.resize(static_cast<std::size_t>(length), ' ');
  return bytes;
}

std::string numericKey(double value) {
  // Otherwise -0 would become 7F FF .. and 0 would become 80 00 .., two keys for equal values.
  if (value == 0.0) value = 0.0;  // -0 and +0 must give one key
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  // Inverting negatives puts larger magnitudes first: -2.0 = C0 00 .. gives 3F FF .., below 2.0 =
  // 40 00 .., which gives C0 00 ...
  if (bits >> 63)
    bits = ~bits;
  else
    bits |= std::uint64_t{1} << 63;
  std::string key(8, '\0');
  for (int i = 0; i < 8; ++i) key[static_cast<std::size_t>(i)] = static_cast<char>(bits >> (56 - 8 * i));
  return key;
}

std::string dateKey(Date value) { return numericKey(static_cast<double>(value.julian())); }

double decodeNumericKey(std::string_view key) {
  assert(key.size() == 8);
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = bits << 8 | static_cast<unsigned char>(key[static_cast<std::size_t>(i)]);
  // In a key a set top bit means non-negative, the reverse of the double's sign bit.
  if (bits >> 63)
    bits &= ~(std::uint64_t{1} << 63);
  else
    bits = ~bits;
  return std::bit_cast<double>(bits);
}

std::string keyFromValue(const Value& v, KeyType type, int length, bool prefix, CodePage cp) {
  switch (type) {
    case KeyType::Numeric:
      // A value of the wrong type breaks out of the switch to the throw below.
      if (v.isNumber()) return numericKey(v.asNumber());
      break;
    case KeyType::Date:
      if (v.isDate()) return dateKey(v.asDate());
      break;
    case KeyType::Logical:
      if (v.isLogic()) return v.asLogic() ? "T" : "F";
      break;
    case KeyType::Character:
      if (v.isText()) return prefix ? characterPrefix(v.toText(), length, cp) : characterKey(v.toText(), length, cp);
      break;
  }
  throw Error(EG_DATATYPE, "SEEK",
              std::string("Valor de tipo ") + v.type() + " para una clave de índice de tipo " + static_cast<char>(type));
}

}  // namespace dbf
