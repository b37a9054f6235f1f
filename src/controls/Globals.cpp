#include "controls/Globals.h"

bool GINSERTAR = false;
bool GAYUDALANZADA = false;

void resetControlsGlobals() {
  GINSERTAR = false;
  GAYUDALANZADA = false;
}

bool ISOVERWRITEMODEENABLED() { return !GINSERTAR; }

void cambiaInsertar() { GINSERTAR = !GINSERTAR; }
