/*
 * Turns the accounting periods into menu items and turns a chosen command back into its two dates.
 * PERIODOSCONTABLESESCRIBE needs the same list, in the same order, that PERIODOSCONTABLESMENU was
 * given, since the command carries only a position.
 */
#include "admin/PeriodosConta.h"

#include "core/Mensajes.h"

std::string textoPeriodo(const PERIODOCONTABLE& p) { return "De " + DToC(p.desde) + " a " + DToC(p.hasta); }

Array PERIODOSCONTABLESMENU(const std::vector<PERIODOCONTABLE>& aPeriodos) {
  Array r;
  for (std::size_t i = 0; i < aPeriodos.size(); ++i) r.add(Value((i ? "%" : "") + textoPeriodo(aPeriodos[i])));
  return r;
}

std::optional<std::array<std::string, 2>> PERIODOSCONTABLESESCRIBE(int nComando,
                                                                   const std::vector<PERIODOCONTABLE>& aPeriodos) {
  // Command 1005 gives k = 1, the element at index 0; with three periods 1007 is the last one
  // accepted and 1008 gives none.
  const long k = static_cast<long>(nComando) - (kComandoPrimerPeriodo - 1);
  if (k < 1 || k > static_cast<long>(aPeriodos.size())) return std::nullopt;
  const PERIODOCONTABLE& p = aPeriodos[static_cast<std::size_t>(k - 1)];
  return std::array<std::string, 2>{DToC(p.desde), DToC(p.hasta)};
}

Array AMENUMAYOR() {
  const std::vector<PERIODOCONTABLE> periodos = LEEPERIODOSCONTABLES();
  Array r;
  if (periodos.empty()) return r;
  r.add(Value("%Mayor"));
  // Reversed against PERIODOSCONTABLESMENU, so a position in this menu is not an index into the
  // list.
  for (auto p = periodos.rbegin(); p != periodos.rend(); ++p) r.add(Value(textoPeriodo(*p)));
  r.add(Value("%De un periodo concreto"));
  return r;
}

std::optional<std::vector<PERIODOCONTABLE>> periodosParaDialogo(ui::Window* owner) {
  std::vector<PERIODOCONTABLE> periodos = LEEPERIODOSCONTABLES();
  if (periodos.empty()) {
    MUESTRAERROR(owner, "No hay datos en contabilidad");
    return std::nullopt;
  }
  return periodos;
}
