#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

Rect keepWithin(Rect r, const Rect& area) {
  if (area.width <= 0 || area.height <= 0) return r;
  // The right and bottom borders first: a window too large for the area
  // then gives way to the left and top ones.
  r.left = std::max(std::min(r.left, area.left + area.width - r.width), area.left);
  r.top = std::max(std::min(r.top, area.top + area.height - r.height), area.top);
  return r;
}

}  // namespace ui
