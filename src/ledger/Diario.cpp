// The journal's computed read properties.
#include "core/Globals.h"
#include "core/Servidores.h"
#include "ledger/TablasLedger.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

namespace {
constexpr int kSlotMovBancos = 9;
constexpr int kSlotDiarioTxt = 18;
constexpr double kBancoComun = -1;
}  // namespace

// A short label for the document kind; kinds not listed here are returned as they are. For "B" the
// bank comes from the movement: bank 3 gives "B3", the common bank gives "Com", and a movement not
// found leaves plain "B".
std::string FDIARIO::BTIPO() const {
  const std::string tipo = TIPO();
  if (tipo == "E") return "Emi";
  if (tipo == "R") return "Rec";
  if (tipo == "X") return "Ext";
  if (tipo != "B") return tipo;
  // The movement table is shared: its order and record go back as they were.
  std::shared_ptr<FMOVBANCOS> movimientos = GSERVIDORES->N<FMOVBANCOS>(kSlotMovBancos, Value(1));
  std::string texto = "B";
  if (movimientos->SEEK(Value(NUMERO()))) {
    const double banco = movimientos->BANCO();
    texto = banco == kBancoComun ? "Com" : "B" + AllTrim(Str(banco));
  }
  // Runs whether or not the seek succeeded, so the shared table is restored on both paths.
  movimientos->POPORDERRECNO();
  return texto;
}

std::string FDIARIO::DOCUMAYOR() const {
  std::shared_ptr<FDIARIOTXT> textos = GSERVIDORES->N<FDIARIOTXT>(kSlotDiarioTxt);
  const std::string asiento = TIPO() + Str(NUMERO(), 10) + MULTI();
  // The text of the line's own account comes first, then that of the entry. A blank text counts as
  // none and lets the search go on.
  for (const std::string& clave : {asiento + CUENTA(), asiento}) {
    if (textos->SEEK(Value(clave))) {
      std::string docu = textos->DOCU();
      if (!RTrim(docu).empty()) return docu;
    }
  }
  return "";
}
