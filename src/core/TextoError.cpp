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

// Any of the program's work folders: beside a table, the report's scratch
// folder in $TMPDIR, an order's sort folder.
bool esCarpetaDeTrabajo(const std::string& ruta) {
  return os::ScratchFolder::isWorkFolderName(os::fileName(sinBarra(ruta)));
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

std::string causa(int oscode, const std::string& fichero) {
  switch (oscode) {
    case OS_ACCESSDENIED: return "permiso denegado";
    case 112: return "no queda espacio en el disco";
    case 1117: return "el disco ha fallado";
    case OS_NAMETOOLONG: return "el nombre es demasiado largo";
    // The file layer words the rest (a folder not the one made, a file
    // that is no file, a link not followed...), never a bare code.
    default: return os::failureCause(oscode, fichero);
  }
}

}  // namespace

std::string TEXTOERROR(const Error& e) {
  // A file in a work folder the job holds is told by that folder's name.
  const std::string f = os::shownPath(e.FILENAME);
  if (f.empty()) return e.DESCRIPTION;
  const std::string nombre = os::fileName(f);
  if (!nombre.empty() && e.DESCRIPTION.find(nombre) != std::string::npos) return e.DESCRIPTION;
  // The program's own work files are told by the folder the user knows.
  const bool trabajo = esCarpetaDeTrabajo(f) || carpetaVisible(f) != os::parentDir(f);
  switch (e.OSCODE) {
    case 0: return e.DESCRIPTION + ": " + (trabajo ? carpetaVisible(f) : f);
    case OS_SHARING: return "El fichero " + f + " lo está usando otro programa";
    case OS_NOTFOUND:
      if (trabajo)
        return "No se puede escribir en " + nombreCarpeta(carpetaVisible(f)) +
               ": otro programa ha borrado un fichero de trabajo del programa";
      return "No existe el fichero " + f;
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
        return "No se puede escribir en " + nombreCarpeta(carpetaVisible(f)) + ": " + causa(e.OSCODE, f);
      break;
    default: break;
  }
  if (e.GENCODE == EG_READ) {
    if (trabajo) return "No se puede leer en " + nombreCarpeta(carpetaVisible(f)) + ": " + causa(e.OSCODE, f);
    return "No se puede leer el fichero " + f + ": " + causa(e.OSCODE, f);
  }
  if (ficheroPropio(f))
    return "No se puede escribir en " + nombreCarpeta(carpetaVisible(f)) + ": " +
           causa(e.OSCODE, carpetaVisible(f) + os::fileName(f));
  // A file that could not be opened or made at all is not one written.
  if (e.OSCODE != OS_ACCESSDENIED) {
    if (e.GENCODE == EG_OPEN) return "No se puede abrir el fichero " + f + ": " + causa(e.OSCODE, f);
    if (e.GENCODE == EG_CREATE) return "No se puede crear el fichero " + f + ": " + causa(e.OSCODE, f);
  }
  return "No se puede escribir en el fichero " + f + ": " + causa(e.OSCODE, f);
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
