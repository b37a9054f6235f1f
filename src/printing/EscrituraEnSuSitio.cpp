#include "printing/EscrituraEnSuSitio.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <utility>

#include "core/Ficheros.h"
#include "core/Mensajes.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/JournalRecovery.h"
#include "platform/dbf/TableFiles.h"
#include "platform/dbf/TableNames.h"
#include "platform/os/FailureCause.h"
#include "platform/os/File.h"
#include "platform/os/OutputBatch.h"
#include "platform/os/Path.h"
#include "platform/os/Replacement.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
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

// A sentence of another's as the end of one of ours.
std::string minusculaInicial(std::string frase) {
  if (!frase.empty() && frase[0] >= 'A' && frase[0] <= 'Z') frase[0] = static_cast<char>(frase[0] - 'A' + 'a');
  return frase;
}

}  // namespace

std::string causaDeNoGrabar(const std::string& fichero, const Error& e) {
  if (os::isDirectory(fichero)) return "es una carpeta";
  // The table's journal refused it, in the words an open of it uses.
  if (e.SUBCODE == dbf::kJournalDamaged || e.SUBCODE == dbf::kJournalChanged) return minusculaInicial(e.DESCRIPTION);
  if (e.GENCODE == EG_WRITE && e.OSCODE == 0) return "no se ha podido llevar el anterior a la papelera";
  if (e.OSCODE == os::osCodeFromErrno(EEXIST)) return "otro programa lo ha creado mientras se escribía";
  // Another file of the table (its memo, its index) is what is no file.
  if (e.OSCODE == OS_NOTREGULAR && !e.FILENAME.empty() && os::fileName(e.FILENAME) != os::fileName(fichero))
    return os::fileName(e.FILENAME) + ", de la misma tabla, " + os::failureCause(OS_NOTREGULAR, e.FILENAME);
  return os::failureCause(e.OSCODE, fichero);
}

std::string causaDeNoEscribir(const std::string& fichero, const Error& e) {
  if (e.SUBCODE == dbf::kJournalDamaged || e.SUBCODE == dbf::kJournalChanged) return minusculaInicial(e.DESCRIPTION);
  // The failure of the system, in words: what failed is the program's own
  // work beside the file, which the user never named.
  if (e.OSCODE != 0) return os::failureCause(e.OSCODE, fichero);
  return e.DESCRIPTION.empty() ? std::string("no se ha podido escribir") : minusculaInicial(e.DESCRIPTION);
}

std::vector<std::string> salidasNoGrabadas(const os::OutputBatch& lote, const Error& e) {
  std::vector<std::string> out{"No se ha podido grabar el fichero " + e.FILENAME + ": " + causaDeNoGrabar(e.FILENAME, e)};
  for (const std::string& f : lote.leftNew())
    out.push_back("El fichero " + f + " ha quedado con el contenido nuevo: no se ha podido dejar como estaba");
  for (const std::string& f : lote.leftForNextOpen())
    out.push_back("El fichero " + f + kAMedioSustituir);
  return out;
}

