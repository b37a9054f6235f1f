#pragma once
// The date-range question's logic, Qt-free: its defaults, the checks of
// accept and the notice of Ctrl+Shift+F10. The dialog VDESDEHASTA
// (controls/windows/DesdeHasta.h) shows the two edits and wires these.
// The first day of the fiscal year comes through a seam until the company
// parameters answer it; by default it is 1 January of the current year.

#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/Date.h"

// The first day of the open company's fiscal year (FINIEJE).
Date inicioEjercicio();
// Replaces where inicioEjercicio() reads; an empty function restores the default.
void ponFuenteInicioEjercicio(std::function<Date()> fuente);

inline constexpr const char* kFechaNula = "No se puede poner una fecha nula";
inline constexpr const char* kFechasDesordenadas = "Las fechas no están en orden";
// The range whose Ctrl+Shift+F10 shows the notice: exactly this many days.
inline constexpr int kDiasAyudaFecha = 738;

// The defaults of LEEDESDEHASTA: an empty from date is the fiscal year's
// first day, an empty to date today.
Date desdePorDefecto(Date desde);
Date hastaPorDefecto(Date hasta);
// CONTROLERRORES: the message to show, or nothing when the range passes
// (equal dates pass).
std::optional<std::string> erroresDesdeHasta(Date desde, Date hasta);
// AYUDAFECHA: the notice for a range of exactly 738 days, else nothing.
std::optional<std::string> avisoAyudaFecha(Date desde, Date hasta);
