#include "controls/Globals.h"

bool GINSERTAR = false;

void resetControlsGlobals() { GINSERTAR = false; }

bool ISOVERWRITEMODEENABLED() { return !GINSERTAR; }

void cambiaInsertar() { GINSERTAR = !GINSERTAR; }
