#pragma once
// LANZACALCULADORA and the calendar of the date edits, reached through two
// hooks that start-up sets: the calculator (the calculator's own module
// installs it) and the calendar dialog (installed with the dialogs). With
// no hook installed a call does nothing. GUI thread only.

#include <QWidget>
#include <functional>

#include "platform/runtime/Date.h"
#include "platform/ui/Window.h"

class KESTRALSLE;

// Opens the calculator over owner for target (null: no edit receives its
// result). The calculator is modeless: the hook answers its window, which
// lives on after the call, or null when nothing opened.
using GanchoCalculadora = std::function<QWidget*(ui::Window* owner, KESTRALSLE* target)>;
// Shows the calendar dialog (modal) over owner for the edit, starting at the
// date given; on acceptance it writes the chosen date into the edit's
// TEXTVALUE itself.
using GanchoCalendario = std::function<void(ui::Window* owner, KESTRALSLE* edit, Date fecha)>;

void ponGanchoCalculadora(GanchoCalculadora gancho);
void ponGanchoCalendario(GanchoCalendario gancho);

QWidget* LANZACALCULADORA(ui::Window* owner, KESTRALSLE* target);
// The calendar through its hook; false when none is installed.
bool lanzaCalendario(ui::Window* owner, KESTRALSLE* edit, Date fecha);
