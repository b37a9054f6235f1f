#include "core/Globals.h"

// --- folders and the open company ------------------------------------------

// --- messages and the progress window --------------------------------------

#include "platform/ui/ProgressWindow.h"

std::unique_ptr<ui::ProgressWindow> GMENSESPERA;

// --- command line, results, logging and history ----------------------------

void resetCoreGlobals() {
  // --- folders and the open company

  // --- messages and the progress window
  GMENSESPERA.reset();

  // --- command line, results, logging and history
}
