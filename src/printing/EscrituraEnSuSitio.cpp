#include "printing/EscrituraEnSuSitio.h"

#include "core/Ficheros.h"
#include "core/Mensajes.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Presenter.h"

bool escribeEnSuSitio(ui::Window* owner, const std::string& fichero,
                      const std::function<void(const std::string&)>& escribe, const std::string& extension) {
  const std::string carpeta = os::parentDir(fichero);
  const std::string provisional = os::scratchFileName(carpeta, extension);
  const std::string nombre = CNOMFICHERO(fichero, true);
  try {
    escribe(provisional);
  } catch (const Error& e) {
    os::removeFile(provisional);
    MUESTRAERROR(owner, "No se ha podido grabar el fichero " + nombre + "\r\n" + e.DESCRIPTION);
    return false;
  }
  if (os::exists(fichero) && !ui::presenter().moveToTrash(os::resolve(fichero))) {
    os::removeFile(provisional);
    MUESTRAERROR(owner, "No se ha podido sustituir el fichero " + nombre);
    return false;
  }
  if (!os::renamePath(provisional, fichero)) {
    os::removeFile(provisional);
    MUESTRAERROR(owner, "No se ha podido grabar el fichero " + nombre);
    return false;
  }
  os::syncFolder(carpeta);
  return true;
}