namespace {

// How a message names the output: a run of several, given its files on
// the command line, names each as given, with its folder; a window, whose
// user has just chosen it in the file dialog, by its name.
std::string nombreEnMensaje(const std::string& fichero) {
  if (os::OutputBatch::live()) return fichero;
  const std::string nombre = CNOMFICHERO(fichero, true);
  return nombre.empty() ? fichero : nombre;
}

void noSeGraba(ui::Window* owner, const std::string& fichero, const Error& e) {
  MUESTRAERROR(owner,
               "No se ha podido grabar el fichero " + nombreEnMensaje(fichero) + ": " + causaDeNoGrabar(fichero, e));
}

void noSeEscribe(ui::Window* owner, const std::string& fichero, const Error& e) {
  MUESTRAERROR(owner,
               "No se ha podido grabar el fichero " + nombreEnMensaje(fichero) + ": " + causaDeNoEscribir(fichero, e));
}

void noVaALaPapelera(ui::Window* owner, const std::string& fichero) {
  MUESTRAERROR(owner, "No se ha podido sustituir el fichero " + nombreEnMensaje(fichero) +
                          ": no se ha podido llevar el anterior a la papelera");
}

// A copy of the old file to the trash, read from the file the job took
// (`fd`), never looked up again by its name.
bool alaPapelera(const std::string& viejo, int fd) { return ui::presenter().copyHeldToTrash(viejo, fd); }

bool esTabla(const std::string& fichero) { return Upper(os::extension(fichero)) == ".DBF"; }

// A table stands where any of its files is, or anything at its journal's
// name, which only the table's replacement may judge (a journal a killed
// creation left, the user's file); a new one is a new file.
bool hayTabla(const std::string& fichero) {
  const std::string ruta = DbfTable::pathOf(fichero);
  return os::exists(ruta) || os::exists(dbf::TableFiles::memoPath(ruta)) ||
         os::exists(dbf::TableFiles::indexPath(ruta)) || dbf::journalNameTaken(ruta);
}

// A table's files replaced in one unit: all three taken first, the new
// table built in a work folder beside them.
bool tablaEnSuSitio(ui::Window* owner, const std::string& fichero,
                    const std::function<void(const std::string&)>& escribe) {
  const std::string ruta = DbfTable::pathOf(fichero);
  std::shared_ptr<dbf::TableFiles> tabla;
  auto obra = std::make_shared<os::ScratchFolder>();
  try {
    tabla = std::make_shared<dbf::TableFiles>(ruta, dbf::TableFiles::Writes{}, "EXPORTAR");
    // Its journal would refuse the table later, for a cause that is not
    // the folder's permissions.
    if (const std::string enlaces = dbf::hardLinkedTableCause(ruta); !enlaces.empty()) {
      MUESTRAERROR(owner, "No se ha podido grabar el fichero " + nombreEnMensaje(fichero) + ": " + enlaces);
      return false;
    }
    *obra = tabla->workFolder();
  } catch (const Error& e) {
    noSeGraba(owner, fichero, e);
    return false;
  }
  const std::string provisional = obra->path() + "exportacion.dbf";
  try {
    escribe(provisional);
  } catch (const Error& e) {
    noSeEscribe(owner, fichero, e);
    return false;
  }
  const auto guardaAnterior = [ruta, tabla] {
    return !tabla->tableFile().isOpen() || alaPapelera(ruta, tabla->tableFile().descriptor());
  };
  // A run of several outputs puts them in place once all are written.
  if (os::OutputBatch* lote = os::OutputBatch::live()) {
    // The table stays taken, and its work folder kept, until then.
    os::OutputBatch::Output salida;
    salida.given = fichero;
    salida.keepOld = guardaAnterior;
    salida.prepare = [tabla, obra, provisional] { tabla->prepareReplace(provisional); };
    salida.place = [tabla] { tabla->placeReplace(); };
    salida.undo = [tabla, fichero] {
      const bool deshecha = tabla->undoReplace();
      // The disk failed only once the unit had committed: the new table stays.
      if (tabla->committed())
        throw Error(EG_WRITE, "EXPORTAR", "No se ha podido dejar como estaba el fichero", fichero, 0);
      // Its rollback failed too: the unit stays on the disk, and the
      // table's next open rolls it back.
      if (!deshecha) {
        Error e(EG_WRITE, "EXPORTAR", "No se ha podido dejar como estaba el fichero", fichero, 0);
        e.SUBCODE = os::kPutBackAtNextOpen;
        throw e;
      }
    };
    salida.settle = [tabla] { tabla->commitReplace(); };
    lote->add(std::move(salida));
    return true;
  }
  if (!guardaAnterior()) {
    noVaALaPapelera(owner, fichero);
    return false;
  }
  try {
    tabla->replaceWith(provisional);
  } catch (const Error& e) {
    noSeGraba(owner, fichero, e);
    return false;
  }
  return true;
}

// Why nothing may be written at `fichero`, asked before anything is: a DBF
// export (`tabla`) named where a table stands replaces it, unless its
// journal keeps it from being opened; no other output takes a file of a
// table.
std::string causaDestino(const std::string& fichero, bool tabla) {
  std::string causa = os::unwritableTarget(fichero);
  if (causa.empty()) causa = dbf::reservedOutputCause(fichero);
  if (!causa.empty()) return causa;
  if (!tabla || !esTabla(fichero)) return dbf::tableFileCause(fichero);
  if (hayTabla(fichero)) return minusculaInicial(dbf::unusableJournalCause(DbfTable::pathOf(fichero)));
  return {};
}

bool destino(ui::Window* owner, const std::string& fichero, bool tabla) {
  const std::string causa = causaDestino(fichero, tabla);
  if (causa.empty()) return true;
  MUESTRAERROR(owner, "No se puede grabar el fichero " + nombreEnMensaje(fichero) + ": " + causa);
  return false;
}

}  // namespace

