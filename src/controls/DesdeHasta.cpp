/*
 * Fills in missing range dates and checks the range; the one shared state is the replaceable
 * fiscal-year source.
 */
#include "controls/DesdeHasta.h"

#include "core/Texto.h"

namespace {
std::function<Date()>& fuente() {
  static std::function<Date()> f;
  return f;
}
}  // namespace

Date inicioEjercicio() {
  // The source is asked on each call, so a change of fiscal year shows at once.
  if (fuente()) return fuente()();
  return Date::fromYmd(Date::today().year(), 1, 1);
}

void ponFuenteInicioEjercicio(std::function<Date()> f) { fuente() = std::move(f); }

Date desdePorDefecto(Date desde) { return desde.isEmpty() ? inicioEjercicio() : desde; }
Date hastaPorDefecto(Date hasta) { return hasta.isEmpty() ? Date::today() : hasta; }

std::optional<std::string> erroresDesdeHasta(Date desde, Date hasta) {
  if (desde.isEmpty() || hasta.isEmpty()) return kFechaNula;
  if (desde > hasta) return kFechasDesordenadas;
  return std::nullopt;
}

std::optional<std::string> avisoAyudaFecha(Date desde, Date hasta) {
  // The difference leaves out one end day: 1 January 2021 to 9 January 2023 is 738.
  if (desde.isEmpty() || hasta.isEmpty() || hasta - desde != kDiasAyudaFecha) return std::nullopt;
  return ROTULOCR(Date::today().year());
}
