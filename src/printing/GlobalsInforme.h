#pragma once
// Globals of the column-list report. Single GUI thread.

#include <string>

// The report dictionary's path; the system gives it no value of its own.
extern std::string GDICCIONARIO;

// Back to the starting values (tests).
void resetGlobalesInforme();
