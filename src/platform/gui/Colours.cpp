/*
 * Converts between QColor and packed 32-bit colours with red in the lowest byte, and maps small
 * numbers to fixed colours.
 */
#include "platform/gui/Colours.h"

namespace gui {

// 0x0080FF gives red 255, green 128, blue 0.
QColor fromColorRef(std::uint32_t ref) {
  return QColor(static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
                static_cast<int>((ref >> 16) & 0xFF));
}

std::uint32_t toColorRef(const QColor& c) {
  // A QColor may be held as HSV or another model; toRgb settles that first. Alpha is dropped.
  const QColor rgb = c.toRgb();
  return static_cast<std::uint32_t>(rgb.red() & 0xFF) | (static_cast<std::uint32_t>(rgb.green() & 0xFF) << 8) |
         (static_cast<std::uint32_t>(rgb.blue() & 0xFF) << 16);
}

QColor standardColour(StandardColour n) { return standardColour(static_cast<int>(n)); }

QColor standardColour(int n) {
  switch (n) {
    case 1: return QColor(0, 0, 128);
    case 2: return QColor(0, 128, 0);
    case 3: return QColor(0, 128, 128);
    case 4: return QColor(128, 0, 0);
    case 5: return QColor(128, 0, 128);
    case 6: return QColor(255, 255, 0);
    case 7: return QColor(255, 255, 255);
    default: return QColor(0, 0, 0);
  }
}

}  // namespace gui
