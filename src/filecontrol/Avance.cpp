/*
 * Passes a check's total and position to the wait window and lets pending events run, at most once
 * per 100 ms of steady clock.
 */
#include "filecontrol/Avance.h"

#include "core/MensEspera.h"
#include "platform/ui/Presenter.h"

namespace {
constexpr std::chrono::milliseconds kPintado{100};
}

AvanceControl::AvanceControl(std::int32_t total) : ultimo_(std::chrono::steady_clock::now()) {
  MENSESPERATOTAL(total);
}

void AvanceControl::registro(std::int32_t i) {
  MENSESPERAPOSICION(i);
  const auto ahora = std::chrono::steady_clock::now();
  if (ahora - ultimo_ >= kPintado) {
    ultimo_ = ahora;
    ui::presenter().processPendingEvents();
  }
}
