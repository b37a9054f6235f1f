#include "admin/CarpetaEnObra.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "core/AbreEmpresa.h"
#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "platform/ui/FolderName.h"

namespace {

constexpr const char* kMarca = "creando.dat";

PasoCreacion& gancho() {
  static PasoCreacion paso;
  return paso;
}

std::string conSufijo(unsigned numero, const char* sufijo) {
  return ui::withoutTrailingSeparator(carpetaEmpresa(GDIRPROGRAMA, static_cast<std::uint16_t>(numero))) + "." +
         std::to_string(::getpid()) + "." + sufijo;
}

bool soloDigitos(const std::string& s) {
  return !s.empty() && s.size() <= 9 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process of a scratch folder's name, 0 when the name is not one.
long procesoDe(const std::string& nombre) {
  // "VRKnnn.<pid>.nueva" or ".vieja"
  if (nombre.size() < 14 || (nombre.compare(0, 3, "VRK") != 0 && nombre.compare(0, 3, "vrk") != 0)) return 0;
  if (!soloDigitos(nombre.substr(3, 3)) || nombre[6] != '.') return 0;
  const std::size_t punto = nombre.find('.', 7);
  if (punto == std::string::npos) return 0;
  const std::string sufijo = nombre.substr(punto + 1);
  if (sufijo != "nueva" && sufijo != "vieja") return 0;
  const std::string pid = nombre.substr(7, punto - 7);
  return soloDigitos(pid) ? std::stol(pid) : 0;
}

}  // namespace

std::string carpetaEnObra(unsigned numero) { return conSufijo(numero, "nueva"); }
std::string carpetaApartada(unsigned numero) { return conSufijo(numero, "vieja"); }

void barreCarpetasEnObra() {
  for (const os::DirEntry& e : os::listDir(GDIRPROGRAMA)) {
    if (!e.isDirectory) continue;
    const long pid = procesoDe(e.name);
    if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    carpetaAPapelera(os::join(GDIRPROGRAMA, e.name));
  }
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
  const std::string ruta = os::join(carpeta, kMarca);
  if (!os::exists(ruta)) return;
  os::removeFile(os::resolve(ruta));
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
  const std::string de = ui::withoutTrailingSeparator(obra);
  const std::string a = ui::withoutTrailingSeparator(origen);
  if (de.empty()) return e;
  // Only the folder itself, never a longer name that begins like it.
  const auto cambia = [&](const std::string& t) {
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
  r.FILENAME = cambia(e.FILENAME);
  r.DESCRIPTION = cambia(e.DESCRIPTION);
  return r;
}

bool carpetaAPapelera(const std::string& carpeta) {
  const std::string c = ui::withoutTrailingSeparator(carpeta);
  if (!os::isDirectory(c)) return false;
  return FERASEWIN(c) && !os::isDirectory(c);
}

void ponPasoCreacion(PasoCreacion paso) { gancho() = std::move(paso); }

void pasoCreacion(const std::string& paso) {
  if (gancho()) gancho()(paso);
}
