#pragma once
// Journal maintenance outside the entry writer: deleting one entry with its
// texts, rewriting the origin code and kind of a document's entries after
// its key changed, and numbering the entries (ASIENTO) period by period in
// date order, the only code that sets ASIENTO. Each runs as one posting of
// an entry writer (Asientos.h), so a crash leaves it done or not begun.
// They use the registry's shared instances and leave them in the orders
// they made current.

#include <cstdint>
#include <string_view>

#include "platform/runtime/Date.h"

namespace ui {
class Window;
}

// Deletes the records and texts of the entry t + n + m (blanking delete),
// the record numbers collected before the first delete. Nothing when the
// entry has no records.
void BORRAASIENTO(std::string_view tipo, double numero, std::string_view multi);
// Every journal record of the document t + n, all its sub-entries: origin
// code := the key right-aligned in four characters (a longer key keeps its
// first four, as the field would cut it), kind := the code's first
// character for "X", "M" otherwise. Diatxt is not touched.
void CAMBIOCLAVECONTA(std::string_view tipo, double numero, std::string_view clave);
// Numbers the entries of the periods from `desde` to `hasta` (both empty:
// every period; an empty `hasta`: the period of `desde` alone), each period
// from `primero`, headers in order FECHA; every record gets its own entry's
// header's number. Asks "¿ Renumeramos los asientos ?" first when
// `pregunta`. False, writing nothing, when the journal is empty, the answer
// is not yes or `desde` lies in no period. Entries without a date belong to
// no period: they keep their numbers and one error box names them.
bool RENUMERARASIENTOS(ui::Window* owner, Date desde, Date hasta, bool pregunta, std::uint32_t primero);
