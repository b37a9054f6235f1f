#pragma once
// The scratch folder of a run of the developer command `informe` when no
// product folder gives one: a work folder of the run's own in $TMPDIR (or
// /tmp), "trasvase-informe." pid "." random, with its locked marker
// (os/ScratchFolder.h), removed with everything in it when the run ends.
// Making one first removes those folders whose runs have ended: what killed
// runs left. Nothing else in $TMPDIR is touched. Qt-free; one per run.

#include <string>

#include "platform/os/ScratchFolder.h"

class CarpetaTemporalInforme {
 public:
  // Throws Error when the folder cannot be made.
  CarpetaTemporalInforme();
  ~CarpetaTemporalInforme() = default;
  CarpetaTemporalInforme(const CarpetaTemporalInforme&) = delete;
  CarpetaTemporalInforme& operator=(const CarpetaTemporalInforme&) = delete;

  // With its trailing slash.
  const std::string& ruta() const { return carpeta_.path(); }

  // The folder the scratch folders go in.
  static std::string carpetaBase();
  inline static const char* const kPrefijo = "trasvase-informe";

 private:
  os::ScratchFolder carpeta_;
};
