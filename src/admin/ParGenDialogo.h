#pragma once
// FORMPARGEN: the general-parameters dialog without its window. It holds
// the values of the seven pages, fills them from the general parameters
// (POSTINIT), checks the Moneda page (CONTROLERRORES) and, once accepted,
// copies every page back, stores the whole table and applies the decimal
// sign, four-digit years and currencies at once (GRABADATOS_). Until then
// only the pages' values change: a cancelled dialog touches nothing.

#include <optional>
#include <string>

#include "admin/ParGenBase.h"
#include "admin/ParGenOtras.h"
#include "admin/ParGenPaginas.h"
#include "admin/ParGenVideo.h"

// A failed check: the message and the Moneda edit at fault.
struct FALLOPARGEN {
  enum class Campo { MONEDA0, MONEDA2, CAMBIO02 };
  std::string texto;
  Campo campo;
  bool operator==(const FALLOPARGEN&) const = default;
};

class FORMPARGEN {
 public:
  void POSTINIT(const RPARGEN& p, const DLVCONFDEFECTO& d);
  // The first failure of the currency names and the rate; nothing when valid.
  std::optional<FALLOPARGEN> CONTROLERRORES() const;
  // The pages into p and d, then RPARGEN::GRABAR, four-digit years and MONEDAS.
  void GRABADATOS_(RPARGEN& p, DLVCONFDEFECTO& d);

  FORMPARGENBASE BASE;
  FORMPARGENFACTURAS FACTURAS;
  FORMPARGENMONEDA MONEDA;
  FORMPARGENADVIERTE ADVIERTE;
  FORMPARGENVIDEO VIDEO;
  FORMPARGENCS CS;
  FORMPARGENOTRAS OTRAS;
};
