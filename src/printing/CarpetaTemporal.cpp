#include "printing/CarpetaTemporal.h"

#include <stdlib.h>

#include <cerrno>

#include "core/Ficheros.h"
#include "platform/os/Path.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Error.h"

namespace {

// The lock of a run's folder, taken without waiting; throws Error (OSCODE
// 32 while its run lives, 2 when the folder has none).
os::File bloquea(const std::string& fichero, bool crea) {
  return os::File(fichero, os::OpenOptions{true, os::LockMode::Write, crea}, "INFORME");
}

void barreSobrantes(const std::string& base) {
  for (const os::DirEntry& e : os::listDir(base, "informe-*")) {
    if (!e.isDirectory) continue;
    const std::string carpeta = os::join(base, e.name);
    try {
      os::File bloqueo = bloquea(os::join(carpeta, CarpetaTemporalInforme::kBloqueo), false);
      BORRADIRECTORIO(carpeta);
    } catch (const Error& error) {
      if (error.OSCODE == OS_NOTFOUND && !e.date.isEmpty() && e.date < Date::today()) BORRADIRECTORIO(carpeta);
    }
  }
}

}  // namespace

std::string CarpetaTemporalInforme::carpetaBase() {
  const char* tmp = ::getenv("TMPDIR");
  return tmp && *tmp ? std::string(tmp) : std::string("/tmp");
}

CarpetaTemporalInforme::CarpetaTemporalInforme() {
  const std::string base = carpetaBase();
  barreSobrantes(base);
  std::string plantilla = os::join(base, "informe-XXXXXX");
  if (!::mkdtemp(plantilla.data()))
    throw Error(EG_CREATE, "INFORME", "No se ha podido crear la carpeta temporal", plantilla, os::osCodeFromErrno(errno));
  ruta_ = os::withSlash(plantilla);
  try {
    bloqueo_ = bloquea(ruta_ + kBloqueo, true);
  } catch (...) {
    os::removeEmptyDir(plantilla);
    throw;
  }
}

CarpetaTemporalInforme::~CarpetaTemporalInforme() {
  BORRADIRECTORIO(ruta_);
  if (bloqueo_.isOpen()) bloqueo_.close();
}
