// modelos FOLDER: writes the empty model of every company table into FOLDER
// (see core/Modelos.h). Exit code 0 when written, 2 on an error. What
// stands at a model table's journal name and keeps that table from being
// made (the user's file, a folder, a FIFO, a link) refuses the run before
// any table is written.
#include <iostream>

#include "core/Modelos.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/JournalRecovery.h"
#include "platform/os/FailureCause.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/ErrorStream.h"

namespace {

// Throws, as the creation of each would, before any is written.
void compruebaDiarios(const std::string& carpeta) {
  for (const TABLASERVIDOR& t : tablasServidores()) {
    if (!filaTabla(t.clase)) continue;
    const std::string tabla = DbfTable::pathOf(os::join(carpeta, std::string(t.fichero) + ".dbf"));
    dbf::checkJournalOfTable(tabla, os::exists(tabla));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const PlainErrorStream plainErrors;
  if (argc != 2) {
    std::cerr << "uso: modelos CARPETA\n";
    return 2;
  }
  setAnsi(true);
  setExclusive(true);
  try {
    compruebaDiarios(argv[1]);
    for (const std::string& f : escribeModelos(argv[1])) std::cout << f << "\n";
  } catch (const Error& e) {
    // A failure of the system in words: the file and the cause.
    std::cerr << "modelos: " << (e.OSCODE == 0 ? e.fullText() : os::failureSentence(e)) << "\n";
    return 2;
  }
  return 0;
}
