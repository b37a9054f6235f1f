#pragma once
// What the program takes from its surroundings before any Qt object exists:
// the folder it runs from and the settings that come from the environment.
// Qt-free; read once at start.
//
// Environment the program reads (documented in README):
//   VRK_PASS_RESPALDO   the backup password used when the general
//                       parameters hold none (gPassRespaldo); empty when unset.
//   TRASVASE_CAPTURA    test hook: after the window shows, save a picture of
//                       it to this PNG file and close it as "Terminar" does.

#include <string>

// The executable's own folder, ending in a separator (the working folder of
// the start-up, whatever the shell's current folder is). Empty when the
// system does not say.
std::string carpetaEjecutable();

// The value of an environment variable; empty when unset.
std::string variableEntorno(const char* nombre);

// The line appended to the error log for an error nothing handled.
std::string lineaRegistroError(const std::string& descripcion);

// Appends that line to "error.log" in `carpeta`; failures are ignored, as the
// log must never stop the program.
void anotaError(const std::string& carpeta, const std::string& descripcion);
