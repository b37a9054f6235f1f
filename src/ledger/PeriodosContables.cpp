/*
 * Derives the periods from one journal cursor in two steps: order 1 supplies the first and last
 * dates, then order 4 supplies the dates that begin later periods. Both public functions run
 * through conDiario, which lends them the shared journal instance and puts its position back
 * whether the work returns or throws.
 */
#include "ledger/PeriodosContables.h"

#include "core/Globals.h"
#include "core/Registros.h"
#include "core/Servidores.h"
#include "platform/runtime/Error.h"

namespace {

// Both orders begin with DTOS(FECHA): an empty date is blanks and sorts
// before every digit, so the first dated record is the soft seek of "0".
// Records without a date belong to no period.
constexpr const char* kPrimeraFecha = "0";

std::vector<PERIODOCONTABLE> periodos(JSERVER& d) {
  std::vector<PERIODOCONTABLE> r;
  d.PONORDEN(Value(1));
  d.SEEK(Value(kPrimeraFecha), true);
  if (d.EOF_()) return r;
  const int pFecha = d.FIELDPOS("FECHA");
  const Date primera = d.FIELDGET(pFecha).toDate();
  d.GOBOTTOM();
  const Date ultima = d.FIELDGET(pFecha).toDate();
  std::vector<Date> inicios{primera};
  d.PONORDEN(Value(4));
  for (d.SEEK(Value(kPrimeraFecha), true); !d.EOF_(); d.SKIP()) {
    const Date f = d.FIELDGET(pFecha).toDate();
    // Dates come in ascending order, so comparing with the last start is enough to drop repeats,
    // including an opening on the first journal date.
    if (f != inicios.back()) inicios.push_back(f);
  }
  // Starts 01/01/2023 and 01/01/2024 with a last date of 15/03/2024 give 01/01/2023 to 31/12/2023
  // and 01/01/2024 to 15/03/2024.
  for (std::size_t i = 0; i < inicios.size(); ++i)
    r.push_back({inicios[i], i + 1 < inicios.size() ? inicios[i + 1] - 1 : ultima});
  return r;
}

template <class F>
auto conDiario(F&& f) {
  if (!GSERVIDORES) throw Error(EG_ARG, "LEEPERIODOSCONTABLES", "No hay ninguna empresa abierta", "");
  std::shared_ptr<JSERVER> d = GSERVIDORES->N(17);
  const POSICIONTABLA posicion = MARCAPOSICION(*d);
  try {
    auto r = f(*d);
    RECUPERAPOSICION(*d, posicion);
    return r;
  } catch (...) {
    RECUPERAPOSICION(*d, posicion);
    throw;
  }
}

}  // namespace

std::vector<PERIODOCONTABLE> LEEPERIODOSCONTABLES() {
  return conDiario([](JSERVER& d) { return periodos(d); });
}

std::optional<PERIODOCONTABLE> LEEPERIODOSCONTABLES(Date fecha) {
  return conDiario([&](JSERVER& d) -> std::optional<PERIODOCONTABLE> {
    const std::vector<PERIODOCONTABLE> p = periodos(d);
    if (fecha.isEmpty()) return std::nullopt;
    if (p.empty()) return PERIODOCONTABLE{Date::fromYmd(fecha.year(), 1, 1), Date::fromYmd(fecha.year(), 12, 31)};
    for (const PERIODOCONTABLE& x : p)
      if (x.desde <= fecha && x.hasta >= fecha) return x;
    // Reached by dates before the first period as well as after the last.
    return p.back();
  });
}
