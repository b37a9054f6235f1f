#include "core/windows/CorePresenter.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPointer>

#include "core/MensEspera.h"
#include "core/windows/VADVIERTE.h"
#include "core/windows/VMENSESPERA.h"

CorePresenter::~CorePresenter() { FINMENSESPERA(); }

ui::WarningAnswer CorePresenter::warningDialog(ui::Window* owner, const std::string& text) {
  // On the heap behind a guard: an owner that goes while the dialog waits
  // takes the dialog with it, and the answer is then "cancelled".
  QPointer<VADVIERTE> dialog = new VADVIERTE(owner);
  dialog->ODCTEXTO->setPlainText(gui::qtext(text));
  dialog->exec();
  if (!dialog) return {};
  const ui::WarningAnswer answer{dialog->CANCELADO, dialog->ODCNOMOSTRAR->isChecked()};
  delete dialog.data();
  return answer;
}

std::unique_ptr<ui::ProgressWindow> CorePresenter::openProgress(ui::Window* owner) {
  auto window = std::make_unique<VMENSESPERA>(owner);
  window->show();
  return window;
}