bool destinoEscribible(ui::Window* owner, const std::string& fichero) { return destino(owner, fichero, false); }

bool sobreescribeFichero(ui::Window* owner, const std::string& fichero) {
  if (!os::exists(os::native(fichero))) return true;
  return PREGUNTA(owner, "El fichero " + CNOMFICHERO(fichero, true) + " ya existe. ¿ Lo sobreescribimos ?");
}

bool destinoTablaEscribible(ui::Window* owner, const std::string& fichero) { return destino(owner, fichero, true); }

bool escribeEnSuSitio(ui::Window* owner, const std::string& fichero,
                      const std::function<void(const std::string&)>& escribe) {
  if (!destinoEscribible(owner, fichero)) return false;
  std::unique_ptr<os::Replacement> sustitucion;
  try {
    sustitucion = std::make_unique<os::Replacement>(fichero, "EXPORTAR");
  } catch (const Error& e) {
    noSeGraba(owner, fichero, e);
    return false;
  }
  const std::string provisional = sustitucion->scratchFile(nombreProvisional(fichero));
  try {
    escribe(provisional);
  } catch (const Error& e) {
    noSeEscribe(owner, fichero, e);
    return false;
  }
  if (os::OutputBatch* lote = os::OutputBatch::live()) {
    lote->add(std::move(sustitucion), provisional, alaPapelera);
    return true;
  }
  try {
    sustitucion->commit(provisional, alaPapelera);
  } catch (const Error& e) {
    if (e.GENCODE == EG_WRITE && e.OSCODE == 0) noVaALaPapelera(owner, fichero);
    else noSeGraba(owner, fichero, e);
    return false;
  }
  return true;
}

bool escribeTablaEnSuSitio(ui::Window* owner, const std::string& fichero,
                           const std::function<void(const std::string&)>& escribe) {
  if (!esTabla(fichero) || !hayTabla(fichero)) return escribeEnSuSitio(owner, fichero, escribe);
  if (!destinoTablaEscribible(owner, fichero)) return false;
  return tablaEnSuSitio(owner, fichero, escribe);
}

