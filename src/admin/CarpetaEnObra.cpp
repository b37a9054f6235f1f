#include "admin/CarpetaEnObra.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <set>
#include <vector>

#include "core/AbreEmpresa.h"
#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "platform/os/File.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/Path.h"
#include "platform/os/Trash.h"
#include "platform/os/Tree.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "platform/ui/FolderName.h"
#include "platform/ui/Presenter.h"

namespace {

constexpr const char* kMarca = "creando.dat";

PasoCreacion& gancho() {
  static PasoCreacion paso;
  return paso;
}

// The company folder's name a work folder's name begins with ("VRKnnn."),
// or "" when it begins otherwise.
std::string empresaDe(const std::string& nombre) {
  if (nombre.size() < 8 || nombre.compare(0, 3, "VRK") != 0 || nombre[6] != '.') return {};
  for (std::size_t i = 3; i < 6; ++i)
    if (nombre[i] < '0' || nombre[i] > '9') return {};
  return nombre.substr(0, 6);
}

std::string nombreEmpresa(unsigned numero) {
  return os::fileName(ui::withoutTrailingSeparator(carpetaEmpresa(GDIRPROGRAMA, static_cast<std::uint16_t>(numero))));
}

// The work folder `obra` (`nombre` in the folder `padre` holds; its
// marker's lock held by the sweep), when it holds nothing but its marker
// and the unfinished company "VRKnnn.nueva", which has its creation marker
// or nothing at all, removed for good through the folders held: the
// company's files first, its creation marker after them, the work folder's
// marker last, so that a kill on the way leaves a folder this takes again.
// False, and nothing removed, for anything else.
bool quitaObraSinDatos(const os::HeldFolder& padre, const std::string& nombre, const os::HeldFolder& obra) {
  const std::string nueva = empresaDe(nombre) + ".nueva";
  const std::string marcaObra = os::ScratchFolder::markerName();
  int err = 0;
  const std::vector<std::string> nombres = obra.entries(err);
  if (err != 0) return false;
  for (const std::string& e : nombres) {
    const os::EntryKind tipo = os::kindIn(obra, e);
    if (e == marcaObra ? tipo != os::EntryKind::File : e != nueva || tipo != os::EntryKind::Folder) return false;
  }
  if (os::kindIn(obra, nueva) == os::EntryKind::Folder) {
    int err = 0;
    const os::HeldFolder empresa = os::HeldFolder::openIn(obra, nueva, err);
    if (!empresa.isOpen()) return false;
    const bool sinTerminar = os::kindIn(empresa, kMarca) == os::EntryKind::File;
    const std::vector<std::string> dentro = empresa.entries(err);
    if (err != 0 || (!dentro.empty() && !sinTerminar)) return false;
    if (os::emptyHeld(empresa, sinTerminar ? kMarca : nullptr)) return false;
    if (os::removeFolderIn(obra, nueva, empresa) != 0) return false;
  }
  os::removeFileIn(obra, marcaObra);
  return os::removeFolderIn(padre, nombre, obra) == 0;
}

// The folder to the trash as one item, proven the one held; true when it
// is gone from its place.
bool obraAPapelera(const os::HeldFolder& padre, const std::string& nombre, const os::HeldFolder& carpeta,
                   const std::string& visto) {
  const auto item = os::heldFolderItem(padre, nombre, carpeta, visto);
  return item && ui::presenter().moveHeldToTrash(*item) && !padre.names(nombre, carpeta);
}

}  // namespace

ObraEmpresa::ObraEmpresa(unsigned numero) : obra_(GDIRPROGRAMA, nombreEmpresa(numero), "HAZDIRECTORIO") {
  carpeta_ = ui::withoutTrailingSeparator(obra_.path());
  nueva_ = os::join(carpeta_, nombreEmpresa(numero) + ".nueva");
  vieja_ = os::join(carpeta_, nombreEmpresa(numero) + ".vieja");
}

ObraEmpresa::~ObraEmpresa() {
  // Gone whole to the trash, it is the trash's now.
  if (!obra_.inPlace() || os::exists(nueva_) || os::exists(vieja_)) obra_.abandon();
  else obra_.remove();
}

void barreCarpetasEnObra() {
  std::set<std::string> empresas;
  for (const os::DirEntry& e : os::listDir(GDIRPROGRAMA, "VRK???.*"))
    if (e.isDirectory && !empresaDe(e.name).empty()) empresas.insert(empresaDe(e.name));
  const std::string producto = os::resolve(GDIRPROGRAMA);
  for (const std::string& empresa : empresas)
    os::ScratchFolder::sweepHeld(GDIRPROGRAMA, empresa,
                                 [&producto](const os::HeldFolder& padre, const std::string& nombre,
                                             const os::HeldFolder& carpeta) {
                                   return obraAPapelera(padre, nombre, carpeta, os::join(producto, nombre)) ||
                                          quitaObraSinDatos(padre, nombre, carpeta);
                                 });
}

