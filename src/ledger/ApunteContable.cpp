/*
 * Turns the lines of one Extra record into signed posting pairs by seeking its number in slot 5
 * and walking on while the number matches.
 */
#include "ledger/ApunteContable.h"

#include "core/Globals.h"
#include "core/Servidores.h"
#include "ledger/TablasLedger.h"

namespace {
constexpr int kSlotExtras = 7;
constexpr int kSlotExApuntes = 5;
}  // namespace

std::vector<APUNTECONTABLE> apuntesExtra(double numeroExtra) {
  std::shared_ptr<FEXAPUNTES> lineas = GSERVIDORES->N<FEXAPUNTES>(kSlotExApuntes, Value("EXTRA"));
  std::vector<APUNTECONTABLE> apuntes;
  // Equal keys keep record order in the index, so the lines come as appended.
  lineas->SEEK(Value(numeroExtra));
  // The number test also ends the walk at the next entry's lines.
  while (!lineas->EOF_() && lineas->EXTRA() == numeroExtra) {
    const double importe = lineas->IMPORTE();
    // 50 with DH "H" becomes -50.
    apuntes.push_back({lineas->CUENTA(), lineas->DH() == "H" ? -importe : importe});
    lineas->SKIP();
  }
  return apuntes;
}

std::vector<APUNTECONTABLE> apuntesExtra() {
  return apuntesExtra(GSERVIDORES->N<FEXTRAS>(kSlotExtras)->NUMERO());
}
