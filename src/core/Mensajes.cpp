/*
 * Puts the presenter's boxes behind plain functions: the question and the information box share
 * LMIRA, and the error box can hand the focus on to a control.
 */
#include "core/Mensajes.h"

#include "platform/ui/Presenter.h"

void MUESTRAERROR(ui::Window* owner, const std::string& text) { ui::presenter().error(owner, text); }

void MUESTRAERRORF(ui::Window* owner, const std::string& text, ui::Control* control) {
  // The box is modal, so the focus is moved only after it has closed.
  MUESTRAERROR(owner, text);
  if (!control) return;
  if (control->isSingleLineEdit())
    SLEPRIMERO(control);
  else
    control->SETFOCUS();
}

bool LMIRA(ui::Window* owner, const std::string& text, bool lQuestion) {
  if (lQuestion) return ui::presenter().question(owner, "Pregunta", text);
  ui::presenter().information(owner, "Información", text);
  return true;
}

bool PREGUNTA(ui::Window* owner, const std::string& text) { return LMIRA(owner, text, true); }

void MENSAJE(ui::Window* owner, const std::string& text) { LMIRA(owner, text, false); }

void SLEPRIMERO(ui::Control* edit) {
  if (!edit) return;
  edit->SETFOCUS();
  edit->SETSELECTION(0, -1);
}

Array ADVIERTE(ui::Window* owner, const std::string& text) {
  const ui::WarningAnswer a = ui::presenter().warningDialog(owner, text);
  // Array elements count from 1: callers read the cancellation at 1 and the "do not show again"
  // tick at 2.
  return Array{Value(a.cancelled), Value(a.dontShowAgain)};
}
