#pragma once
// Process-wide runtime settings, one set for the whole program. Single
// GUI thread: no locking. Every setter returns the previous value so callers
// can restore it. resetSettings() brings back the defaults (for tests).

#include <cstddef>
#include <string>

enum class DateFormat { DMY, MDY, YMD };

struct RuntimeSettings {
  bool deletedHidden = false;   // SET DELETED
  bool exclusive = true;        // open tables exclusively (for writing)
  int epoch = 1950;             // two-digit years pivot here
  bool century = false;         // four-digit years in date text
  DateFormat dateFormat = DateFormat::DMY;
  std::string decimalSign = ",";
  std::string thousandsSign = ".";
  bool ansi = true;             // tables created ANSI (Windows-1252)
  // Bytes that the caches of every open table together may hold (index
  // pages, records, the keys of an order being built): least recently used
  // first out. Dozens of open tables share it.
  std::size_t cacheBudget = 6 * 1024 * 1024;
  bool syncCommits = true;      // COMMIT waits until the disk holds the unit (off: a power cut may lose it)
  // Folder where a table named without any folder is opened and created
  // (SET DEFAULT); empty: the working folder. Opening a company sets it.
  std::string searchPath;
};

const RuntimeSettings& settings();
void resetSettings();

bool setDeletedHidden(bool on);
bool setExclusive(bool on);
int setEpoch(int year);
bool setCentury(bool on);
DateFormat setDateFormat(DateFormat f);
std::string setDecimalSign(const std::string& s);
std::string setThousandsSign(const std::string& s);
bool setAnsi(bool on);
std::size_t setCacheBudget(std::size_t bytes);
bool setSyncCommits(bool on);
std::string setSearchPath(const std::string& folder);

// The date format as the runtime writes it: "dd/mm/yy", "dd/mm/yyyy" with
// century on, "mm/dd/yy", "yy/mm/dd"...
std::string dateFormatText();
