/*
 * Clears the folders ended runs left behind, then makes this run's own; an empty TMPDIR counts as
 * unset.
 */
#include "printing/CarpetaTemporal.h"

#include <stdlib.h>

std::string CarpetaTemporalInforme::carpetaBase() {
  const char* tmp = ::getenv("TMPDIR");
  return tmp && *tmp ? std::string(tmp) : std::string("/tmp");
}

CarpetaTemporalInforme::CarpetaTemporalInforme() {
  const std::string base = carpetaBase();
  os::ScratchFolder::sweep(base, kPrefijo);
  carpeta_ = os::ScratchFolder(base, kPrefijo, "INFORME");
}
