/*
 * Counts running imports and holds a close back until the last one ends.
 */
#include "transfer/CierreAplazado.h"

bool CierreAplazado::termina() {
  if (trabajos_ > 0) --trabajos_;
  if (trabajos_ > 0 || !pedido_) return false;
  pedido_ = false;
  return true;
}

bool CierreAplazado::pide() {
  if (trabajos_ == 0) return true;
  pedido_ = true;
  return false;
}
