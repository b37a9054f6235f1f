#pragma once
// The globals of the controls, declared together; resetControlsGlobals()
// brings every one back to its start value (for tests). GUI thread only.

// The keyboard's Insert toggle as every masked edit shares it: off at start,
// so the edits start in overwrite mode; each Insert in any masked edit flips it.
extern bool GINSERTAR;
// F1 opens help once per run: set by the first F1 that reaches a data dialog
// or a list window, never cleared (Alt+H keeps working).
extern bool GAYUDALANZADA;

void resetControlsGlobals();

// TRUE while the Insert toggle is off (the edits then overwrite).
bool ISOVERWRITEMODEENABLED();
// One press of Insert in a masked edit.
void cambiaInsertar();
