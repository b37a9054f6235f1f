#include "printing/EscrituraEnSuSitio.h"

#include "core/Ficheros.h"
#include "core/Mensajes.h"
#include "platform/os/FailureCause.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Presenter.h"

namespace {

// The scratch file's name leaves room for the files a writer makes beside
// it (a table's rollback journal takes a longer name), however long the
// chosen name is; it keeps the chosen extension, which a table's writer
// reads, unless that is itself a long name.
std::string nombreProvisional(const std::string& fichero) {
  const std::string extension = os::extension(fichero);
  return "exportacion" + (extension.size() <= 8 ? extension : std::string(".tmp"));
}

}  // namespace

bool destinoEscribible(ui::Window* owner, const std::string& fichero) {
  const std::string causa = os::unwritableTarget(fichero);
  if (causa.empty()) return true;
  // A name that ends in a separator has no file name to show.
  const std::string nombre = CNOMFICHERO(fichero, true);
  MUESTRAERROR(owner, "No se puede grabar el fichero " + (nombre.empty() ? fichero : nombre) + ": " + causa);
  return false;
}

bool escribeEnSuSitio(ui::Window* owner, const std::string& fichero,
                      const std::function<void(const std::string&)>& escribe) {
  const std::string carpeta = os::parentDir(fichero);
  const std::string nombre = CNOMFICHERO(fichero, true);
  if (!destinoEscribible(owner, fichero)) return false;
  os::ScratchFolder::sweep(carpeta, os::kWorkFolderPrefix);
  os::ScratchFolder obra;
  try {
    obra = os::ScratchFolder(carpeta, os::kWorkFolderPrefix, "EXPORTAR");
  } catch (const Error& e) {
    MUESTRAERROR(owner, "No se ha podido grabar el fichero " + nombre + ": " + os::failureCause(e.OSCODE, fichero));
    return false;
  }
  const std::string provisional = obra.path() + nombreProvisional(fichero);
  try {
    escribe(provisional);
  } catch (const Error& e) {
    MUESTRAERROR(owner, "No se ha podido grabar el fichero " + nombre + "\r\n" + e.DESCRIPTION);
    return false;
  }
  if (os::exists(fichero) && !ui::presenter().moveToTrash(os::resolve(fichero))) {
    MUESTRAERROR(owner, "No se ha podido sustituir el fichero " + nombre +
                            ": no se ha podido llevar el anterior a la papelera");
    return false;
  }
  if (!os::renamePath(provisional, fichero)) {
    const int codigo = os::lastOsError();
    MUESTRAERROR(owner, "No se ha podido grabar el fichero " + nombre + ": " +
                            (os::isDirectory(fichero) ? std::string("es una carpeta")
                                                      : os::failureCause(codigo, fichero)));
    return false;
  }
  os::syncFolder(carpeta);
  return true;
}
