/*
 * One process-wide pointer selects the dialogs in force; while it is null, callers get a
 * do-nothing object, so the reference they receive can be used without a test.
 */
#include "printing/DialogosInforme.h"

namespace {

class SinDialogos : public DialogosInforme {
 public:
  Array eligeColumnas(ui::Window*, std::vector<COLUMNAINFORME>&, const std::vector<int>&, const std::vector<int>&,
                      const std::string&, std::vector<Array>&) override {
    return {};
  }
  void controlImpresion(ui::Window*, JIMPREPORT&, const ControlImpresion&) override {}
};

SinDialogos sinDialogos;
DialogosInforme* instalados = nullptr;

}  // namespace

DialogosInforme& dialogosInforme() { return instalados ? *instalados : sinDialogos; }

// Handing the returned pointer back reinstates the earlier dialogs, null included.
DialogosInforme* instalaDialogosInforme(DialogosInforme* d) {
  DialogosInforme* antes = instalados;
  instalados = d;
  return antes;
}
