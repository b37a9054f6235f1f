#include "printing/ListaPaginas.h"

#include <climits>
#include <cmath>
#include <optional>
#include <string>

#include "core/Texto.h"
#include "platform/runtime/Number.h"

namespace {

// The page a piece begins with; nothing when it is not one (0, negative, or
// beyond an int).
std::optional<int> pagina(const std::string& pieza) {
  const double v = std::trunc(Val(pieza));
  if (!(v >= 1 && v <= INT_MAX)) return std::nullopt;
  return static_cast<int>(v);
}

std::vector<std::string> trozosLista(std::string_view texto, std::string_view separador) {
  std::vector<std::string> t;
  const Array piezas = ADIVPALABRAS(texto, separador);
  for (const auto& v : piezas.items()) t.push_back(v.toText());
  return t;
}

}  // namespace

std::vector<int> ALISTANUMEROS(std::string_view texto) {
  std::vector<int> paginas;
  long contador = 0;
  for (const auto& pieza : trozosLista(CPEINA(texto), ",")) {
    const auto extremos = trozosLista(pieza, "-");
    if (extremos.size() <= 1) {
      // No hyphen (a blank piece splits into nothing): one page.
      const auto p = pagina(pieza);
      if (!p) return {};
      paginas.push_back(*p);
      ++contador;
    } else if (extremos.size() == 2) {
      const auto desde = pagina(extremos[0]);
      const auto hasta = pagina(extremos[1]);
      if (!desde || !hasta || *hasta < *desde) return {};
      for (long p = *desde; p <= *hasta; ++p) {
        paginas.push_back(static_cast<int>(p));
        if (++contador > kMaxPaginasLista) return {};
      }
    } else {
      return {};
    }
  }
  return paginas;
}
