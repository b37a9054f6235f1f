/*
 * Carries out file and folder work by turning the names it is given into system paths and passing
 * them to the os layer, or to the ui layer for the trash and the dialogs. Where a folder's
 * contents are deleted, the folder is first held open and its entries are reached by name inside
 * it, so a path renamed midway does not redirect the work. ponDirPrograma has to run before
 * BORRATMP, which relies on the folder globals it sets. Protected files are usually handled by a
 * second try after QUITAATRIBUTOS or its held-folder counterpart.
 */
#include "core/Ficheros.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/Debug.h"
#include "core/Globals.h"
#include "core/Mensajes.h"
#include "platform/os/OwnerAndMode.h"
#include "platform/os/File.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/Path.h"
#include "platform/os/Trash.h"
#include "platform/os/Tree.h"
#include "platform/runtime/Text.h"

namespace {

// The existing path a name of the system stands for.
std::string ruta(std::string_view path) { return os::resolve(os::native(path)); }

// "/a/b//" becomes "/a/b", while a lone "/" stays, since an empty path would no longer mean the
// root. The final slash has to go before an lstat: with it the system would follow a link to a
// folder.
std::string sinBarraFinal(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool esSeparador(char c) { return c == '/' || c == '\\'; }

// A folder of its own, not a link to one.
bool esCarpetaReal(const std::string& path) {
  // lstat describes the link itself, so a link to a folder is not S_ISDIR here.
  struct stat st {};
  return os::lstatOf(path, st) == 0 && S_ISDIR(st.st_mode);
}

// True also for a link whose target is gone, so such a link can still be deleted.
bool existeSinSeguir(const std::string& path) {
  struct stat st {};
  return os::lstatOf(path, st) == 0;
}

bool esCarpetaConPunto(const std::string& nombre) { return !nombre.empty() && nombre.front() == '.'; }

// The names of a folder held, in name order.
std::vector<std::string> ordenados(const os::HeldFolder& dir) {
  int err = 0;
  std::vector<std::string> v = dir.entries(err);
  // Sorting makes the walk's order independent of the order in which the system lists the names.
  std::sort(v.begin(), v.end());
  return v;
}

// The folder `path` names (its last name not followed: a link there is no
// folder of the walk's), held from the folder that holds it as given.
struct CarpetaTomada {
  // carpeta stays closed when the parent cannot be held or the name is no folder of its own, so
  // callers test carpeta.isOpen() first. padre is kept because removing the folder itself is done
  // by name from its parent.
  os::HeldFolder padre, carpeta;
  std::string nombre;  // as the parent spells it
};
CarpetaTomada tomaCarpeta(const std::string& path) {
  CarpetaTomada t;
  int err = 0;
  t.padre = os::holdFolderOf(path, err);
  if (!t.padre.isOpen()) return t;
  // The caller's letter case may differ from the one on disk; later steps need the name as stored.
  t.nombre = os::spellingIn(t.padre, os::fileName(path));
  t.carpeta = os::openOwnFolder(t.padre, t.nombre, err);
  return t;
}

// A file of a folder held to the trash, or, when the desktop refuses it,
// again once its protection is off (BORRAFICHEROWIN).
bool ficheroAPapelera(const os::HeldFolder& dir, const std::string& nombre, const std::string& visto) {
  // item only points at dir, so dir must stay open through both attempts.
  os::TrashItem item;
  item.folder = &dir;
  item.name = nombre;
  item.shown = visto;
  if (ui::presenter().moveHeldToTrash(item)) return true;
  os::makeWritableIn(dir, nombre);
  return ui::presenter().moveHeldToTrash(item);
}

// BORRADIRECTORIOWIN's walk: files first, each folder after what it held,
// folders whose name begins with "." left as they are.
bool arbolAPapelera(const os::HeldFolder& padre, const std::string& nombre, const os::HeldFolder& carpeta,
                    const std::string& visto) {
  // The names are collected before any entry leaves, so removals do not disturb the loop. For a
  // folder holding a.txt and sub/b.txt the order is a.txt, sub/b.txt, sub, then the folder.
  for (const std::string& e : ordenados(carpeta)) {
    const os::EntryKind tipo = os::kindIn(carpeta, e);
    if (tipo == os::EntryKind::None) continue;
    if (tipo != os::EntryKind::Folder) {
      // The result is dropped on purpose: one refused file does not stop the others, and only the
      // folder's own move decides what is returned.
      ficheroAPapelera(carpeta, e, os::join(visto, e));
    } else if (!esCarpetaConPunto(e)) {
      int err = 0;
      const os::HeldFolder sub = os::HeldFolder::openIn(carpeta, e, err);
      if (sub.isOpen()) arbolAPapelera(carpeta, e, sub, os::join(visto, e));
    }
  }
  const auto item = os::heldFolderItem(padre, nombre, carpeta, visto);
  return item && ui::presenter().moveHeldToTrash(*item);
}

// The listing's plain files (folders left out).
std::vector<os::DirEntry> ficherosQueCasan(std::string_view pattern) {
  std::vector<os::DirEntry> l = os::listMatching(os::native(pattern));
  // Folders go before callers count the matches, so a pattern matching one file and two folders
  // still names a single file.
  std::erase_if(l, [](const os::DirEntry& e) { return e.isDirectory; });
  return l;
}

// Restores what CPIDEFICHERO changed, also when the dialog throws.
class DialogoEnCurso {
 public:
  // The working folder is read before the window is disabled: if reading it threw, the destructor
  // would not run and the window would stay disabled.
  explicit DialogoEnCurso(ui::Window* owner) : owner_(owner), cwd_(os::currentDir()) {
    if (owner_) owner_->DISABLE();
  }
  ~DialogoEnCurso() {
    // The dialog may have changed the working folder, on which relative paths depend. A failed
    // return is ignored, so the window is enabled in any case.
    if (os::currentDir() != cwd_ && ::chdir(cwd_.c_str()) != 0) {
      // The folder went away meanwhile: nothing better to go back to.
    }
    if (owner_) owner_->ENABLE();
  }
  // A copy would restore the folder and enable the window a second time, possibly while the dialog
  // is still open.
  DialogoEnCurso(const DialogoEnCurso&) = delete;
  DialogoEnCurso& operator=(const DialogoEnCurso&) = delete;

 private:
  ui::Window* owner_;
  std::string cwd_;
};

}  // namespace

// --- folders of the product ------------------------------------------------

void ponDirPrograma(const std::string& dir) {
  // The final separator matters because the other two are made by plain joining: "/opt/app" gives
  // "/opt/app/", "/opt/app/Comun/" and "/opt/app/tmp/".
  GDIRPROGRAMA = os::withSlash(os::native(dir));
  GDIRCOMUN = GDIRPROGRAMA + "Comun/";
  GDIRTEMPORAL = GDIRPROGRAMA + "tmp/";
}

std::string fallaDirTemporal() {
  const std::string fin = ": no se vacía la carpeta temporal.";
  if (GDIRPROGRAMA.empty()) return "No se conoce la carpeta del programa" + fin;
  if (!os::isDirectory(os::join(GDIRPROGRAMA, "Comun")))
    return "La carpeta " + GDIRPROGRAMA + " no tiene la carpeta Comun, así que no es la del programa" + fin;
  // Both sides are resolved and stripped of the final slash, so only a real difference of folder
  // counts, not one of spelling.
  const std::string tmp = sinBarraFinal(ruta(GDIRTEMPORAL));
  if (tmp != sinBarraFinal(ruta(os::join(GDIRPROGRAMA, "tmp"))))
    return "La carpeta temporal " + GDIRTEMPORAL + " no es la carpeta tmp de " + GDIRPROGRAMA + fin;
  struct stat st {};
  // A missing tmp passes, since lstat fails on it; a link or a plain file under that name does
  // not.
  if (os::lstatOf(tmp, st) == 0 && !S_ISDIR(st.st_mode))
    return "La carpeta temporal " + GDIRTEMPORAL + " no es una carpeta propia" + fin;
  return {};
}

// --- paths and names -------------------------------------------------------

std::string FILEPATH(std::string_view path) {
  const auto p = std::find_if(path.rbegin(), path.rend(), esSeparador);
  if (p == path.rend()) return {};
  // The distance from the reverse iterator to rend() counts the characters up to and including the
  // separator: in "a/b.txt" it is 2, giving "a/".
  return std::string(path.substr(0, static_cast<std::size_t>(path.rend() - p)));
}

std::string CNOMFICHERO(std::string_view path, bool lWithExtension) {
  std::string s(path.substr(FILEPATH(path).size()));
  // Needed for a drive with no separator after it: "C:x.dbf" becomes "x.dbf".
  if (const auto p = s.rfind(':'); p != std::string::npos) s.erase(0, p + 1);
  if (!lWithExtension) {
    // Only the last extension goes: "a.b.dbf" becomes "a.b".
    if (const auto p = s.rfind('.'); p != std::string::npos) s.erase(p);
  }
  return s;
}

std::string BIENNOMFICHERO(std::string_view name) {
  std::string base = AllTrim(name);
  std::string ext;
  // The extension is set aside first so that its dot survives the replacements: "a.b (1).dbf"
  // becomes "a_b _1_.dbf".
  if (const auto p = base.rfind('.'); p != std::string::npos) {
    ext = base.substr(p);
    base.erase(p);
  }
  // Strings rather than characters, because "¿" and "·" take more than one byte in UTF-8.
  static const char* const kMalos[] = {"/", "\\", "-", "(", ")", "@", "#", "|", "?",
                                       "¿", "[", "]", "{", "}", ";", ".", ",", ":",
                                       "*", "+", "&", "$", "·", "'", "\""};
  for (const char* malo : kMalos) base = StrTran(base, malo, "_");
  return base + ext;
}

std::string FICHEROTEMPORAL(std::string_view folder, std::string_view extension) {
  return os::scratchFileName(os::native(folder), extension);
}

// --- queries ---------------------------------------------------------------

std::int64_t TAMFICHERO(std::string_view path) {
  const auto l = ficherosQueCasan(path);
  // An empty file gives 0, so -1 stays free to mean that no single file was found.
  return l.size() == 1 ? static_cast<std::int64_t>(l.front().size) : -1;
}

bool ESSOLOLECTURA(std::string_view path) {
  struct stat st {};
  if (os::statOf(ruta(path), st) != 0) return true;
  return (st.st_mode & S_IWUSR) == 0;
}

void DATOSFICHERO::LEE(std::string_view path) {
  const auto l = ficherosQueCasan(path);
  // LEE can be called again on the same object, so every field is cleared and nothing of the
  // earlier file remains.
  if (l.size() != 1) {
    FECHA = Date();
    SIZE = 0;
    HORA.clear();
    EXTENSION.clear();
    return;
  }
  const os::DirEntry& e = l.front();
  FECHA = e.date;
  SIZE = static_cast<std::int64_t>(e.size);
  HORA = e.time;
  const auto p = e.name.rfind('.');
  EXTENSION = p == std::string::npos ? std::string() : Upper(e.name.substr(p + 1));
}

// --- deleting and protection -----------------------------------------------

bool BORRAFICHERO(std::string_view path) {
  const std::string p = ruta(path);
  // Folders are turned away before anything is tried on them.
  if (esCarpetaReal(p)) return false;
  if (os::removeFile(p)) return true;
  if (!existeSinSeguir(p)) return false;
  QUITAATRIBUTOS(p);
  return os::removeFile(p);
}

void BORRADIREXT(std::string_view folder, std::string_view extension) {
  const CarpetaTomada t = tomaCarpeta(sinBarraFinal(ruta(folder)));
  if (!t.carpeta.isOpen()) return;
  // "dbf" gives the pattern "*.dbf", and "*" gives "*.*".
  const std::string patron = "*." + std::string(extension);
  os::removeFilesIn(t.carpeta, [&patron](const std::string& nombre) { return os::wildcardMatch(patron, nombre); });
}

void BORRATMP() {
  if (const std::string falla = fallaDirTemporal(); !falla.empty()) {
    MUESTRAERROR(nullptr, falla);
    terminaEjecucion(EXIT_FAILURE);
    // An installed hook may let terminaEjecucion come back; without this return the emptying would
    // go on after a failed check.
    return;
  }
  // Held once, from the product folder, never through a link: a tmp
  // renamed aside meanwhile and something else put under its name leads
  // the removal nowhere else.
  int err = 0;
  const os::HeldFolder tmp = os::holdOwnFolder(GDIRPROGRAMA, "tmp", err);
  if (!tmp.isOpen()) {
    // No scratch folder yet means nothing to empty, so the run goes on. Any other failure to hold
    // it ends the run.
    if (err == ENOENT) return;
    MUESTRAERROR(nullptr, "La carpeta temporal " + GDIRTEMPORAL + " no es una carpeta propia: no se vacía la carpeta temporal.");
    terminaEjecucion(EXIT_FAILURE);
    return;
  }
  os::removeFilesIn(tmp);
}

void BORRADIRECTORIO(std::string_view folder) {
  const CarpetaTomada t = tomaCarpeta(sinBarraFinal(ruta(folder)));
  if (!t.carpeta.isOpen()) return;
  // The folder itself goes only when removeTreeIn reports success on its contents.
  if (os::removeTreeIn(t.carpeta)) os::removeFolderIn(t.padre, t.nombre, t.carpeta);
}

bool FERASEWIN(std::string_view path) {
  const std::string p = sinBarraFinal(ruta(path));
  if (!existeSinSeguir(p)) return false;
  return ui::presenter().moveToTrash(p);
}

bool BORRAFICHEROWIN(std::string_view path) {
  if (FERASEWIN(path)) return true;
  QUITAATRIBUTOS(path);
  return FERASEWIN(path);
}

bool BORRADIRECTORIOWIN(std::string_view folder) {
  const std::string dir = sinBarraFinal(ruta(folder));
  const CarpetaTomada t = tomaCarpeta(dir);
  // A file, a link or a missing path cannot be held as a folder, so it is passed on as a single
  // entry and nothing is walked.
  if (!t.carpeta.isOpen()) return FERASEWIN(dir);
  return arbolAPapelera(t.padre, t.nombre, t.carpeta, dir);
}

void QUITAATRIBUTOS(std::string_view path) {
  const std::string p = ruta(path);
  int err = 0;
  const os::HeldFolder padre = os::holdFolderOf(p, err);
  if (padre.isOpen()) os::makeWritableIn(padre, os::fileName(p));
}

void QUITAPROTECCIONDIR(std::string_view folder) {
  const CarpetaTomada t = tomaCarpeta(sinBarraFinal(ruta(folder)));
  if (t.carpeta.isOpen()) os::makeTreeWritable(t.carpeta);
}

// --- copying, renaming, folders --------------------------------------------

bool COPIAFICHERO(std::string_view source, std::string_view target) {
  // Sizes are compared at the end, so tam is taken first. A nonempty source is copied at once, and
  // only a failure takes the target's protection off for a second copy; an empty source goes
  // straight to that second step. An error inside guarded leaves copiado false. If 1200 bytes were
  // expected and the target shows 800, the result is false.
  std::int64_t tam = -1;
  bool copiado = false;
  guarded([&] {
    tam = TAMFICHERO(source);
    if (tam != 0) copiado = os::copyFile(os::native(source), os::native(target));
    if (tam == 0 || !copiado) {
      QUITAATRIBUTOS(target);
      copiado = os::copyFile(os::native(source), os::native(target));
    }
  });
  return copiado && TAMFICHERO(target) == tam;
}

bool SHCOPY(std::string_view source, std::string_view targetFolder) {
  const std::string patron = os::native(source);
  const auto l = ficherosQueCasan(patron);
  if (l.empty()) return false;
  const std::string origen = os::parentDir(patron);
  const std::string destino = sinBarraFinal(ruta(targetFolder));
  // Reached only when something matched, so a pattern without files does not leave a new empty
  // folder behind.
  if (!os::isDirectory(destino) && !os::makeDir(destino)) return false;
  bool bien = true;
  // The copy stands to the left of the "&&", so the remaining files are still copied after one
  // fails. Listed names carry no folder; a pattern without one reads from ".".
  for (const os::DirEntry& e : l)
    bien = os::copyFile(os::join(origen.empty() ? "." : origen, e.name), os::join(destino, e.name)) && bien;
  return bien;
}

bool SHRENAME(std::string_view oldPath, std::string_view newPath) {
  const std::string desde = sinBarraFinal(ruta(oldPath));
  struct stat de {};
  if (os::lstatOf(desde, de) != 0) return false;
  const std::string nuevo = sinBarraFinal(os::native(newPath));
  // Another file already answers to the new name: it is never replaced.
  const std::string existente = os::resolve(nuevo);
  struct stat ex {};
  // Equal device and inode mean the same file: renaming "a.dbf" to "A.dbf" finds the source itself
  // and may go on.
  if (os::lstatOf(existente, ex) == 0 && (ex.st_dev != de.st_dev || ex.st_ino != de.st_ino))
    return false;
  const std::string padre = os::parentDir(nuevo);
  // Only the parent is resolved. The last name stays as typed, otherwise a change of letter case
  // would resolve back to the old name.
  const std::string hacia = padre.empty() ? nuevo : os::join(ruta(padre), os::fileName(nuevo));
  if (hacia == desde) return true;
  // Never over what the new name holds; the names as found above (a
  // change of letter case alone is no other file).
  return os::fileSystem().renameNoReplace(desde, hacia) == 0;
}

int HAZDIRECTORIO(std::string_view folder) {
  // The error is read right after the failed call, before another system call can replace it.
  return os::makeDir(sinBarraFinal(os::native(folder))) ? 0 : os::lastOsError();
}

// --- dialogs ---------------------------------------------------------------

std::string CPIDEFICHERO(ui::Window* owner, const std::string& caption, const std::string& folder,
                         const std::vector<ui::FileFilter>& filter, const std::string& proposed,
                         bool lSave) {
  // Must be a named object: an unnamed one would be destroyed at the end of this statement,
  // enabling the owner before the dialog opens.
  const DialogoEnCurso enCurso(owner);
  ui::FileRequest r;
  r.owner = owner;
  r.caption = caption;
  r.folder = folder;
  r.proposedName = BIENNOMFICHERO(proposed);
  r.filters = filter;
  r.save = lSave;
  return ui::presenter().chooseFile(r).value_or(std::string());
}

std::string CPIDEFICHERODBF(ui::Window* owner, const std::string& caption, const std::string& folder,
                            const std::string& proposed, bool lSave) {
  return CPIDEFICHERO(owner, caption, folder, {{"*.dbf", "Fichero de datos"}}, proposed, lSave);
}

bool LSOBREESCRIBIR(ui::Window* owner, std::string_view path) {
  if (!os::exists(os::native(path))) return true;
  return PREGUNTA(owner, "El fichero " + CNOMFICHERO(path, false) + " ya existe. " + "¿ Lo sobreescribimos ?");
}

// --- guarded sections ------------------------------------------------------

void ERRORHANDLER(const Error& error) { throw error; }
