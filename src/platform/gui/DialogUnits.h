#pragma once
// Dialog units, the measure of the dialog resources: a horizontal unit is a
// quarter of the dialog font's average character width, a vertical unit an
// eighth of its height. Converted with rounding to the nearest
// pixel (MulDiv's rounding), so that forms keep their laid-out sizes.

#include <QFont>
#include <QRect>

namespace gui {

struct DialogUnits {
  int charWidth = 0;   // average character width in pixels
  int charHeight = 0;  // character height in pixels

  static DialogUnits of(const QFont& dialogFont);
  int x(int units) const;
  int y(int units) const;
  QRect rect(int x, int y, int w, int h) const;
};

}  // namespace gui
