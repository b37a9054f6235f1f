/*
 * Computes a starting corner, then clamps left and top to 0 last, so a window larger than the
 * screen keeps its top-left corner in view.
 */
#include "calculator/ColocacionCalculadora.h"

#include <algorithm>

namespace {

int mitadHaciaAbajo(int n) { return n >= 0 ? n / 2 : -((-n + 1) / 2); }

}  // namespace

RectPantalla COLOCACALCULADORA(int maxX, int maxY, int w, int h, const std::optional<RectPantalla>& destino) {
  RectPantalla r;
  if (!destino) {
    r.left = mitadHaciaAbajo(maxX - w);
    r.top = mitadHaciaAbajo(maxY - h);
  } else {
    r.left = destino->left;
    r.top = destino->top;
    if (maxY > kAltoPantallaHolgada) {
      if (r.left + w > maxX) r.left = maxX - w;
      // With h 300, an edit at top 400 gives 100.
      r.top = r.top >= h ? r.top - h : r.top + destino->height;
    }
  }
  r.width = w;
  r.height = h;
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  return r;
}
