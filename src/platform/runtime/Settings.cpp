/*
 * Holds the one settings object, handed out read-only and changed through the setters. These go
 * through swapSetting, which moves the new value in and the old one out in one step.
 * dateFormatText reads the same object at each call, so a change of format or century shows at
 * once.
 */
#include "platform/runtime/Settings.h"

#include <utility>

namespace {
RuntimeSettings gSettings;

// T is deduced from both arguments, so slot and value must have exactly the same type.
template <class T>
T swapSetting(T& slot, T value) {
  return std::exchange(slot, std::move(value));
}
}  // namespace

// The reference stays valid over resetSettings, which assigns into the same object.
const RuntimeSettings& settings() { return gSettings; }
void resetSettings() { gSettings = RuntimeSettings{}; }

bool setDeletedHidden(bool on) { return swapSetting(gSettings.deletedHidden, on); }
bool setExclusive(bool on) { return swapSetting(gSettings.exclusive, on); }
int setEpoch(int year) { return swapSetting(gSettings.epoch, year); }
bool setCentury(bool on) { return swapSetting(gSettings.century, on); }
DateFormat setDateFormat(DateFormat f) { return swapSetting(gSettings.dateFormat, f); }
std::string setDecimalSign(const std::string& s) { return swapSetting(gSettings.decimalSign, s); }
std::string setThousandsSign(const std::string& s) { return swapSetting(gSettings.thousandsSign, s); }
bool setAnsi(bool on) { return swapSetting(gSettings.ansi, on); }
std::size_t setCacheBudget(std::size_t bytes) { return swapSetting(gSettings.cacheBudget, bytes); }
bool setSyncCommits(bool on) { return swapSetting(gSettings.syncCommits, on); }
std::string setSearchPath(const std::string& folder) { return swapSetting(gSettings.searchPath, folder); }

std::string dateFormatText() {
  const std::string y = gSettings.century ? "yyyy" : "yy";
  switch (gSettings.dateFormat) {
    case DateFormat::MDY: return "mm/dd/" + y;
    case DateFormat::YMD: return y + "/mm/dd";
    // Leaves the switch for the return below, which also serves a value outside the enum.
    case DateFormat::DMY: break;
  }
  return "dd/mm/" + y;
}
