/*
 * Turns job positions into percentages, reporting only growth up to 100: 50 of 200 gives 25.
 */
#include "platform/ui/ProgressWindow.h"

namespace ui {

std::optional<int> ProgressCounter::position(std::int32_t nPos) {
  int p = total_ < 1 ? 0 : mulDiv(nPos, 100, total_);
  if (p > 100) p = 100;
  if (p <= percent_) return std::nullopt;
  percent_ = p;
  return p;
}

}  // namespace ui
