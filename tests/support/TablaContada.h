#pragma once
// A catalogue table that counts the writes reaching the data server, so a
// test can tell a property write that stored nothing from one that did.

#include "core/tablas/TablaCatalogo.h"

class TablaContada : public TablaCatalogo {
 public:
  using TablaCatalogo::TablaCatalogo;
  bool FIELDPUT(int pos, const Value& v) override {
    ++escrituras;
    return TablaCatalogo::FIELDPUT(pos, v);
  }
  int escrituras = 0;
};
