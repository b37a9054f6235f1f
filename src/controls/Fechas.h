#pragma once
// Month arithmetic of the controls: the date keys of the masked edit and the
// month calendar move dates by months and find a month's first and last day.
// CMES and FULLDATE live in core (core needs them and cannot reach here).

#include "platform/runtime/Date.h"

// The date moved by n months (negative moves back), the day brought down to
// the month's last when the month is shorter; an empty date, or a result
// outside the runtime's years, gives today.
Date SUMAMESES(Date d, int n);
// Day 1 of the date's month; the empty date stays empty.
Date PRIMERDIAMES(Date d);
// The last day of the date's month; the empty date stays empty.
Date ULTIMODIAMES(Date d);
