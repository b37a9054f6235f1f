#include "support/producto/ProductoPrueba.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <system_error>

#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/Modelos.h"
#include "core/ParGen.h"
#include "core/Parametros.h"
#include "core/Servidores.h"
#include "core/TrabajoEnEmpresa.h"
#include "core/tablas/Catalogo.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/TableFiles.h"
#include "platform/os/File.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/OwnerAndMode.h"
#include "platform/os/ScratchFolder.h"
#include "platform/os/Path.h"
#include "platform/runtime/AsciiCase.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"

namespace testsupport {

namespace {

// The folder and the cause in one sentence: tools/producto shows it as it is.
void carpeta(const std::string& path) {
  if (os::isDirectory(path) || os::makeDir(path)) return;
  const int codigo = os::lastOsError();
  std::string causa;
  switch (codigo) {
    case OS_NOTFOUND: causa = "no existe la carpeta " + os::parentDir(path); break;
    case OS_PATHNOTFOUND: causa = "una parte de su camino no es una carpeta"; break;
    case OS_ACCESSDENIED: causa = "permiso denegado"; break;
    case 80: causa = "ya hay un fichero con ese nombre"; break;
    case 112: causa = "no queda espacio en el disco"; break;
    default: causa = "error del sistema " + std::to_string(codigo); break;
  }
  throw Error(EG_CREATE, "FIXTURE", "No se puede crear la carpeta " + path + ": " + causa, path, codigo);
}

bool dejadaFuera(const std::vector<std::string>& sinTablas, const std::string& fichero) {
  const std::string base = os::changeExtension(fichero, "");
  return std::any_of(sinTablas.begin(), sinTablas.end(), [&](const std::string& s) {
    return os::wildcardMatch(s, base);  // no wildcard: a name compared without regard to case
  });
}

// The product folder, once what a killed run left there is gone.
const std::string& barrida(const std::string& producto) {
  os::ScratchFolder::sweep(producto, os::kWorkFolderPrefix);
  return producto;
}

// The tables a run writes: every one is taken (TableFiles) before any
// of them changes, so that where another program has one open, in any
// mode, the run is refused naming it and nothing has changed; then each is
// replaced in one unit. The common folder's tables and the models are
// built first in a work folder of the product's own. Other files built
// there are taken and put in place the same way.
class TablasNuevas {
 public:
  explicit TablasNuevas(const std::string& producto) : obra_(barrida(producto), os::kWorkFolderPrefix, "COPY") {}

