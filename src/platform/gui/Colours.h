#pragma once
// Colours: the Windows colour references stored in settings and tables
// (R + 256 G + 65536 B; the top byte is ignored) and the GUI library's
// standard colour numbers, all converted here and nowhere else.
// The numbered colours follow the classic eight-colour order; the shades are
// ours, chosen so that text stays readable on the backgrounds they pair with
// (colour 1 text on colour 7, colour 7 text on colour 4).

#include <QColor>
#include <cstdint>

namespace gui {

QColor fromColorRef(std::uint32_t ref);
std::uint32_t toColorRef(const QColor& c);

enum class StandardColour : int {
  Black = 0,
  Blue = 1,  // captions of group boxes, text of the warning
  Green = 2,
  Cyan = 3,
  Red = 4,  // background of the warning dialog
  Magenta = 5,
  Yellow = 6,
  White = 7,  // background of the warning text
};

QColor standardColour(StandardColour n);
// Numbers outside 0..7 give black.
QColor standardColour(int n);

}  // namespace gui
