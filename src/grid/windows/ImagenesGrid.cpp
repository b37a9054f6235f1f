/*
 * Draws a black plus on a transparent 12 by 12 picture; other names stay blank.
 */
#include "grid/windows/ImagenesGrid.h"

#include <QPainter>

QPixmap imagenGrid(const std::string& nombre) {
  QPixmap p(12, 12);
  p.fill(Qt::transparent);
  if (nombre == "BMPMASPQ") {
    QPainter d(&p);
    d.fillRect(5, 2, 2, 8, Qt::black);
    d.fillRect(2, 5, 8, 2, Qt::black);
  }
  return p;
}
