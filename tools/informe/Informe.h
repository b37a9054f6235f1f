#pragma once
// informe MODE [ARGUMENTS...]: the developer's printer of the printing
// engines. Each mode is its own Modo*.cpp file that registers itself with
// registraModo; its function gets the arguments after the mode's name and
// answers the exit status (0 done, 1 failed, 2 bad arguments). The start-up
// every program shares (app/InicioPrograma.h) has run before a mode runs.
// Where nobody can answer "¿ REINTENTAMOS ?" (no display, or a mode without
// windows) a table another program holds is waited for esperaInforme(),
// INFORME_ESPERA seconds (0 to 3600, 5 unless set), then named; any other
// value of it ends the run with status 2 before a mode runs.

#include <functional>
#include <string>
#include <vector>

#include "core/JServer.h"

struct ModoInforme {
  std::string nombre;
  std::string uso;  // the arguments, for the usage text
  std::function<int(const std::vector<std::string>&)> ejecuta;
};

bool registraModo(ModoInforme modo);

// Another mode, for a mode that hands its work over; null when unknown.
const ModoInforme* buscaModo(const std::string& nombre);

// Whether the windows of a mode can be seen and answered: a display, or the
// capture (INFORME_CAPTURA), which answers them itself. Where not, says so
// on standard error: the mode then ends with status 1 instead of waiting
// for an answer nobody can give.
bool puedeMostrarVentanas();

// The wait of the run, as INFORME_ESPERA gives it.
const EsperaSinPregunta& esperaInforme();
