#include "core/windows/CorePresenter.h"

#include <QCheckBox>
#include <QPlainTextEdit>

#include "core/MensEspera.h"
#include "core/windows/VADVIERTE.h"
#include "core/windows/VMENSESPERA.h"

CorePresenter::~CorePresenter() { FINMENSESPERA(); }

ui::WarningAnswer CorePresenter::warningDialog(ui::Window* owner, const std::string& text) {
  VADVIERTE dialog(owner);
  dialog.ODCTEXTO->setPlainText(gui::qtext(text));
  dialog.exec();
  return {dialog.CANCELADO, dialog.ODCNOMOSTRAR->isChecked()};
}

std::unique_ptr<ui::ProgressWindow> CorePresenter::openProgress(ui::Window* owner) {
  auto window = std::make_unique<VMENSESPERA>(owner);
  window->show();
  return window;
}
