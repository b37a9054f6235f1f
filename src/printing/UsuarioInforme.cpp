#include "printing/UsuarioInforme.h"

#include <memory>

#include "core/Ficheros.h"
#include "core/JServer.h"
#include "core/Mensajes.h"
#include "core/Registros.h"
#include "core/TextoError.h"
#include "platform/dbf/CommitGroup.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
#include "printing/EscrituraEnSuSitio.h"

bool GRABACOLUMNASUSUARIO(ui::Window* owner, const std::string& ficheroUsuario,
                          const std::vector<COLUMNAINFORME>& columnas, std::vector<Array>& filas,
                          const std::vector<int>& impresas, const std::vector<int>& disponibles) {
  if (columnas.empty() || filas.size() < columnas.size()) {
    MUESTRAERROR(owner, "No hay columnas que guardar");
    return false;
  }
  for (std::size_t i = 0; i < columnas.size(); ++i) {
    Array& fila = filas[i];
    if (fila.size() < 14) fila.resize(14);
    fila.at(11) = Value(columnas[i].suma ? "S" : "N");
    fila.at(6) = Value(columnas[i].cabecera);
    fila.at(12) = Value(columnas[i].ancho);
    fila.at(14) = Value(columnas[i].alineacion);
  }
  const std::string trabajo = PadR(Left(filas[0].at(3).toText(), 20), 20);
  // Reading the dictionary makes the file; missing, the shared folder
  // refused it, and making a work folder there (which a killed probe leaves
  // for a sweep, never as a file of its own) tells the user why.
  if (!os::exists(ficheroUsuario)) {
    std::string causa = "no existe el fichero " + ficheroUsuario;
    const std::string carpeta = os::parentDir(os::resolve(ficheroUsuario));
    try {
      os::ScratchFolder::sweep(carpeta, os::kWorkFolderPrefix);
      os::ScratchFolder(carpeta, os::kWorkFolderPrefix, "GRABAR").remove();
    } catch (const Error& e) {
      causa = TEXTOERROR(e);
      if (!causa.empty()) causa = Lower(Left(causa, 1)) + SubStr(causa, 2);
    }
    MUESTRAERROR(owner, "No se pueden guardar las columnas: " + causa);
    return false;
  }
  try {
    dbf::CommitGroup grupo(os::parentDir(os::resolve(ficheroUsuario)));
    JSERVER tabla(ficheroUsuario);
    tabla.joinGroup(grupo);
    std::vector<long> delTrabajo;
    for (tabla.GOTOP(); !tabla.EOF_(); tabla.SKIP(1))
      if (!tabla.DELETED() && PadR(Left(tabla.FIELDGET("TRABAJO").toText(), 20), 20) == trabajo)
        delTrabajo.push_back(tabla.RECNO());
    for (long r : delTrabajo) {
      tabla.GOTO(r);
      tabla.DELETE();
    }
    auto escribe = [&](const std::vector<int>& lista, const char* porDefecto) {
      for (int p : lista) {
        if (p < 1 || static_cast<std::size_t>(p) > filas.size()) continue;
        tabla.APPEND();
        ARRAY2DBF(tabla, filas[static_cast<std::size_t>(p - 1)]);
        tabla.FIELDPUT("PORDEFECTO", Value(porDefecto));
      }
    };
    escribe(impresas, "S");
    escribe(disponibles, "N");
    tabla.COMMIT();
    grupo.commit();
    // The deleted records go in a second, whole step; until then readers
    // pass over them.
    tabla.CLOSE();
  } catch (const Error& e) {
    MUESTRAERROR(owner, "No se ha podido grabar el fichero " + CNOMFICHERO(ficheroUsuario, true) + ": " +
                            causaDeNoEscribir(ficheroUsuario, e));
    return false;
  }
  try {
    JSERVER tabla(ficheroUsuario);
    tabla.PACK();
    tabla.CLOSE();
  } catch (const Error&) {
    // The choice is saved; the space of the old records waits for the next save.
  }
  return true;
}
