#pragma once
// Field bytes of a DBF record to values and back, for the table and for the
// key and record paths alike: C text in the table's code page, blank padded;
// N right-aligned number text (Str of its width and decimals); D "YYYYMMDD";
// L one letter. Memo pointers are the table's business (DbfTable).
// Stateless; safe from any thread.

#include <string>
#include <string_view>

#include "platform/expr/RecordSource.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Value.h"

namespace dbf {

// An N field's number. Plain text (blanks, an optional sign, at most 15
// digits with one optional point) is read directly; anything else (more
// digits, asterisks, foreign text) as the runtime's Val reads it, so
// "*****" is 0 and "12ab" is 12. Blanks and NULs around it are ignored.
double decodeNumber(std::string_view bytes);
// Str(n, width, decimals) into out[0..width). A number that does not fit
// (Str would give asterisks: too many digits, the minus sign's column, a
// rounding that adds a digit, or no number at all) writes nothing and
// answers false: a field of asterisks is a value lost.
bool encodeNumber(double n, int width, int decimals, char* out);
// Whether encodeNumber stores n in such a field.
bool fitsNumber(double n, int width, int decimals);

// UTF-8 text into width bytes of code page cp: cut or padded with blanks.
void encodeText(std::string_view utf8, CodePage cp, char* out, std::size_t width);
// A C field's bytes as UTF-8 (ASCII is copied as it is).
std::string decodeText(std::string_view bytes, CodePage cp);
void appendText(std::string_view bytes, CodePage cp, std::string& out);

inline bool decodeLogic(std::string_view bytes) {
  const char c = bytes.empty() ? ' ' : bytes[0];
  return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

// The value of a C, N, D or L field (a memo field gives an empty text: its
// bytes are only a pointer).
Value decodeValue(const FieldDef& f, std::string_view bytes, CodePage cp);

}  // namespace dbf
