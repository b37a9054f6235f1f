/*
 * Each routine works on the window in GMENSESPERA: MENSESPERA opens it and leaves text, button and
 * bar to CAMBIOMENSESPERA, the job then updates it step by step, and FINMENSESPERA takes it out of
 * the global and ends it.
 */
#include "core/MensEspera.h"

#include "core/Globals.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ProgressWindow.h"

void MENSESPERA(ui::Window* owner, const std::string& text, bool lCancel, std::int32_t nTotal) {
  // The earlier window goes first, since its closing ends the disabling of an owner that may be
  // this same one.
  FINMENSESPERA();
  GMENSESPERA = ui::presenter().openProgress(owner);
  CAMBIOMENSESPERA(text, lCancel, nTotal);
  if (owner) owner->DISABLE();
  ui::presenter().processPendingEvents();
}

void CAMBIOMENSESPERA(const std::string& text, bool lCancel, std::int32_t nTotal) {
  if (!GMENSESPERA) return;
  GMENSESPERA->TEXTO(text);
  GMENSESPERA->showCancel(lCancel);
  if (nTotal != 0)
    GMENSESPERA->PONTOTAL(nTotal);
  else
    GMENSESPERA->hideBar();
}

void MENSESPERATEXTO(const std::string& text) {
  if (GMENSESPERA) GMENSESPERA->TEXTO(text);
}

void MENSESPERAPRINCIPAL(const std::string& text) {
  if (GMENSESPERA) GMENSESPERA->PRINCIPAL(text);
}

void MENSESPERATOTAL(std::int32_t nTotal) {
  if (!GMENSESPERA) return;
  if (nTotal != 0) {
    GMENSESPERA->PONTOTAL(nTotal);
    // Unlike CAMBIOMENSESPERA, which sets a total without moving the bar itself.
    GMENSESPERA->POSICION(0);
  } else {
    GMENSESPERA->hideBar();
  }
}

void MENSESPERAPOSICION(std::int32_t nPos) {
  if (GMENSESPERA) GMENSESPERA->POSICION(nPos);
}

bool MENSESPERACANCELADO() {
  ui::presenter().processPendingEvents();
  // Tested after the events, as one of them may have closed the window.
  return GMENSESPERA && GMENSESPERA->LCANCELADO();
}

void FINMENSESPERA() {
  if (!GMENSESPERA) return;
  // Cleared before closing: closing may run events that look at the global.
  auto w = std::move(GMENSESPERA);
  w->TERMINAR();
}
