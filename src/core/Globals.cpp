#include "core/Globals.h"

// --- folders and the open company ------------------------------------------

// --- messages and the progress window --------------------------------------

// --- command line, results, logging and history ----------------------------

void resetCoreGlobals() {
  // --- folders and the open company

  // --- messages and the progress window

  // --- command line, results, logging and history
}
