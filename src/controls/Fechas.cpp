#include "controls/Fechas.h"

Date SUMAMESES(Date d, int n) {
  if (d.isEmpty()) return Date::today();
  // Whole years first, so that a huge n cannot loop for long or overflow.
  long long month = static_cast<long long>(d.month()) + n;
  long long year = d.year();
  year += month / 12;
  month %= 12;
  if (month <= 0) {
    month += 12;
    year -= 1;
  }
  if (year < 1 || year > 9999) return Date::today();
  for (int day = d.day(); day >= 1; --day) {
    const Date r = Date::fromYmd(static_cast<int>(year), static_cast<int>(month), day);
    if (!r.isEmpty()) return r;
  }
  return Date::today();
}

Date PRIMERDIAMES(Date d) {
  if (d.isEmpty()) return d;
  return Date::fromYmd(d.year(), d.month(), 1);
}

Date ULTIMODIAMES(Date d) {
  if (d.isEmpty()) return d;
  for (int day = 31; day >= 28; --day) {
    const Date r = Date::fromYmd(d.year(), d.month(), day);
    if (!r.isEmpty()) return r;
  }
  return Date{};
}
