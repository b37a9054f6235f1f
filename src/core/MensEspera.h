#pragma once
// The routines by which a long job drives the one progress window, held in
// GMENSESPERA (core/Globals.h). At most one window is open: opening another
// closes the first. The job stays in control and keeps the interface alive
// by calling MENSESPERACANCELADO between steps. GUI thread only.
// With no window open, every routine but MENSESPERA does nothing and
// MENSESPERACANCELADO answers false.

#include <cstdint>
#include <string>

#include "platform/ui/Window.h"

// owner may be null; an owner is disabled until the window closes.
// REQUIRES: owner outlives the window (until FINMENSESPERA or the next
// MENSESPERA).
void MENSESPERA(ui::Window* owner, const std::string& text, bool lCancel, std::int32_t nTotal);
void CAMBIOMENSESPERA(const std::string& text, bool lCancel, std::int32_t nTotal);
void MENSESPERATEXTO(const std::string& text);
void MENSESPERAPRINCIPAL(const std::string& text);
// A new total starts the bar again from 0; 0 hides bar and percentage.
void MENSESPERATOTAL(std::int32_t nTotal);
void MENSESPERAPOSICION(std::int32_t nPos);
// Lets the pending events run (a click on "Cancelar" among them), then
// answers whether the user confirmed the cancellation.
bool MENSESPERACANCELADO();
void FINMENSESPERA();
