/*
 * Maps stock font numbers 0 to 14 to a family and size position and back, and steps through the
 * sizes of one family. nfuente_ is the only state, and changes to it go through PONFONT's clamp.
 */
#include "printing/LogicaVFonts.h"

#include <algorithm>

#include "platform/ui/PrintDevice.h"

// Families start at 0, 3 and 9: 10 gives {3, 2}, and A2N(3, 2) gives 10 again.
FamiliaTamano N2A(int n) {
  if (n < 3) return {1, n + 1};
  if (n < 9) return {2, n - 2};
  return {3, n - 8};
}

int A2N(int familia, int tamano) {
  tamano = std::max(tamano, 1);
  if (familia == 1) return std::min(tamano, 3) - 1;
  if (familia == 2) return std::min(tamano, 6) + 2;
  return std::min(tamano, 6) + 8;
}

const std::vector<std::string>& LogicaVFonts::familias() {
  static const std::vector<std::string> f = {"Courier", "Times Roman", "Helvetica"};
  return f;
}

void LogicaVFonts::PONFONT(int n) { nfuente_ = std::clamp(n, 0, 14); }

std::vector<std::string> LogicaVFonts::tamanos() const {
  if (nfuente_ <= 2) return {"8", "10", "12"};
  return {"8", "10", "12", "14", "18", "24"};
}

void LogicaVFonts::MASFONT() {
  const FamiliaTamano p = posicion();
  // At the family's last size A2N caps the step: 8 is {2, 6}, and position 7 gives 8 again.
  PONFONT(A2N(p.familia, p.tamano + 1));
}

void LogicaVFonts::MENOSFONT() {
  const FamiliaTamano p = posicion();
  PONFONT(A2N(p.familia, std::max(p.tamano, 2) - 1));
}

std::string LogicaVFonts::CFONT() const {
  const ui::StockPrintFont& f = ui::stockPrintFont(nfuente_);
  return std::to_string(f.points) + " pts. " + f.name;
}