  // Where a new table of `carpeta` (a name) is built before it is taken.
  std::string aparte(const std::string& carpeta) {
    const std::string c = obra_.path() + carpeta;
    if (!os::isDirectory(c) && !os::makeDir(c))
      throw Error(EG_CREATE, "COPY", "No se puede crear la carpeta de trabajo", c, os::lastOsError());
    return c + "/";
  }
  // The table at `destino` is to be `origen` (built aside): a copy of it,
  // or the table itself when `mueve`, which then leaves where it was built.
  void pon(const std::string& origen, const std::string& destino, bool mueve) {
    const std::string tabla = DbfTable::pathOf(destino);
    const bool memo = os::exists(dbf::TableFiles::memoPath(origen)), indice = os::exists(dbf::TableFiles::indexPath(origen));
    destinos_.push_back({origen, mueve, std::make_unique<dbf::TableFiles>(tabla, dbf::TableFiles::Writes{memo, indice}, "COPY")});
  }
  // The file at `destino`, no table, is to be `origen` (built aside), which
  // leaves where it was built. Taken as a copy's target is: under our write
  // lock, which any lock of another open, of either kind, refuses. A link
  // at its name is replaced, never followed.
  void ponFichero(const std::string& origen, const std::string& destino) {
    const std::string fichero = os::resolve(destino);
    os::OpenOptions o;
    o.write = true;
    o.lock = os::LockMode::Write;
    o.noFollow = true;
    os::File tomado;
    try {
      tomado = os::File(fichero, o, "COPY");
    } catch (const Error& e) {
      if (e.OSCODE != OS_NOTFOUND && e.OSCODE != OS_LINK) throw;
    }
    ficheros_.push_back({origen, fichero, std::move(tomado)});
  }
  // Everything built in the folder `origen` for the product's folder
  // `destino`, its folders' too: a .dbf with its memos and index as a table
  // that moves, any other file as ponFichero.
  void ponCarpeta(const std::string& origen, const std::string& destino) {
    carpeta(destino);
    const std::vector<os::DirEntry> entradas = os::listDir(origen);
    const auto nombre = [](const os::DirEntry& e) { return upperAscii(os::changeExtension(e.name, "")); };
    std::set<std::string> tablas;
    for (const os::DirEntry& e : entradas)
      if (!e.isDirectory && upperAscii(os::extension(e.name)) == ".DBF") tablas.insert(nombre(e));
    for (const os::DirEntry& e : entradas) {
      const std::string de = origen + e.name, a = os::join(destino, e.name), ext = upperAscii(os::extension(e.name));
      if (e.name.starts_with(os::kWorkFolderPrefix)) continue;  // a writer's own, not the product's
      if (e.isDirectory) ponCarpeta(os::withSlash(de), os::withSlash(a));
      else if (ext == ".DBF") pon(de, a, true);
      else if ((ext != ".FPT" && ext != ".CDX") || !tablas.count(nombre(e))) ponFichero(de, a);
    }
  }
  // Every one taken, each is replaced: the copies first, while what
  // they copy is still where it was built; the other files last, whole on
  // the disk before they take the name.
  void escribe() {
    for (Destino& d : destinos_)
      if (!d.mueve) d.tomada->copyFrom(d.origen);
    for (Destino& d : destinos_)
      if (d.mueve) d.tomada->replaceWith(d.origen);
    for (Fichero& f : ficheros_) {
      os::OpenOptions o;
      o.write = true;
      o.noFollow = true;
      os::File nuevo(f.origen, o, "COPY");
      nuevo.sync();
      // The old file's owner and mode, from the file held; over a link,
      // the link's own owner.
      if (f.tomado.isOpen()) {
        os::keepOwnerAndMode(f.tomado, nuevo);
      } else {
        int err = 0;
        const os::HeldFolder carpeta = os::HeldFolder::open(os::parentDir(f.destino), err);
        os::keepOwnerOfLink(carpeta.fd(), os::fileName(f.destino), nuevo.descriptor());
      }
      if (!os::renamePath(f.origen, f.destino))
        throw Error(EG_CREATE, "COPY", "No se puede crear el fichero", f.destino, os::lastOsError());
    }
    destinos_.clear();
    ficheros_.clear();
  }

