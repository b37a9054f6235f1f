#include "calculator/Formulas.h"

#include "calculator/NumerosCalculadora.h"
#include "core/Numeros.h"
#include "platform/runtime/Text.h"

namespace {

constexpr int kMaxPasadas = 6;
constexpr int kMaxPasadasQueSustituyen = 4;

Array sinNumero() { return Array{Value("U"), Value(0.0)}; }

// Every `busca` in g becomes `pon`; false (g untouched) when the result would
// pass kMaxLargoFormula bytes.
bool sustituye(std::string& g, const std::string& busca, const std::string& pon) {
  std::size_t veces = 0;
  for (auto p = g.find(busca); p != std::string::npos; p = g.find(busca, p + busca.size())) ++veces;
  if (veces == 0) return true;
  if (pon.size() > busca.size() && g.size() + veces * (pon.size() - busca.size()) > kMaxLargoFormula) return false;
  g = StrTran(g, busca, pon);
  return true;
}

}  // namespace

Array FUNCIONEVALUA(const FormulasCalculadora& formulas, int n, const std::string& total, double memoria) {
  if (n < 2 || n > 6) return sinNumero();
  std::string g = formulas[static_cast<std::size_t>(n)];
  if (g.size() > kMaxLargoFormula) return sinNumero();
  int queSustituyen = 0;
  for (int pasada = 1; pasada <= kMaxPasadas; ++pasada) {
    bool sustituyo = false;
    // Each replacement takes effect at once, so a higher formula brought in
    // by a lower one is replaced in the same pass.
    for (int j = 2; j <= 6; ++j) {
      if (j == n) continue;
      const std::string nombre = "F" + std::to_string(j);
      if (g.find(nombre) == std::string::npos) continue;
      if (!sustituye(g, nombre, "(" + formulas[static_cast<std::size_t>(j)] + ")")) return sinNumero();
      sustituyo = true;
    }
    if (!sustituyo) break;
    ++queSustituyen;
  }
  if (queSustituyen > kMaxPasadasQueSustituyen) return sinNumero();
  if (!sustituye(g, "TOTAL", total) || !sustituye(g, "MEMORIA", numeroSinCeros(memoria))) return sinNumero();
  g = StrTran(g, signoDecimal(), ".");
  g = StrTran(g, ";", ",");
  Array r = EVALUACADENA(g);
  if (r.size() < 2 || r[0].toText() != "N") return sinNumero();
  return r;
}
