/*
 * Zero-pads the text that appendStr adds, leaving alone what the buffer already held.
 */
#include "platform/expr/KeyText.h"

#include "platform/runtime/Number.h"

namespace expr {

void appendStrZero(std::string& out, double n, int width, int decimals) {
  const std::size_t start = out.size();
  appendStr(out, n, width, decimals);
  if (out.size() == start || out[start] == '*') return;
  bool negative = false;
  for (std::size_t i = start; i < out.size(); ++i) {
    if (out[i] == '-') negative = true;
    if (out[i] == ' ' || out[i] == '-') out[i] = '0';
  }
  // In width 4, "  -5" has become "0005" and now turns into "-005".
  if (negative) out[start] = '-';
}

}  // namespace expr