void ponMarcaCreacion(const std::string& carpeta) {
  const std::string ruta = os::join(carpeta, kMarca);
  const std::string texto = std::to_string(::getpid());
  os::OpenOptions o;
  o.write = true;
  o.create = true;
  o.truncate = true;
  os::File f(ruta, o, "CREAEMPRESA");
  f.writeAt(texto.data(), texto.size(), 0);
  if (settings().syncCommits) {
    f.sync();
    aseguraNombres(carpeta, "CREAEMPRESA");
  }
}

void aseguraNombres(const std::string& carpeta, const char* funcion) {
  if (!os::syncFolder(carpeta))
    throw Error(EG_WRITE, funcion, "No se puede asegurar la carpeta " + carpeta, carpeta, os::lastOsError());
}

void ponEnSuCarpeta(const std::string& obra, const std::string& destino) {
  if (!SHRENAME(obra, destino))
    throw Error(EG_WRITE, "SHRENAME", "No se puede renombrar la carpeta " + obra, destino, os::lastOsError());
}

bool creacionSinTerminar(const std::string& carpeta) { return os::exists(os::join(carpeta, kMarca)); }

void quitaMarcaCreacion(const std::string& carpeta) {
  // Through the company's folder held, never through a link at its name.
  const std::string c = ui::withoutTrailingSeparator(carpeta);
  int err = 0;
  const os::HeldFolder padre = os::holdFolderOf(c, err);
  const os::HeldFolder dentro = padre.isOpen() ? os::openOwnFolder(padre, os::fileName(c), err) : os::HeldFolder();
  if (!dentro.isOpen() || os::kindIn(dentro, os::spellingIn(dentro, kMarca)) != os::EntryKind::File) return;
  os::removeFileIn(dentro, os::spellingIn(dentro, kMarca));
  if (settings().syncCommits) os::syncFolder(carpeta);
}

void asientaCreaciones(JSERVER& lista) {
  const long recno = lista.RECNO();
  for (lista.GOTOP(); !lista.EOF_(); lista.SKIP(1)) {
    const Value v = lista.FIELDGET("NUMERO");
    const long n = v.isNumber() ? std::lround(v.asNumber()) : 0;
    if (n < 1 || n > 999) continue;
    const std::string carpeta = carpetaEmpresa(GDIRPROGRAMA, static_cast<std::uint16_t>(n));
    if (os::isDirectory(carpeta) && creacionSinTerminar(carpeta)) quitaMarcaCreacion(carpeta);
  }
  lista.GOTO(recno);
}

Error errorEnOrigen(const Error& e, const std::string& obra, const std::string& origen) {
  if (e.GENCODE == EG_WRITE || e.GENCODE == EG_CREATE) return e;
  const std::string a = ui::withoutTrailingSeparator(origen);
  // The work folder as the job reaches it, and by its name, as an error
  // may tell it (os/HeldFolder.h).
  const std::string nombres[] = {ui::withoutTrailingSeparator(obra),
                                 ui::withoutTrailingSeparator(os::shownPath(obra))};
  // Only the folder itself, never a longer name that begins like it.
  const auto cambia = [&a](const std::string& t, const std::string& de) {
    std::string r;
    std::size_t desde = 0;
    for (std::size_t i = t.find(de); i != std::string::npos; i = t.find(de, desde)) {
      const std::size_t fin = i + de.size();
      const bool carpeta = fin == t.size() || t[fin] == '/' || t[fin] == '\\';
      r += t.substr(desde, i - desde) + (carpeta ? a : de);
      desde = fin;
    }
    return r + t.substr(desde);
  };
  Error r = e;
  for (const std::string& de : nombres) {
    if (de.empty()) continue;
    r.FILENAME = cambia(r.FILENAME, de);
    r.DESCRIPTION = cambia(r.DESCRIPTION, de);
  }
  return r;
}

bool carpetaAPapelera(const std::string& carpeta) {
  // Held from the folder that holds it, never through a link at its name;
  // recorded by its name, as the trash records where a folder came from.
  const std::string c = ui::withoutTrailingSeparator(carpeta);
  int err = 0;
  const os::HeldFolder padre = os::holdFolderOf(c, err);
  if (!padre.isOpen()) return false;
  const std::string nombre = os::spellingIn(padre, os::fileName(c));
  const os::HeldFolder dentro = os::HeldFolder::openIn(padre, nombre, err);
  if (!dentro.isOpen()) return false;
  const std::string visto = ui::withoutTrailingSeparator(os::shownPath(os::join(os::parentDir(c), nombre)));
  return obraAPapelera(padre, nombre, dentro, visto);
}

void ponPasoCreacion(PasoCreacion paso) { gancho() = std::move(paso); }

void pasoCreacion(const std::string& paso) {
  if (gancho()) gancho()(paso);
}
