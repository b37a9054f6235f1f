#pragma once
// The order array of the reorder dialog: one element per row, in the order
// the rows stand now, each the number the row had when it was added (1 for
// the first). Invariant: always a permutation of 1 to size(). The window
// moves its list row by row in step with the moves here. Qt-free.

#include <vector>

#include "platform/runtime/Value.h"

class ORDENFILAS {
 public:
  // A new row at the end, numbered size() + 1.
  void nuevaFila();
  int filas() const { return static_cast<int>(orden_.size()); }
  const std::vector<int>& orden() const { return orden_; }

  // The moves of the row at position p (from 1). Each answers the row's new
  // position, or 0 when nothing moved (p out of range, or already there).
  int PRIMERO(int p);
  int ANTERIOR(int p);
  int SIGUIENTE(int p);
  int ULTIMO(int p);

  // True when some row stands elsewhere than where it was added.
  bool cambiado() const;
  // The order as the caller reads it from GRESULTADO: a copy of the array.
  Array comoArray() const;

 private:
  int mueve(int desde, int hasta);
  std::vector<int> orden_;
};
