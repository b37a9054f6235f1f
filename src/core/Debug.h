#pragma once
// The diagnostic box XM, and the one way the core services end the run at
// once (after XM's "no", or when the scratch folder may not be emptied).
// The end goes through a replaceable hook so that tests can see it without
// the process going; the default ends the process without unwinding: no
// table is closed and nothing is saved: a stop is not a clean exit.

#include <functional>
#include <string_view>
#include <version>

#include "platform/runtime/Value.h"

// The calling routine and line from the compiler's builtins, for a standard
// library whose <source_location> the compiler cannot use (clang 14 with
// libstdc++ 12, the fuzz build). Built everywhere, so that tests reach it.
class LugarPorBuiltins {
 public:
  static constexpr LugarPorBuiltins current(const char* rutina = __builtin_FUNCTION(),
                                            unsigned linea = __builtin_LINE()) noexcept {
    LugarPorBuiltins l;
    l.rutina_ = rutina;
    l.linea_ = linea;
    return l;
  }
  constexpr const char* function_name() const noexcept { return rutina_; }
  constexpr unsigned line() const noexcept { return linea_; }

 private:
  const char* rutina_ = "";
  unsigned linea_ = 0;
};

#if defined(__cpp_lib_source_location)
#include <source_location>
using LugarLlamada = std::source_location;
#else
using LugarLlamada = LugarPorBuiltins;
#endif

// Shows text + " : " (when text is not empty), the value as text with its
// type letter, and the place XM was called from, in the diagnostic box;
// any answer but "yes" ends the run. C++ has no call stack to walk, so the
// place is the calling routine and line only.
void XM(const Value& value, std::string_view text = "", const LugarLlamada& donde = LugarLlamada::current());

// The text XM shows (kept apart so that its form is tested as data).
std::string textoXM(const Value& value, std::string_view text, std::string_view rutina, unsigned linea);

using FinEjecucion = std::function<void(int codigo)>;
// Installs the hook that ends the run; null puts the default back.
void ponFinEjecucion(FinEjecucion fin);
// Ends the run with the exit code; returns only when an installed hook does.
void terminaEjecucion(int codigo);
