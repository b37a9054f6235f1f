#pragma once
// Number text of STR and STRZERO appended to a key buffer (internal to
// platform/expr), byte for byte what the runtime's Str and StrZero give:
// both go through the runtime's appendStr.

#include <string>

#include "platform/runtime/Number.h"

namespace expr {

// Appends Str(n, width, decimals): the runtime's.
using ::appendStr;
// Appends StrZero(n, width, decimals).
void appendStrZero(std::string& out, double n, int width, int decimals);

}  // namespace expr
