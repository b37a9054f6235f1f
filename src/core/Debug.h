#pragma once
// The diagnostic box XM, and the one way the core services end the run at
// once (after XM's "no", or when the scratch folder may not be emptied).
// The end goes through a replaceable hook so that tests can see it without
// the process going; the default ends the process without unwinding: no
// table is closed and nothing is saved, as the original's exit did.

#include <functional>
#include <source_location>
#include <string_view>

#include "platform/runtime/Value.h"

// Shows text + " : " (when text is not empty), the value as text with its
// type letter, and the place XM was called from, in the diagnostic box;
// any answer but "yes" ends the run. C++ has no call stack to walk, so the
// place is the calling routine and line only.
void XM(const Value& value, std::string_view text = "",
        const std::source_location& donde = std::source_location::current());

// The text XM shows (kept apart so that its form is tested as data).
std::string textoXM(const Value& value, std::string_view text, std::string_view rutina, unsigned linea);

using FinEjecucion = std::function<void(int codigo)>;
// Installs the hook that ends the run; null puts the default back.
void ponFinEjecucion(FinEjecucion fin);
// Ends the run with the exit code; returns only when an installed hook does.
void terminaEjecucion(int codigo);
