#include "support/producto/ProductoPrueba.h"

#include <algorithm>
#include <cstdio>

#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/Modelos.h"
#include "core/ParGen.h"
#include "core/Parametros.h"
#include "core/Servidores.h"
#include "core/TrabajoEnEmpresa.h"
#include "core/tablas/Catalogo.h"
#include "platform/dbf/TableFiles.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"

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

bool dejadaFuera(const std::vector<std::string>& sinTablas, const std::string& fichero);

// The models' files copied into `destino`: each table with its memos and
// its index in one unit (TableFiles::copyTable), so that a company whose
// table another program has open is refused, with its files as they were,
// never left with a model's index beside its own data. A failure names
// the file.
void copiaModelos(const std::string& modelos, const std::string& destino, const std::vector<std::string>& sinTablas) {
  const std::vector<os::DirEntry> ficheros = os::listDir(modelos);
  const auto esTabla = [&](const std::string& nombre) {
    const std::string tabla = Upper(os::changeExtension(nombre, ".dbf"));
    return std::any_of(ficheros.begin(), ficheros.end(), [&](const os::DirEntry& e) { return Upper(e.name) == tabla; });
  };
  for (const os::DirEntry& e : ficheros) {
    if (e.isDirectory || dejadaFuera(sinTablas, e.name)) continue;
    const std::string ext = Upper(os::extension(e.name));
    if (ext == ".DBF") {
      dbf::TableFiles::copyTable(modelos + e.name, destino + e.name, "COPY");
    } else if ((ext != ".FPT" && ext != ".CDX") || !esTabla(e.name)) {
      if (!os::copyFile(modelos + e.name, destino + e.name))
        throw Error(EG_CREATE, "COPY", "No se puede copiar el fichero " + destino + e.name, destino + e.name,
                    os::lastOsError());
    }
  }
}

bool dejadaFuera(const std::vector<std::string>& sinTablas, const std::string& fichero) {
  const std::string base = os::changeExtension(fichero, "");
  return std::any_of(sinTablas.begin(), sinTablas.end(), [&](const std::string& s) {
    return os::wildcardMatch(s, base);  // no wildcard: a name compared without regard to case
  });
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
  carpeta(GDIRPROGRAMA);
  carpeta(GDIRCOMUN);
  carpeta(GDIRTEMPORAL);
  carpeta(GDIRPROGRAMA + "bin");
  for (const char* clase : {"FPARGEN", "FEMPRESAS"})
    if (const FilaCatalogo* fila = filaTabla(clase)) creaTablaModelo(*fila, GDIRCOMUN + std::string(fila->fichero) + ".dbf");
  const std::string modelos = GDIRPROGRAMA + "Modelos/";
  escribeModelos(modelos);
  char numero[8];
  std::snprintf(numero, sizeof numero, "%03u", opciones.empresa % 1000);
  const std::string empresa = GDIRPROGRAMA + "VRK" + numero + "/";
  carpeta(empresa);
  copiaModelos(modelos, empresa, opciones.sinTablas);
  GPARAMETROS = std::make_unique<RPARAMETROS>();
  if (opciones.base) {
    const std::string base = GDIRPROGRAMA + "base/";
    carpeta(base);
    copiaModelos(modelos, base, {});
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
