#pragma once
// Number text of STR and STRZERO appended to a key buffer without snprintf
// (internal to platform/expr). The text is always byte for byte what the
// runtime's Str and StrZero give for the same arguments: the digits are
// written by hand where the rounded value is an exact count of units of its
// last decimal, and the runtime formats everything else.

#include <string>

namespace expr {

// Appends Str(n, width, decimals).
void appendStr(std::string& out, double n, int width, int decimals);
// Appends StrZero(n, width, decimals).
void appendStrZero(std::string& out, double n, int width, int decimals);

}  // namespace expr
