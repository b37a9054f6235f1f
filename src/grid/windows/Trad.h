#pragma once
// The caption editor: TRADEDITA runs VTRAD, a list window with one row per
// column definition of the list being edited (its own name and an editable
// new caption), and stores the captions as the overrides of the current
// screen code in GVIDEO. It lives in this layer, not in the registry, since
// core cannot reach the grid. The rules are in grid/LogicaTrad.h.

#include "core/ColumnaDlv.h"
#include "grid/windows/JDlv.h"

class VTRAD : public JDLV {
  Q_OBJECT
 public:
  VTRAD(ui::Window* owner, DataServer* tabla, QWidget* parent = nullptr) : JDLV(owner, tabla, {}, parent) {}

  void GRIDPONVALOR(const std::string& grid, long recno, const std::string& campo, const Value& valor) override;
  // Double click and right click change nothing; neither the "Config"
  // button nor the corner button opens a configuration here.
  Value EDITA(long) override { return Value(); }
  using JDLV::GRIDCONFIGURACION;
  void GRIDCONFIGURACION(std::optional<int>) override {}
};

// TRUE when the captions were saved: the overrides of the current screen
// code replaced and written, and the definitions' CABECERA carrying them.
// FALSE when cancelled, or when the file could not be written (an error box
// says so, and nothing changes).
bool TRADEDITA(ui::Window* owner, COLUMNASDLV& definiciones);
