#include "core/TextoError.h"

#include "core/Globals.h"
#include "core/Parametros.h"
#include "platform/os/FailureCause.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

namespace {

RegistroErrores& registro() {
  static RegistroErrores r;
  return r;
}

std::string sinBarra(std::string c) {
  while (c.size() > 1 && c.back() == '/') c.pop_back();
  return c;
}

bool esCarpetaDeTrabajo(const std::string& ruta) {
  return os::fileName(sinBarra(ruta)).rfind(std::string(os::kWorkFolderPrefix) + ".", 0) == 0;
}

// The folder a user knows a file by: the program's own work folders stand
// for the folder that holds them.
std::string carpetaVisible(const std::string& fichero) {
  std::string c = os::parentDir(fichero);
  while (esCarpetaDeTrabajo(c)) c = os::parentDir(sinBarra(c));
  return c;
}

// Files the program makes beside the tables for its own use: the user never
// named them, so a failure to write one is the folder's.
bool ficheroPropio(const std::string& fichero) {
  const std::string ext = Lower(os::extension(fichero));
  return ext == ".vrj" || ext == ".vrg" || ext == ".vrk" || ext == ".tmp" || ext == ".g" ||
         esCarpetaDeTrabajo(fichero) || carpetaVisible(fichero) != os::parentDir(fichero);
}

std::string nombreCarpeta(const std::string& carpeta) {
  const std::string c = sinBarra(carpeta);
  if (GPARAMETROS && !GPARAMETROS->PATH().empty() && sinBarra(GPARAMETROS->PATH()) == c)
    return "la carpeta de la empresa " + carpeta;
  if (!GDIRCOMUN.empty() && sinBarra(GDIRCOMUN) == c) return "la carpeta común " + carpeta;
  return "la carpeta " + carpeta;
}

std::string causa(int oscode) {
  switch (oscode) {
    case OS_ACCESSDENIED: return "permiso denegado";
    case 112: return "no queda espacio en el disco";
    case 1117: return "el disco ha fallado";
    case OS_NAMETOOLONG: return "el nombre es demasiado largo";
    default: return "error del sistema " + std::to_string(oscode);
  }
}

}  // namespace

std::string TEXTOERROR(const Error& e) {
  // A file in a work folder the job holds is told by that folder's name.
  const std::string f = os::shownPath(e.FILENAME);
  if (f.empty()) return e.DESCRIPTION;
  const std::string nombre = os::fileName(f);
  if (!nombre.empty() && e.DESCRIPTION.find(nombre) != std::string::npos) return e.DESCRIPTION;
  switch (e.OSCODE) {
    case 0: return e.DESCRIPTION + ": " + f;
    case OS_SHARING: return "El fichero " + f + " lo está usando otro programa";
    case OS_NOTFOUND: return "No existe el fichero " + f;
    case OS_PATHNOTFOUND: {
      // The system gives a file that stands where a folder should as a
      // missing folder; the user is told which it is.
      const std::string carpeta = os::parentDir(f), fichero = os::fileInFolderPath(carpeta);
      if (fichero.empty()) return "No existe la carpeta " + carpeta;
      return "No se puede usar la carpeta " + carpeta + ": " + (fichero == sinBarra(carpeta) ? "" : fichero + " ") +
             "es un fichero, no una carpeta";
    }
    case OS_ACCESSDENIED:
      if (ficheroPropio(f) || !os::exists(f) || os::isReadOnly(os::parentDir(f)))
        return "No se puede escribir en " + nombreCarpeta(carpetaVisible(f)) + ": " + causa(e.OSCODE);
      break;
    default: break;
  }
  if (e.GENCODE == EG_READ) return "No se puede leer el fichero " + f + ": " + causa(e.OSCODE);
  if (ficheroPropio(f)) return "No se puede escribir en " + nombreCarpeta(carpetaVisible(f)) + ": " + causa(e.OSCODE);
  return "No se puede escribir en el fichero " + f + ": " + causa(e.OSCODE);
}

void ANOTAERROR(const Error& e, const std::string& donde) {
  if (!registro()) return;
  std::string linea = e.fullText();
  if (e.GENCODE != 0) linea += " GENCODE " + std::to_string(e.GENCODE);
  if (!donde.empty()) linea += " en " + donde;
  try {
    registro()(linea);
  } catch (...) {
    // The log never stops what reports the error.
  }
}

std::string INFORMAERROR(const Error& e, const std::string& donde) {
  ANOTAERROR(e, donde);
  return TEXTOERROR(e);
}

void ponRegistroErrores(RegistroErrores r) { registro() = std::move(r); }
