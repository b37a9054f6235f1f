#pragma once
// Small helpers the check groups of CONTROLFICHEROS share (internal).

#include <cmath>
#include <string>

#include "platform/runtime/Text.h"

namespace controlfich {

// The decimal digits of a whole number ("12", "-3", "0").
inline std::string digitos(double n) { return std::to_string(static_cast<long long>(std::llround(n))); }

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
