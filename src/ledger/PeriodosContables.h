#pragma once
// The accounting periods of the open company, derived from the journal
// (Diario, slot 17) at each call: a period starts at the first journal date
// and at each date of an opening entry (order 4), and ends the day before
// the next one starts; the last ends at the last journal date. Records
// without a date are in no period. The journal's order, record, filter and
// scopes are put back afterwards.

#include <optional>
#include <vector>

#include "platform/runtime/Date.h"

struct PERIODOCONTABLE {
  Date desde;
  Date hasta;
  bool operator==(const PERIODOCONTABLE&) const = default;
};

// Every period; none for an empty journal.
std::vector<PERIODOCONTABLE> LEEPERIODOSCONTABLES();
// The one period holding `fecha` (the last when none does); for an empty
// journal the calendar year of `fecha`. An empty date gives none: the list
// is the answer without a date.
std::optional<PERIODOCONTABLE> LEEPERIODOSCONTABLES(Date fecha);
