#pragma once
// CREANUEVAEMPRESA: a new company n made from the base folder (origen 0)
// or from company `origen`: its folder is copied (EmpresaNuevaCopia.h),
// emptied when asked (VaciaEmpresa.h), reindexed, its parameters named and
// given their currency, all in a scratch folder (CarpetaEnObra.h), which is
// renamed into place once whole and only then listed in "Empresas". Every
// step is checked: on a failure the error box names the step and the file,
// the folder this run made goes to the trash, nothing is listed and the
// answer is false. A process killed on the way leaves at most a scratch
// folder, or a marked folder without a list record, neither of which is
// ever offered as a company.
// Refused with a message, whatever calls it: a number outside 1 to 949, a
// listed number, and 950, the test company's (EmpresaPruebas.h), which
// replaces whatever holds that number (said apart from the range). A number whose folder holds a
// deleted company's files is asked about first; yes sends that folder to
// the trash, whole, before the copy. The folder of an unfinished creation
// goes to the trash without a question.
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
// The refusals of a listed number and of the test company's.
std::string textoNumeroOcupado();
std::string textoNumeroReservado();

// euros: a value sets the currency of the new company; none keeps the
// copied one. A new company from "base" drops the copied report and
// format tables (slots 19, 20, 24 and 23).
bool CREANUEVAEMPRESA(ui::Window* owner, std::uint16_t origen, const std::string& nombre, bool vaciar,
                      bool vaciadoCompleto, FEMPRESAS& lista, std::optional<bool> euros, std::uint16_t nuevo,
                      const Date& fechaVaciado);
