#include "admin/EmpresaNuevaCopia.h"

#include <cerrno>
#include <optional>
#include <vector>

#include "admin/CarpetaEnObra.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"

namespace {

bool seQueda(const std::string& nombre) {
  const std::string n = Lower(nombre);
  const auto acaba = [&](const char* fin) { return os::wildcardMatch(std::string("*") + fin, n); };
  if (n.find(".vrj") != std::string::npos) return false;
  return !(acaba(".vrg") || acaba(".g") || acaba(".zip") || acaba(".cdx") || acaba(".part~") || n == "reindex.dat" ||
           n == "creando.dat");
}

// The file of the folder named like `nombre` whatever its letter case.
std::optional<std::string> hermano(const std::vector<os::DirEntry>& ficheros, const std::string& nombre) {
  for (const os::DirEntry& e : ficheros)
    if (!e.isDirectory && Lower(e.name) == Lower(nombre)) return e.name;
  return std::nullopt;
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

os::File abreFicheroOrigen(const std::string& ruta, const std::string& nombre, os::LockMode lock) {
  os::OpenOptions o;
  o.lock = lock;
  try {
    return os::File(ruta, o, "COPIAEMPRESA");
  } catch (Error& e) {
    if (e.OSCODE == 32) throw ocupada(nombre);
    e.FILENAME = nombre;
    throw;
  }
}

}  // namespace

std::string textoCopiaOcupada(const std::string& fichero) {
  return "No se puede copiar " + fichero + ": lo está usando otro programa";
}

void copiaCarpetaEmpresa(const std::string& origen, const std::string& destino) {
  const std::vector<os::DirEntry> ficheros = os::listDir(origen);
  std::vector<std::string> hechos;  // lower-case names already copied with their table
  const auto hecho = [&](const std::string& n) {
    for (const std::string& h : hechos)
      if (h == Lower(n)) return true;
    return false;
  };
  for (const os::DirEntry& e : ficheros) {
    if (e.isDirectory || !seQueda(e.name) || hecho(e.name)) continue;
    const std::string ruta = os::join(origen, e.name);
    if (Lower(os::extension(e.name)) != ".dbf") {
      os::File f = abreFicheroOrigen(ruta, e.name, os::LockMode::Read);
      copiaAbierto(f, e.name, os::join(destino, e.name));
      continue;
    }
    const std::string base = os::changeExtension(e.name, "");
    if (hermano(ficheros, base + ".vrj")) {
      try {
        DbfTable recupera(ruta, TableOptions{ShareMode::Exclusive, false});
      } catch (Error& fallo) {
        if (fallo.OSCODE == 32) throw ocupada(e.name);
        fallo.FILENAME = e.name;
        throw;
      }
    }
    // Every file of the table is locked before any is read.
    std::vector<std::pair<std::string, os::File>> partes;
    partes.emplace_back(e.name, abreFicheroOrigen(ruta, e.name, os::LockMode::Read));
    if (const auto memo = hermano(ficheros, base + ".fpt"))
      partes.emplace_back(*memo, abreFicheroOrigen(os::join(origen, *memo), *memo, os::LockMode::Read));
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
