#include "platform/ui/MulDiv.h"

#include <limits>

namespace ui {

std::int32_t mulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (c == 0) return -1;
  const std::int64_t num = static_cast<std::int64_t>(a) * b;
  std::int64_t q = num / c;
  const std::int64_t r = num % c;
  // Round half away from zero: compare twice the remainder with the divisor.
  const std::int64_t r2 = r < 0 ? -2 * r : 2 * r;
  const std::int64_t cAbs = c < 0 ? -static_cast<std::int64_t>(c) : c;
  if (r2 >= cAbs) q += ((num < 0) != (c < 0)) ? -1 : 1;
  if (q > std::numeric_limits<std::int32_t>::max() || q < std::numeric_limits<std::int32_t>::min())
    return -1;
  return static_cast<std::int32_t>(q);
}

}  // namespace ui
