#include "admin/EmpresaNuevaCopia.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "admin/CarpetaEnObra.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/FailureCause.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/Tree.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "platform/ui/FolderName.h"

namespace {

bool seQueda(const std::string& nombre) {
  const std::string n = Lower(nombre);
  const auto acaba = [&](const char* fin) { return os::wildcardMatch(std::string("*") + fin, n); };
  if (n.find(".vrj") != std::string::npos) return false;
  return !(acaba(".vrg") || acaba(".g") || acaba(".zip") || acaba(".cdx") || acaba(".part~") || n == "reindex.dat" ||
           n == "creando.dat");
}

struct Entrada {
  std::string name;
  os::EntryKind kind;
};

// The file of the folder named like `nombre` whatever its letter case.
std::optional<std::string> hermano(const std::vector<Entrada>& ficheros, const std::string& nombre) {
  for (const Entrada& e : ficheros)
    if (e.kind == os::EntryKind::File && Lower(e.name) == Lower(nombre)) return e.name;
  return std::nullopt;
}

// A name of the source that is no plain file (a link, a FIFO): never
// copied as what it leads to, nor waited for.
Error noEsFichero(const std::string& origen, const std::string& nombre, int err) {
  const std::string ruta = os::join(origen, nombre);
  return Error(EG_OPEN, "COPIAEMPRESA", "No se puede copiar " + ruta + ": " + os::ownNameCause(err, ruta), nombre,
               err == ELOOP ? OS_LINK : OS_NOTREGULAR);
}

Error ocupada(const std::string& nombre) {
  return Error(EG_SHARED, "COPIAEMPRESA", textoCopiaOcupada(nombre), nombre, 32);
}

// Copies an open source file through the file layer into `destino`.
void copiaAbierto(os::File& origen, const std::string& nombre, const std::string& destino) {
  os::OpenOptions o;
  o.write = true;
  o.lock = os::LockMode::Write;
  o.create = true;
  o.truncate = true;
  try {
    os::File salida(destino, o, "COPIAEMPRESA");
    std::vector<char> buffer(1 << 20);
    std::uint64_t posicion = 0;
    while (true) {
      const std::size_t leidos = origen.readAt(buffer.data(), buffer.size(), posicion);
      if (leidos == 0) break;
      salida.writeAt(buffer.data(), leidos, posicion);
      posicion += leidos;
    }
  } catch (Error& e) {
    e.FILENAME = nombre;
    throw;
  }
}

// The source file `nombre` of the folder held, never through a link.
os::File abreFicheroOrigen(const os::HeldFolder& carpeta, const std::string& origen, const std::string& nombre,
                           os::LockMode lock) {
  os::OpenOptions o;
  o.lock = lock;
  o.noFollow = true;
  try {
    return os::File(carpeta.path() + nombre, o, "COPIAEMPRESA");
  } catch (Error& e) {
    if (e.OSCODE == 32) throw ocupada(nombre);
    if (e.OSCODE == OS_LINK) throw noEsFichero(origen, nombre, ELOOP);
    if (e.OSCODE == OS_NOTREGULAR) throw noEsFichero(origen, nombre, os::kErrNotRegular);
    e.FILENAME = nombre;
    throw;
  }
}

}  // namespace

std::string textoCopiaOcupada(const std::string& fichero) {
  return "No se puede copiar " + fichero + ": lo está usando otro programa";
}