 private:
  struct Destino {
    std::string origen;
    bool mueve;
    std::unique_ptr<dbf::TableFiles> tomada;
  };
  struct Fichero {
    std::string origen, destino;
    os::File tomado;
  };
  os::ScratchFolder obra_;
  std::vector<Destino> destinos_;
  std::vector<Fichero> ficheros_;
};

// The models' tables for `destino`, but those left out; each one's other
// files (its memos and index) go with it.
void copiaModelos(TablasNuevas& nuevas, const std::string& modelos, const std::string& destino,
                  const std::vector<std::string>& sinTablas, bool mueve = false) {
  for (const os::DirEntry& e : os::listDir(modelos, "*.dbf"))
    if (!e.isDirectory && !dejadaFuera(sinTablas, e.name)) nuevas.pon(modelos + e.name, destino + e.name, mueve);
}

// The tables of the product at GDIRPROGRAMA: the common ones, the models,
// the company's `numero` and the base's.
void escribeTablas(const std::string& numero, const OpcionesProducto& opciones) {
  const std::string modelos = GDIRPROGRAMA + "Modelos/", empresa = GDIRPROGRAMA + "VRK" + numero + "/",
                    base = GDIRPROGRAMA + "base/";
  TablasNuevas nuevas(GDIRPROGRAMA);
  const std::string comunAparte = nuevas.aparte("Comun"), modelosAparte = nuevas.aparte("Modelos");
  for (const char* clase : {"FPARGEN", "FEMPRESAS"})
    if (const FilaCatalogo* fila = filaTabla(clase)) {
      const std::string nombre = std::string(fila->fichero) + ".dbf";
      creaTablaModelo(*fila, comunAparte + nombre);
      nuevas.pon(comunAparte + nombre, GDIRCOMUN + nombre, true);
    }
  escribeModelos(modelosAparte);
  copiaModelos(nuevas, modelosAparte, empresa, opciones.sinTablas);
  if (opciones.base) copiaModelos(nuevas, modelosAparte, base, {});
  copiaModelos(nuevas, modelosAparte, modelos, {}, true);
  nuevas.escribe();
}

bool vacia(const std::string& carpeta) { return !os::isDirectory(carpeta) || os::listDir(carpeta).empty(); }

// Products written once a process, one for each company number, base and
// tables left out, and removed when it ends (not by a child it forked).
class Moldes {
 public:
  ~Moldes() {
    if (::getpid() != pid_) return;
    std::error_code ec;
    for (const auto& [clave, carpeta] : carpetas_) std::filesystem::remove_all(carpeta, ec);
  }
  // The product folder of the kind `clave`, or "" when not written yet.
  std::string busca(const std::string& clave) const {
    const auto it = carpetas_.find(clave);
    return it == carpetas_.end() || ::getpid() != pid_ ? std::string() : it->second;
  }
  void guarda(const std::string& clave, const std::string& carpeta) { carpetas_[clave] = carpeta; }

