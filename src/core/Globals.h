#pragma once
// The globals of the core services, declared together. Each is a real global
// of the run; resetCoreGlobals() brings every one back to its start value
// (for tests). Single GUI thread: no locking.

#include <string>

#include "platform/runtime/Value.h"

// --- folders and the open company ------------------------------------------

// --- messages and the progress window --------------------------------------

#include <memory>
namespace ui { class ProgressWindow; }

// The open progress window, or null when none is open.
extern std::unique_ptr<ui::ProgressWindow> GMENSESPERA;

// --- command line, results, logging and history ----------------------------

void resetCoreGlobals();
