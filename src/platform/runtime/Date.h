#pragma once
// Date of the runtime: a Julian day number, 0 for the empty date. The empty
// date sorts before every real date. Text forms follow the process-wide
// settings (date format, century, epoch): see DToC/CToD.

#include <cstdint>
#include <string>
#include <string_view>

class Date {
 public:
  Date() = default;  // the empty date

  // Invalid day, month or year gives the empty date.
  static Date fromYmd(int year, int month, int day);
  static Date fromJulian(std::int64_t julian) { Date d; d.jd_ = julian > 0 ? julian : 0; return d; }
  static Date today();

  bool isEmpty() const { return jd_ == 0; }
  std::int64_t julian() const { return jd_; }

  int year() const;   // 0 for the empty date
  int month() const;
  int day() const;
  int dow() const;    // 1 = Sunday ... 7 = Saturday; 0 for the empty date

  // Day arithmetic; the empty date stays empty.
  Date operator+(std::int64_t days) const { return isEmpty() ? Date{} : fromJulian(jd_ + days); }
  Date operator-(std::int64_t days) const { return isEmpty() ? Date{} : fromJulian(jd_ - days); }
  std::int64_t operator-(Date other) const { return jd_ - other.jd_; }

  auto operator<=>(const Date&) const = default;

  static bool isLeapYear(int year);
  static int daysInMonth(int year, int month);  // 0 for a bad month

 private:
  std::int64_t jd_ = 0;
};

// Day/month/year text by the settings: "dd/mm/yy" or "dd/mm/yyyy" with century on.
// The empty date gives blanks of the same width.
std::string DToC(Date d);
// Reads text in the current date format; two-digit years pivot at the epoch.
// Invalid or blank text gives the empty date.
Date CToD(std::string_view text);
// "YYYYMMDD", or eight blanks for the empty date.
std::string DToS(Date d);
// Reads "YYYYMMDD"; anything else gives the empty date.
Date SToD(std::string_view text);

// Spanish month name with a capital ("Enero" ... "Diciembre"); "" outside 1..12.
std::string monthNameEs(int month);
// Spanish day name with a capital ("Domingo" ... "Sábado") by DoW; "" outside 1..7.
std::string dayNameEs(int dow);

// The runtime's names of the national language (Spanish), as NToCMonth,
// NToCDoW, CMonth and CDoW give them; "" for the empty date.
inline std::string NToCMonth(int month) { return monthNameEs(month); }
inline std::string NToCDoW(int dow) { return dayNameEs(dow); }
inline std::string CMonth(Date d) { return monthNameEs(d.month()); }
inline std::string CDoW(Date d) { return dayNameEs(d.dow()); }