 private:
  pid_t pid_ = ::getpid();
  std::map<std::string, std::string> carpetas_;
};

// Tests write hundreds of products, each as the first: the tables are
// written once in a product of their own and copied byte for byte.
void copiaDeMolde(const std::string& numero, const OpcionesProducto& opciones, const std::vector<std::string>& carpetas) {
  static Moldes moldes;
  std::string clave = numero + (opciones.base ? "+base" : "");
  for (const std::string& t : opciones.sinTablas) clave += "-" + t;
  for (const TABLASERVIDOR& t : tablasServidores()) clave += filaTabla(t.clase) ? '+' : '.';
  std::string molde = moldes.busca(clave);
  if (molde.empty()) {
    std::string plantilla = (std::filesystem::temp_directory_path() / "vrk-molde-XXXXXX").string();
    if (!::mkdtemp(plantilla.data())) throw std::runtime_error("mkdtemp failed");
    molde = plantilla + "/";
    const std::string programa = GDIRPROGRAMA;
    ponDirPrograma(molde);
    for (const std::string& c : carpetas) carpeta(molde + c.substr(programa.size()));
    escribeTablas(numero, opciones);
    ponDirPrograma(programa);
    moldes.guarda(clave, molde);
  }
  for (const std::string& c : carpetas)
    std::filesystem::copy(molde + c.substr(GDIRPROGRAMA.size()), c, std::filesystem::copy_options::recursive);
}

std::string numeroEmpresa(const OpcionesProducto& opciones) {
  char numero[8];
  std::snprintf(numero, sizeof numero, "%03u", opciones.empresa % 1000);
  return numero;
}

// The product's folders at GDIRPROGRAMA, made where missing; answers those
// its tables go in: the common one, the models', the company's `numero`
// and the base.
std::vector<std::string> haceCarpetas(const std::string& numero, const OpcionesProducto& opciones) {
  carpeta(GDIRPROGRAMA);
  carpeta(GDIRCOMUN);
  carpeta(GDIRTEMPORAL);
  carpeta(GDIRPROGRAMA + "bin");
  std::vector<std::string> carpetas = {GDIRCOMUN, GDIRPROGRAMA + "Modelos/", GDIRPROGRAMA + "VRK" + numero + "/"};
  if (opciones.base) carpetas.push_back(GDIRPROGRAMA + "base/");
  for (std::size_t i = 1; i < carpetas.size(); ++i) carpeta(carpetas[i]);
  return carpetas;
}

}  // namespace

std::string escribeProducto(const std::string& carpetaProducto, const OpcionesProducto& opciones) {
  resetSettings();
  resetCoreGlobals();
  setDeletedHidden(true);
  setExclusive(true);
  setAnsi(true);
  setEpoch(1950);
  setDateFormat(DateFormat::DMY);
  ponDirPrograma(carpetaProducto);
  const std::string numero = numeroEmpresa(opciones);
  const std::vector<std::string> carpetas = haceCarpetas(numero, opciones);
  const std::string empresa = GDIRPROGRAMA + "VRK" + numero + "/", base = GDIRPROGRAMA + "base/";
  if (opciones.deMolde && std::all_of(carpetas.begin(), carpetas.end(), vacia)) copiaDeMolde(numero, opciones, carpetas);
  else escribeTablas(numero, opciones);
  GPARAMETROS = std::make_unique<RPARAMETROS>();
  if (opciones.base) {
    TrabajoEnEmpresa enBase(base, 0);
    if (opciones.euros) {
      GPARAMETROS->ENEUROS(true);
      GPARAMETROS->DECPRECIOS(2);
    }
    GPARAMETROS->GRABAR(false);
  }
  if (opciones.listada) {
    std::unique_ptr<JSERVER> lista = abreTabla("FEMPRESAS");
    lista->APPEND();
    lista->FIELDPUT("NUMERO", Value(static_cast<double>(opciones.empresa)));
    lista->FIELDPUT("NOMBRE", Value("Empresa " + std::to_string(opciones.empresa)));
    lista->FIELDPUT("MONEDA", Value("E"));
    lista->CLOSE();
  }
  GPARAMETROS->NUMEMPRESA(opciones.empresa);
  GPARAMETROS->PATH(empresa);
  setSearchPath(empresa);
  GSERVIDORES = std::make_unique<SERVIDORES>();
  if (opciones.euros) {
    GPARAMETROS->LEER();
    GPARAMETROS->ENEUROS(true);
    GPARAMETROS->DECPRECIOS(2);
    GPARAMETROS->GRABAR(false);
    GPARAMETROS->LEER();
  }
  if (opciones.cuatroDigitos) {
    RPARGEN generales;
    generales.LEER();
    generales.SIGLO(true);
    generales.GRABAR();
  }
  return empresa;
}

std::string escribeProductoTomado(const std::string& carpetaProducto, const OpcionesProducto& opciones,
                                  const std::function<void(const std::string& producto)>& completa) {
  ponDirPrograma(carpetaProducto);
  const std::string producto = GDIRPROGRAMA;
  haceCarpetas(numeroEmpresa(opciones), opciones);
  TablasNuevas nuevas(producto);
  const std::string aparte = nuevas.aparte("producto");
  std::string empresa;
  try {
    empresa = escribeProducto(aparte, opciones);
    completa(GDIRPROGRAMA);
    GSERVIDORES->CERRAR();
  } catch (...) {
    // Closed before the work folder goes with the exception.
    try {
      if (GSERVIDORES) GSERVIDORES->CERRAR();
    } catch (const Error&) {
    }
    resetCoreGlobals();
    throw;
  }
  resetCoreGlobals();
  nuevas.ponCarpeta(aparte, producto);
  nuevas.escribe();
  return producto + empresa.substr(aparte.size());
}

ProductoPrueba::ProductoPrueba(const OpcionesProducto& opciones) { empresa_ = escribeProducto(dir_.path(), opciones); }

ProductoPrueba::~ProductoPrueba() {
  try {
    if (GSERVIDORES) GSERVIDORES->CERRAR();
  } catch (const Error&) {
    // The folder goes anyway; a failed close was the test's to report.
  }
  resetCoreGlobals();
  resetSettings();
}

std::string ProductoPrueba::producto() const { return GDIRPROGRAMA; }
std::string ProductoPrueba::empresa() const { return empresa_; }
std::string ProductoPrueba::modelos() const { return GDIRPROGRAMA + "Modelos/"; }
std::string ProductoPrueba::comun() const { return GDIRCOMUN; }

}  // namespace testsupport
