/*
 * Turns calendar dates into Julian day numbers and back, and formats and parses them as text. Date
 * keeps only the day number, so year, month and day are recomputed on each call. The parsers end
 * in Date::fromYmd, which checks the calendar and yields an empty date for anything invalid. DToC
 * and CToD follow the date format and century or epoch in settings(), while DToS and SToD use a
 * fixed year-month-day layout that settings don't affect.
 */
#include "platform/runtime/Date.h"

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/runtime/Settings.h"

namespace {

// Fliegel & Van Flandern conversion between the Gregorian calendar and the Julian day.
std::int64_t toJulian(int y, int m, int d) {
  // January and February count as months 10 and 11 of the previous year, so a leap day falls at
  // the end of the counted year. 1 January 2000 gives a = 1, yy = 6799, mm = 10 and the result
  // 2451545.
  std::int64_t a = (14 - m) / 12;
  std::int64_t yy = y + 4800 - a;
  std::int64_t mm = m + 12 * a - 3;
  // (153 * mm + 2) / 5 is the number of days before month mm, counted from March: 0, 31, 61, 92
  // and so on.
  return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

// Undoes toJulian by peeling off centuries (146097 days are 400 years), then years (1461 days are
// four), then months from March. 2451545 gives b = 67, dd = 99, e = 306 and mm = 10, which is 1
// January 2000.
void fromJulian(std::int64_t jd, int& y, int& m, int& d) {
  std::int64_t a = jd + 32044;
  std::int64_t b = (4 * a + 3) / 146097;
  std::int64_t c = a - 146097 * b / 4;
  std::int64_t dd = (4 * c + 3) / 1461;
  std::int64_t e = c - 1461 * dd / 4;
  std::int64_t mm = (5 * e + 2) / 153;
  d = static_cast<int>(e - (153 * mm + 2) / 5 + 1);
  m = static_cast<int>(mm + 3 - 12 * (mm / 10));
  y = static_cast<int>(100 * b + dd - 4800 + mm / 10);
}

std::string twoDigits(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n % 100);
  return buf;
}

}  // namespace

