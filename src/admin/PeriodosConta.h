#pragma once
// The texts and commands that offer the accounting periods (derived from
// the journal by LEEPERIODOSCONTABLES) in the date-range dialog and in a
// ledger menu. Qt-free: the dialog (admin/windows/VDesdeHastaConta.h) only
// shows what these give. Every call derives the periods again.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ledger/PeriodosContables.h"
#include "platform/runtime/Value.h"

namespace ui {
class Window;
}

// The periods tool of the dialog's toolbar.
inline constexpr int kComandoPeriodos = 100;
inline constexpr int kImagenPeriodos = 42;
inline constexpr const char* kTextoPeriodos = "Periodos";
inline constexpr const char* kAyudaPeriodos = "Permite elegir un periodo de contabilidad";
// The k-th period of the menu is command kComandoPrimerPeriodo - 1 + k.
inline constexpr int kComandoPrimerPeriodo = 1005;

// "De " + from + " a " + to.
std::string textoPeriodo(const PERIODOCONTABLE& p);
// The items of the periods' popup, first to last, each after the first
// with a separator before it ("%"); numbered from kComandoPrimerPeriodo.
Array PERIODOSCONTABLESMENU(const std::vector<PERIODOCONTABLE>& aPeriodos);
// The from and to texts of the period chosen with nComando; none for a
// command that names no period of the list.
std::optional<std::array<std::string, 2>> PERIODOSCONTABLESESCRIBE(int nComando,
                                                                   const std::vector<PERIODOCONTABLE>& aPeriodos);
// "%Mayor", the periods from the last to the first, "%De un periodo
// concreto"; {} when the journal is empty.
Array AMENUMAYOR();
// The periods the dialog offers, or none (after "No hay datos en
// contabilidad" for `owner`) when the journal is empty.
std::optional<std::vector<PERIODOCONTABLE>> periodosParaDialogo(ui::Window* owner);
