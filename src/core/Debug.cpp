/*
 * Shows a value with the place that asked for it, and ends the program when the presenter's
 * diagnostic answers false. The ending goes through a replaceable handler.
 */
#include "core/Debug.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ui/Presenter.h"

namespace {
FinEjecucion& finEjecucion() {
  // Built on first use, so a handler can be set even during static initialisation.
  static FinEjecucion fin;
  return fin;
}
}  // namespace

void ponFinEjecucion(FinEjecucion fin) { finEjecucion() = std::move(fin); }

void terminaEjecucion(int codigo) {
  if (finEjecucion()) {
    // If the handler returns, so does this function, and the caller goes on.
    finEjecucion()(codigo);
    return;
  }
  // _Exit flushes no streams and runs no destructors, so pending output is written first.
  std::fflush(nullptr);
  std::_Exit(codigo);
}

std::string textoXM(const Value& value, std::string_view text, std::string_view rutina, unsigned linea) {
  std::string s;
  if (!text.empty()) s = std::string(text) + " : ";
  s += valueToDebugText(value) + "-[" + value.type() + "]\r\n\r\n";
  s += "XM en : Línea " + std::to_string(linea) + " de " + std::string(rutina) + "\r\n";
  return s;
}

void XM(const Value& value, std::string_view text, const LugarLlamada& donde) {
  const std::string mensaje = textoXM(value, text, donde.function_name(), donde.line());
  if (!ui::presenter().diagnostic(mensaje)) terminaEjecucion(EXIT_FAILURE);
}