bool Date::isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int Date::daysInMonth(int year, int month) {
  static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // With 0 days, no day of an invalid month can pass a range check.
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

Date Date::fromYmd(int year, int month, int day) {
  // The month is tested before daysInMonth is called. 29 February 2023 fails here because that
  // month has 28 days.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
    return Date{};
  return fromJulian(toJulian(year, month, day));
}

Date Date::today() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_year counts from 1900 and tm_mon from 0. The day is that of the local time zone.
  return fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// The global fromJulian needs its :: here, since the plain name would find the member
// Date::fromJulian.
int Date::year() const {
  if (isEmpty()) return 0;
  int y, m, d;
  ::fromJulian(jd_, y, m, d);
  return y;
}

int Date::month() const {
  if (isEmpty()) return 0;
  int y, m, d;
  ::fromJulian(jd_, y, m, d);
  return m;
}

int Date::day() const {
  if (isEmpty()) return 0;
  int y, m, d;
  ::fromJulian(jd_, y, m, d);
  return d;
}

// An empty date gives 0, which dayNameEs turns into an empty name. Day 2451545 gives 2451546 % 7 +
// 1 = 7, a Saturday.
int Date::dow() const {
  if (isEmpty()) return 0;
  // Julian day 0 was a Monday; shift so that Sunday is 1.
  return static_cast<int>((jd_ + 1) % 7) + 1;
}

std::string DToC(Date d) {
  const auto& s = settings();
  const std::size_t width = s.century ? 10 : 8;
  if (d.isEmpty()) {
    std::string blank(width, ' ');
    // Day and month come first in both DMY and MDY, so the slashes sit at 2 and 5 whatever the
    // year's width. Only YMD moves them, to 4 and 7 with a four-digit year.
    blank[2] = blank[5] = '/';
    if (s.dateFormat == DateFormat::YMD) {
      blank = std::string(width, ' ');
      blank[s.century ? 4 : 2] = '/';
      blank[s.century ? 7 : 5] = '/';
    }
    return blank;
  }
  char yearBuf[8];
  std::snprintf(yearBuf, sizeof yearBuf, "%04d", d.year());
  const std::string year = s.century ? std::string(yearBuf) : twoDigits(d.year());
  const std::string mm = twoDigits(d.month());
  const std::string dd = twoDigits(d.day());
  switch (s.dateFormat) {
    case DateFormat::MDY: return mm + "/" + dd + "/" + year;
    case DateFormat::YMD: return year + "/" + mm + "/" + dd;
    case DateFormat::DMY: break;
  }
  return dd + "/" + mm + "/" + year;
}

Date CToD(std::string_view text) {
  // Split into up to three runs of digits; any separator between them is accepted.
  std::vector<std::string> parts;
  std::string cur;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      cur += c;
    } else {
      // Repeated separators add no empty part, so the blank form DToC writes leaves no parts and
      // reads back as an empty date.
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
      if (c != ' ' && c != '/' && c != '-' && c != '.') return Date{};
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  if (parts.size() != 3) return Date{};
  // At most four digits a part also keeps std::stoi below from overflowing.
  for (const auto& p : parts)
    if (p.size() > 4) return Date{};

  const auto& s = settings();
  std::string ys, ms, ds;
  switch (s.dateFormat) {
    case DateFormat::DMY: ds = parts[0]; ms = parts[1]; ys = parts[2]; break;
    case DateFormat::MDY: ms = parts[0]; ds = parts[1]; ys = parts[2]; break;
    case DateFormat::YMD: ys = parts[0]; ms = parts[1]; ds = parts[2]; break;
  }
  int year = std::stoi(ys);
  // The number of digits typed decides, not the value: "0029" stays year 29.
  if (ys.size() <= 2) {
    // Two-digit years fall in the hundred years starting at the epoch.
    const int base = s.epoch / 100 * 100;
    // With an epoch of 1930, "30" gives 1930, while "29" gives 1929, which is before the epoch and
    // so becomes 2029.
    year += base;
    if (year < s.epoch) year += 100;
  }
  return Date::fromYmd(year, std::stoi(ms), std::stoi(ds));
}

// Index keys call this for every record: one calendar conversion, digits by hand.
std::string DToS(Date d) {
  // Spaces sort before digits, so empty dates come ahead of all others when keys are compared as
  // bytes.
  if (d.isEmpty()) return std::string(8, ' ');
  int y = 0, m = 0, dd = 0;
  fromJulian(d.julian(), y, m, dd);
  if (y < 0 || y > 9999) {  // no four-digit year
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, dd);
    return buf;
  }
  const char digits[8] = {char('0' + y / 1000),      char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                          char('0' + y % 10),        char('0' + m / 10),       char('0' + m % 10),
                          char('0' + dd / 10),       char('0' + dd % 10)};
  return std::string(digits, 8);
}

Date SToD(std::string_view text) {
  // Text after the eighth character is ignored. Eight spaces fail the digit test, so the blank key
  // of DToS reads back as empty.
  if (text.size() < 8) return Date{};
  for (int i = 0; i < 8; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return Date{};
  auto num = [&](int from, int len) {
    int n = 0;
    for (int i = from; i < from + len; ++i) n = n * 10 + (text[i] - '0');
    return n;
  };
  return Date::fromYmd(num(0, 4), num(4, 2), num(6, 2));
}

std::string monthNameEs(int month) {
  static const char* const names[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
                                      "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  return month >= 1 && month <= 12 ? names[month - 1] : "";
}

// Numbered as Date::dow returns it, with 1 for Sunday.
std::string dayNameEs(int dow) {
  static const char* const names[] = {"Domingo", "Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado"};
  return dow >= 1 && dow <= 7 ? names[dow - 1] : "";
}
