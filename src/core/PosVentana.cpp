#include "core/PosVentana.h"

#include <cmath>

namespace {

int enteroPosicion(const Value& v) { return static_cast<int>(std::lround(v.toNumber())); }

}  // namespace

ui::Rect rectDePosicion(const Array& posicion) {
  return {enteroPosicion(posicion.at(1)), enteroPosicion(posicion.at(2)), enteroPosicion(posicion.at(3)),
          enteroPosicion(posicion.at(4))};
}

Array posicionDeRect(const ui::Rect& r) { return Array{r.left, r.top, r.width, r.height}; }

Array MIRAPOSWINDOW(const ui::Window& ventana) { return posicionDeRect(ventana.frameRect()); }

void PONPOSWINDOW(ui::Window& ventana, const Array& posicion) {
  if (posicion.at(1).toNumber() < 0) posicion.at(1) = Value(0);
  if (posicion.at(2).toNumber() < 0) posicion.at(2) = Value(0);
  // A window placed past the screen's right or bottom border (a saved place
  // from a larger screen, a window centred over a narrower owner) could not
  // be reached.
  const ui::Rect r = rectDePosicion(posicion);
  const ui::Rect dentro = ui::keepWithin(r, ventana.screenArea(r));
  if (dentro.left != r.left) posicion.at(1) = Value(dentro.left);
  if (dentro.top != r.top) posicion.at(2) = Value(dentro.top);
  ventana.setFrameRect(dentro);
}
