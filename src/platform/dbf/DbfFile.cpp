/*
 * Turns failed file operations into the errors the table code reports: readAt sends a short read
 * to corrupt(), which throws, and createNewLocked has asCreateError relabel a failed open before
 * passing it on.
 */
#include "platform/dbf/DbfFile.h"

#include "platform/runtime/Error.h"

namespace dbf {

void readAt(os::File& f, void* buf, std::size_t n, std::uint64_t offset) {
  if (f.readAt(buf, n, offset) < n)
    corrupt(f.path(), "el fichero es más corto de lo que indica su cabecera", offset, "READ");
}

void asCreateError(Error& e) {
  if (e.GENCODE != EG_OPEN) return;
  e.GENCODE = EG_CREATE;
  e.DESCRIPTION = "No se puede crear el fichero";
}

os::File createNewLocked(const std::string& path, const std::string& funcSym) {
  os::OpenOptions o = openOptions(true);
  o.create = true;
  o.truncate = true;
  o.exclusive = true;
  try {
    return os::File(path, o, funcSym);
  } catch (Error& e) {
    // The error is caught by reference and rethrown with a bare throw, so callers get the same
    // object, changed in place.
    asCreateError(e);
    throw;
  }
}

void corrupt(const std::string& file, const std::string& what, std::uint64_t offset,
             const std::string& funcSym) {
  Error e(EG_CORRUPTION, funcSym,
          "Fichero dañado o no válido: " + what + " (desplazamiento " + std::to_string(offset) + ")", file);
  e.OPERATION = what;
  throw e;
}

}  // namespace dbf
