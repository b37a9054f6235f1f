#pragma once
// The presenter the application installs: the Qt one, completed with the
// core's own windows for the warning dialog (VADVIERTE) and the progress
// window (VMENSESPERA). Requires a QApplication; GUI thread only.

#include "platform/gui/QtPresenter.h"

class CorePresenter : public gui::QtPresenter {
 public:
  // Closes a progress window still open: it must go before the application
  // object does.
  ~CorePresenter() override;
  ui::WarningAnswer warningDialog(ui::Window* owner, const std::string& text) override;
  std::unique_ptr<ui::ProgressWindow> openProgress(ui::Window* owner) override;
};
