#pragma once
// The scratch folder of a run of the developer command `informe` when no
// product folder gives one: $TMPDIR (or /tmp) + "informe-XXXXXX", holding a
// write-locked file "informe.bloqueo" while the run lives, and removed with
// everything in it when the run ends. Making one first removes the folders
// of that name that no live run holds: what killed runs left (those from
// before the lock, without its file, once they are a day old). Qt-free;
// one per run.

#include <string>

#include "platform/os/File.h"

class CarpetaTemporalInforme {
 public:
  // Throws Error when the folder cannot be made.
  CarpetaTemporalInforme();
  ~CarpetaTemporalInforme();
  CarpetaTemporalInforme(const CarpetaTemporalInforme&) = delete;
  CarpetaTemporalInforme& operator=(const CarpetaTemporalInforme&) = delete;

  // With its trailing slash.
  const std::string& ruta() const { return ruta_; }

  // The folder the scratch folders go in.
  static std::string carpetaBase();
  inline static const char* const kBloqueo = "informe.bloqueo";

 private:
  std::string ruta_;
  os::File bloqueo_;
};
