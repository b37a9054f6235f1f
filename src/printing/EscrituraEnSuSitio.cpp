#include "printing/EscrituraEnSuSitio.h"

#include "core/Ficheros.h"
#include "core/Mensajes.h"
#include "platform/os/FailureCause.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Presenter.h"

bool escribeEnSuSitio(ui::Window* owner, const std::string& fichero,
                      const std::function<void(const std::string&)>& escribe) {
  const std::string carpeta = os::parentDir(fichero);
  const std::string nombre = CNOMFICHERO(fichero, true);
  os::ScratchFolder::sweep(carpeta, os::kWorkFolderPrefix);
  os::ScratchFolder obra;
  try {
    obra = os::ScratchFolder(carpeta, os::kWorkFolderPrefix, "EXPORTAR");
  } catch (const Error& e) {
    MUESTRAERROR(owner, "No se ha podido grabar el fichero " + nombre + ": " + os::failureCause(e.OSCODE, fichero));
    return false;
  }
  const std::string provisional = obra.path() + os::fileName(fichero);
  try {
    escribe(provisional);
  } catch (const Error& e) {
    MUESTRAERROR(owner, "No se ha podido grabar el fichero " + nombre + "\r\n" + e.DESCRIPTION);
    return false;
  }
  if (os::exists(fichero) && !ui::presenter().moveToTrash(os::resolve(fichero))) {
    MUESTRAERROR(owner, "No se ha podido sustituir el fichero " + nombre);
    return false;
  }
  if (!os::renamePath(provisional, fichero)) {
    MUESTRAERROR(owner, "No se ha podido grabar el fichero " + nombre);
    return false;
  }
  os::syncFolder(carpeta);
  return true;
}
