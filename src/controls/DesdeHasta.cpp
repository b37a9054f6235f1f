#include "controls/DesdeHasta.h"

#include "core/Globals.h"
#include "core/Parametros.h"
#include "core/Texto.h"

Date inicioEjercicio() {
  if (GPARAMETROS && !GPARAMETROS->FINIEJE().isEmpty()) return GPARAMETROS->FINIEJE();
  return Date::fromYmd(Date::today().year(), 1, 1);
}

Date desdePorDefecto(Date desde) { return desde.isEmpty() ? inicioEjercicio() : desde; }
Date hastaPorDefecto(Date hasta) { return hasta.isEmpty() ? Date::today() : hasta; }

std::optional<std::string> erroresDesdeHasta(Date desde, Date hasta) {
  if (desde.isEmpty() || hasta.isEmpty()) return kFechaNula;
  if (desde > hasta) return kFechasDesordenadas;
  return std::nullopt;
}

std::optional<std::string> avisoAyudaFecha(Date desde, Date hasta) {
  if (desde.isEmpty() || hasta.isEmpty() || hasta - desde != kDiasAyudaFecha) return std::nullopt;
  return ROTULOCR(Date::today().year());
}
