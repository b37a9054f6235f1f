/*
 * Converts class numbers to letters by adding 64, so 1 gives "A" and 10 gives "J", and replaces
 * the letter of a class without text by the default.
 */
#include "ledger/DeclaracionTerceros.h"

#include "platform/runtime/Text.h"

namespace {
constexpr int kClases = 10;
}

ClasesDeclaracion::ClasesDeclaracion(std::vector<std::string> textos, int defecto)
    : textos_(std::move(textos)), defecto_(1, static_cast<char>(64 + defecto)) {
  // Fixes the list at ten elements, which keeps the index letter minus 'A' in range for "A" to
  // "J".
  textos_.resize(kClases);
}

std::vector<ClasesDeclaracion::Item> ClasesDeclaracion::items() const {
  std::vector<Item> r;
  for (int i = 1; i <= kClases; ++i)
    if (!textos_[i - 1].empty()) r.push_back({textos_[i - 1], std::string(1, static_cast<char>(64 + i))});
  return r;
}

std::string ClasesDeclaracion::aMostrar(const std::string& valor) const {
  if (valor == " ") return defecto_;
  const std::string letra = Upper(valor);
  if (!letra.empty() && letra[0] >= 'A' && letra[0] <= 'J' && textos_[letra[0] - 'A'].empty()) return defecto_;
  return letra;
}