namespace {

// The name the export gives the file.
std::string nombreFinal(const SalidaNombrada& s) {
  const std::string nombre = CNOMFICHERO(s.fichero, true);
  return !nombre.empty() && nombre.find('.') == std::string::npos ? s.fichero + s.extension : s.fichero;
}

std::vector<std::string> ficherosDeTabla(const std::string& tabla) {
  const std::string ruta = DbfTable::pathOf(tabla);
  return {ruta, dbf::TableFiles::memoPath(ruta), dbf::TableFiles::indexPath(ruta)};
}

// The folder a name is written in, as the system finds it (links, "." and
// ".." followed).
std::optional<std::pair<dev_t, ino_t>> carpetaDe(const std::string& ruta) {
  const std::string carpeta = os::parentDir(ruta);
  struct stat st {};
  if (os::statOf(carpeta.empty() ? "." : carpeta, st) != 0) return std::nullopt;
  return std::pair{st.st_dev, st.st_ino};
}

// One file however it is named: two names of one file (a link, a letter
// case, another spelling of its path) are one, and so are two names of a
// file still to be made whose folders are one (however each is reached: a
// link, another mount of it) and that differ only in letter case, since
// the second finds the first once it is written.
bool mismoFichero(const std::string& a, const std::string& b) {
  const std::string ra = os::resolve(a), rb = os::resolve(b);
  struct stat sa {}, sb {};
  if (os::statOf(ra, sa) == 0 && os::statOf(rb, sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (Upper(os::fileName(ra)) != Upper(os::fileName(rb))) return false;
  const auto ca = carpetaDe(ra), cb = carpetaDe(rb);
  return ca ? ca == cb : !cb && os::parentDir(ra) == os::parentDir(rb);
}

// The files an output writes: a table's three, or the one named.
std::vector<std::string> ficherosDeSalida(const SalidaNombrada& s) {
  const std::string fichero = nombreFinal(s);
  if (!s.tabla || !esTabla(fichero)) return {os::resolve(fichero)};
  const std::string ruta = DbfTable::pathOf(fichero);
  return {ruta, dbf::TableFiles::memoPath(ruta), dbf::TableFiles::indexPath(ruta)};
}

// A symbolic link that leads to no file: a rename never puts a file in its
// place, and writing through it would make a file the link's target names.
bool enlaceSinDestino(const std::string& fichero) {
  const std::string ruta = os::resolve(fichero);
  struct stat st {};
  if (os::lstatOf(ruta, st) != 0 || !S_ISLNK(st.st_mode)) return false;
  const int err = os::statOf(ruta, st);
  return err == ENOENT || err == ENOTDIR || err == ELOOP;
}

std::string noSePuedeGrabar(const std::string& fichero, const std::string& causa) {
  return "No se puede grabar el fichero " + fichero + ": " + causa;
}

}  // namespace

std::string tomaSalidas(os::TakenTargets& tomadas, const std::vector<SalidaNombrada>& salidas,
                        const std::vector<std::string>& leidas) {
  std::vector<std::string> leidos;
  for (const std::string& t : leidas)
    for (const std::string& f : ficherosDeTabla(t)) leidos.push_back(f);
  std::vector<std::string> tomados;
  for (const SalidaNombrada& s : salidas) {
    const std::string fichero = nombreFinal(s);
    const bool tabla = s.tabla && esTabla(fichero);
    if (const std::string causa = os::unwritableTarget(fichero); !causa.empty()) return noSePuedeGrabar(fichero, causa);
    if (enlaceSinDestino(fichero))
      return noSePuedeGrabar(fichero, "es un enlace simbólico que no lleva a ningún fichero");
    if (const std::string causa = dbf::reservedOutputCause(fichero); !causa.empty())
      return noSePuedeGrabar(fichero, causa);
    if (tabla && hayTabla(fichero)) {
      const std::string ruta = DbfTable::pathOf(fichero);
      if (const std::string causa = dbf::hardLinkedTableCause(ruta); !causa.empty())
        return noSePuedeGrabar(fichero, causa);
      if (const std::string causa = dbf::unusableJournalCause(ruta); !causa.empty())
        return noSePuedeGrabar(fichero, minusculaInicial(causa));
    }
    const std::vector<std::string> ficheros = ficherosDeSalida(s);
    for (const std::string& f : ficheros)
      for (const std::string& l : leidos)
        if (mismoFichero(f, l)) return noSePuedeGrabar(f, "el informe lo está leyendo");
    if (!tabla)
      if (const std::string causa = dbf::tableFileCause(fichero); !causa.empty())
        return noSePuedeGrabar(fichero, causa);
    for (const std::string& f : ficheros) {
      for (const std::string& t : tomados)
        if (mismoFichero(f, t)) return noSePuedeGrabar(f, "se ha nombrado para dos salidas");
      tomados.push_back(f);
    }
  }
  for (const std::string& f : tomados) {
    try {
      tomadas.take(f, "EXPORTAR");
    } catch (const Error& e) {
      return noSePuedeGrabar(f, os::failureCause(e.OSCODE, f));
    }
  }
  return {};
}
