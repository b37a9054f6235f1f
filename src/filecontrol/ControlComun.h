#pragma once
// Small helpers the check groups of CONTROLFICHEROS share (internal).

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

namespace controlfich {

// The decimal digits of a whole number ("12", "-3", "0").
inline std::string digitos(double n) { return std::to_string(static_cast<long long>(std::llround(n))); }

// letra + STR(n, ancho), the key of a seek made once per record: a whole
// number that fits is written directly, anything else goes through Str.
inline std::string clave(std::string_view letra, double n, int ancho) {
  if (n == std::trunc(n) && std::fabs(n) < 1e15) {
    char buf[24];
    const auto [fin, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(n));
    const int largo = static_cast<int>(fin - buf);
    if (ec == std::errc() && largo <= ancho) {
      std::string r(letra);
      r.append(static_cast<std::size_t>(ancho - largo), ' ');
      r.append(buf, static_cast<std::size_t>(largo));
      return r;
    }
  }
  return std::string(letra) + Str(n, ancho);
}

// The text that previous-number tests start from, so that a first record
// numbered 0 counts as a repeat.
inline constexpr const char* kAnteriorCero = "Anterior = número 0";

// Registry slots the checks read.
inline constexpr int kBancos = 1;
inline constexpr int kClientes = 2;
inline constexpr int kCuentas = 3;
inline constexpr int kEmitidas = 4;
inline constexpr int kExapuntes = 5;
inline constexpr int kExtras = 7;
inline constexpr int kIva = 8;
inline constexpr int kOperaciones = 10;
inline constexpr int kProveedores = 13;
inline constexpr int kRecibidas = 14;
inline constexpr int kVencimientos = 21;
inline constexpr int kEriva = 22;
inline constexpr int kLbi = 26;

}  // namespace controlfich
