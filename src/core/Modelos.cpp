/*
 * Walks the server slots in order and creates an empty table for each one that has a catalogue
 * row, after checking the ANSI setting and the folder. An Error thrown part way leaves the tables
 * already created in place.
 */
#include "core/Modelos.h"

#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"

std::vector<std::string> escribeModelos(const std::string& carpeta) {
  // The product's tables are ANSI; an OEM model would spread to every company.
  if (!settings().ansi) throw Error(EG_CREATE, "MODELOS", "Los modelos de ficheros se crean en ANSI", carpeta);
  if (!os::isDirectory(carpeta) && !os::makeDir(carpeta))
    throw Error(EG_CREATE, "MODELOS", "No se puede crear la carpeta de modelos", carpeta, os::lastOsError());
  std::vector<std::string> escritos;
  for (const TABLASERVIDOR& t : tablasServidores()) {
    const FilaCatalogo* fila = filaTabla(t.clase);
    // A slot without a catalogue row has no structure to build from, so it is neither created nor
    // listed in the result.
    if (!fila) continue;
    creaTablaModelo(*fila, os::join(carpeta, std::string(t.fichero) + ".dbf"));
    escritos.emplace_back(t.fichero);
  }
  return escritos;
}
