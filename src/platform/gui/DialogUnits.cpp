/*
 * Turns dialog units into pixels from two font measures taken once, rounding to the nearest.
 */
#include "platform/gui/DialogUnits.h"

#include <QFontMetrics>

#include "platform/ui/MulDiv.h"

namespace gui {

DialogUnits DialogUnits::of(const QFont& dialogFont) {
  const QFontMetrics fm(dialogFont);
  const int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The average is rounded half up: 338 pixels over 52 letters gives 13, then 14 / 2 = 7.
  return DialogUnits{(width / 26 + 1) / 2, fm.height()};
}

int DialogUnits::x(int units) const { return ui::mulDiv(units, charWidth, 4); }
int DialogUnits::y(int units) const { return ui::mulDiv(units, charHeight, 8); }

QRect DialogUnits::rect(int px, int py, int w, int h) const { return QRect(x(px), y(py), x(w), y(h)); }

}  // namespace gui
