#pragma once
// CREANUEVAEMPRESA: a new company n made from the base folder (origen 0)
// or from company `origen`: its folder is copied (EmpresaNuevaCopia.h),
// emptied when asked (VaciaEmpresa.h), reindexed, its parameters named and
// given their currency, and only then listed in "Empresas". Every step is
// checked: on a failure the error box names the step and the file, the
// folder this run made goes to the trash, nothing is listed and the answer
// is false. A process killed on the way leaves at most a folder without a
// list record.
// A number whose folder already holds files (a deleted company's) is asked
// about first; yes sends that folder to the trash before the copy.
// The host's tables are closed first and its company state comes back
// afterwards (TrabajoEnEmpresa): a host reopens nothing.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/Date.h"

class FEMPRESAS;
namespace ui { class Window; }

// The question asked before a deleted company's folder is reused.
std::string textoNumeroDeEmpresaBorrada();

// euros: a value sets the currency of the new company; none keeps the
// copied one. A new company from "base" drops the copied report and
// format tables (slots 19, 20, 24 and 23).
bool CREANUEVAEMPRESA(ui::Window* owner, std::uint16_t origen, const std::string& nombre, bool vaciar,
                      bool vaciadoCompleto, FEMPRESAS& lista, std::optional<bool> euros, std::uint16_t nuevo,
                      const Date& fechaVaciado);
