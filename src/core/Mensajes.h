#pragma once
// The message routines of the core services: the error box (with the focus
// put back on the faulty control), the yes/no question, the information box
// and the warning dialog. All go through the installed ui::Presenter, are
// modal and raise nothing; a question closed other than by "yes" is "no".
// owner may be null (a box without owner); control and edit may be null.

#include <string>

#include "platform/runtime/Value.h"
#include "platform/ui/Window.h"

void MUESTRAERROR(ui::Window* owner, const std::string& text);
void MUESTRAERRORF(ui::Window* owner, const std::string& text, ui::Control* control);
bool PREGUNTA(ui::Window* owner, const std::string& text);
void MENSAJE(ui::Window* owner, const std::string& text);
// The common body of PREGUNTA (lQuestion true) and MENSAJE: the information
// box answers true whatever closes it.
bool LMIRA(ui::Window* owner, const std::string& text, bool lQuestion);
// Focus on a single-line edit with its whole text selected.
void SLEPRIMERO(ui::Control* edit);
// The warning dialog: {cancelled (L), "no volver a mostrar" ticked (L)}.
Array ADVIERTE(ui::Window* owner, const std::string& text);
