/*
 * Spells months and dates in Spanish; FULLDATE takes its month name from CMES, and both answer
 * input they cannot name with empty text.
 */
#include "core/Fechas.h"

#include <array>

std::string CMES(int mes) {
  static const std::array<const char*, 12> kMeses{"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                                  "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  if (mes < 1 || mes > 12) return {};
  // Months count from 1 and the array from 0: month 12 reads index 11.
  return kMeses[static_cast<std::size_t>(mes - 1)];
}

std::string FULLDATE(Date fecha) {
  if (fecha.isEmpty()) return {};
  return std::to_string(fecha.day()) + " de " + CMES(fecha.month()) + " de " + std::to_string(fecha.year());
}
