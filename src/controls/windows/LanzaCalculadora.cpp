/*
 * Keeps each hook in a function-local static, built on first use, so a setter may run at any point
 * of start-up; the launchers test the hook before calling it, since calling an empty std::function
 * throws.
 */
#include "controls/windows/LanzaCalculadora.h"

namespace {
GanchoCalculadora& ganchoCalculadora() {
  static GanchoCalculadora g;
  return g;
}
GanchoCalendario& calendario() {
  static GanchoCalendario g;
  return g;
}
}  // namespace

void ponGanchoCalculadora(GanchoCalculadora gancho) { ganchoCalculadora() = std::move(gancho); }
void ponGanchoCalendario(GanchoCalendario gancho) { calendario() = std::move(gancho); }

QWidget* LANZACALCULADORA(ui::Window* owner, KESTRALSLE* target) {
  return ganchoCalculadora() ? ganchoCalculadora()(owner, target) : nullptr;
}

bool lanzaCalendario(ui::Window* owner, KESTRALSLE* edit, Date fecha) {
  if (!calendario()) return false;
  calendario()(owner, edit, fecha);
  return true;
}
