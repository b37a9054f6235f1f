#include "controls/OrdenFilas.h"

#include <algorithm>

void ORDENFILAS::nuevaFila() { orden_.push_back(filas() + 1); }

int ORDENFILAS::mueve(int desde, int hasta) {
  if (desde < 1 || desde > filas() || hasta < 1 || hasta > filas() || desde == hasta) return 0;
  auto inicio = orden_.begin();
  if (desde > hasta)
    std::rotate(inicio + (hasta - 1), inicio + (desde - 1), inicio + desde);
  else
    std::rotate(inicio + (desde - 1), inicio + desde, inicio + hasta);
  return hasta;
}

int ORDENFILAS::PRIMERO(int p) { return mueve(p, 1); }
int ORDENFILAS::ANTERIOR(int p) { return mueve(p, p - 1); }
int ORDENFILAS::SIGUIENTE(int p) { return mueve(p, p + 1); }
int ORDENFILAS::ULTIMO(int p) { return mueve(p, filas()); }

bool ORDENFILAS::cambiado() const {
  for (int k = 1; k <= filas(); ++k)
    if (orden_[k - 1] != k) return true;
  return false;
}

Array ORDENFILAS::comoArray() const {
  Array a;
  for (int n : orden_) a.add(n);
  return a;
}
