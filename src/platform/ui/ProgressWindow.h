#pragma once
// The small modeless progress window of long jobs: a main line, a job text,
// an optional bar with its percentage, an animation and an optional cancel
// button. The job drives it from the GUI thread; the user's "cancel" is only
// seen when the job lets pending events run (Presenter::processPendingEvents).
// ProgressCounter holds the percentage rules shared by every implementation:
// the shown percentage only grows while the total stays the same.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/MulDiv.h"

namespace ui {

class ProgressCounter {
 public:
  // New total; the shown percentage goes back to 0.
  void setTotal(std::int32_t total) { total_ = total; percent_ = 0; }
  // The new percentage when nPos of the total makes it grow; nothing when the
  // display stays as it is.
  std::optional<int> position(std::int32_t nPos);
  std::int32_t total() const { return total_; }
  int percent() const { return percent_; }

 private:
  std::int32_t total_ = 0;
  int percent_ = 0;
};

class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  virtual void TEXTO(const std::string& text) = 0;      // the job text
  virtual void PRINCIPAL(const std::string& text) = 0;  // the main line
  virtual void showCancel(bool visible) = 0;
  // Shows bar and percentage and starts them again from 0 against nTotal.
  virtual void PONTOTAL(std::int32_t nTotal) = 0;
  virtual void hideBar() = 0;
  virtual void POSICION(std::int32_t nPos) = 0;
  // True once the user confirmed the cancellation; never cleared.
  virtual bool LCANCELADO() const = 0;
  // Enables the owner again (when it can be) and closes the window.
  virtual void TERMINAR() = 0;
};

}  // namespace ui

namespace ui {
// The question a click on the progress window's cancel button asks.
inline constexpr const char* kInterruptQuestion = "¿ Interrumpimos el proceso ?";
}  // namespace ui