void copiaCarpetaEmpresa(const std::string& origen, const std::string& destino) {
  // The source folder held, its last name not followed, and every file
  // opened in it without following a link: a link the folder's owner put
  // there is named and stops the copy, never copied as what it leads to.
  int err = 0;
  const std::string sinBarra = ui::withoutTrailingSeparator(os::native(origen));
  const os::HeldFolder padre = os::holdFolderOf(sinBarra, err);
  const os::HeldFolder carpeta =
      padre.isOpen() ? os::openOwnFolder(padre, os::fileName(sinBarra), err) : os::HeldFolder();
  if (!carpeta.isOpen()) {
    if (err == ELOOP || err == ENOTDIR)
      throw Error(EG_OPEN, "COPIAEMPRESA", "No se puede copiar la carpeta " + sinBarra + ": " + os::ownNameCause(err, sinBarra),
                  sinBarra, err == ELOOP ? OS_LINK : OS_NOTREGULAR);
    throw Error(EG_OPEN, "COPIAEMPRESA", "No existe la carpeta " + origen, origen, os::osCodeFromErrno(err));
  }
  std::vector<Entrada> ficheros;
  int listada = 0;
  const std::vector<std::string> nombres = carpeta.entries(listada);
  if (listada != 0)
    throw Error(EG_READ, "COPIAEMPRESA", "No se puede leer la carpeta " + sinBarra + ": " +
                    os::failureCause(os::osCodeFromErrno(listada), sinBarra), sinBarra, os::osCodeFromErrno(listada));
  for (const std::string& nombre : nombres) ficheros.push_back({nombre, os::kindIn(carpeta, nombre)});
  std::sort(ficheros.begin(), ficheros.end(), [](const Entrada& a, const Entrada& b) { return a.name < b.name; });
  std::vector<std::string> hechos;  // lower-case names already copied with their table
  const auto hecho = [&](const std::string& n) {
    for (const std::string& h : hechos)
      if (h == Lower(n)) return true;
    return false;
  };
  // Told before anything is copied.
  for (const Entrada& e : ficheros) {
    if (e.kind == os::EntryKind::Folder || e.kind == os::EntryKind::None || !seQueda(e.name)) continue;
    if (e.kind == os::EntryKind::Link) throw noEsFichero(origen, e.name, ELOOP);
    if (e.kind == os::EntryKind::Other) throw noEsFichero(origen, e.name, os::kErrNotRegular);
  }
  for (const Entrada& e : ficheros) {
    if (e.kind != os::EntryKind::File || !seQueda(e.name) || hecho(e.name)) continue;
    if (Lower(os::extension(e.name)) != ".dbf") {
      os::File f = abreFicheroOrigen(carpeta, origen, e.name, os::LockMode::Read);
      copiaAbierto(f, e.name, os::join(destino, e.name));
      continue;
    }
    const std::string base = os::changeExtension(e.name, "");
    if (hermano(ficheros, base + ".vrj")) {
      try {
        DbfTable recupera(os::join(origen, e.name), TableOptions{ShareMode::Exclusive, false});
      } catch (Error& fallo) {
        if (fallo.OSCODE == 32) throw ocupada(e.name);
        fallo.FILENAME = e.name;
        throw;
      }
    }
    // Every file of the table is locked before any is read.
    std::vector<std::pair<std::string, os::File>> partes;
    partes.emplace_back(e.name, abreFicheroOrigen(carpeta, origen, e.name, os::LockMode::Read));
    if (const auto memo = hermano(ficheros, base + ".fpt"))
      partes.emplace_back(*memo, abreFicheroOrigen(carpeta, origen, *memo, os::LockMode::Read));
    for (auto& [nombre, f] : partes) {
      copiaAbierto(f, nombre, os::join(destino, nombre));
      hechos.push_back(Lower(nombre));
    }
  }
}

void aseguraCarpetaEmpresa(const std::string& carpeta) {
  if (!settings().syncCommits) return;  // a killed process loses nothing written; only a power cut would
  for (const os::DirEntry& e : os::listDir(carpeta)) {
    if (e.isDirectory) continue;
    // Opened for writing: a file open only for reading is never synced.
    os::OpenOptions o;
    o.write = true;
    try {
      os::File f(os::join(carpeta, e.name), o, "ASEGURAEMPRESA");
      f.sync();
    } catch (Error& fallo) {
      fallo.FILENAME = e.name;
      throw;
    }
  }
  aseguraNombres(carpeta, "ASEGURAEMPRESA");
}
