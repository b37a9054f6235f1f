#include "admin/EmpresaNueva.h"

#include "admin/EmpresaNuevaCopia.h"
#include "admin/VaciaEmpresa.h"
#include "core/AbreEmpresa.h"
#include "core/Empresa.h"
#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/MensEspera.h"
#include "core/Mensajes.h"
#include "core/Parametros.h"
#include "core/Servidores.h"
#include "core/TrabajoEnEmpresa.h"
#include "core/tablas/TablasCore.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

namespace {

// Slots of the report and format tables a company from "base" starts without.
constexpr int kInformes = 19, kInfapun = 20, kFormhoja = 24, kFormdoc = 23;

bool tieneFicheros(const std::string& carpeta) { return !os::listDir(carpeta).empty(); }

bool conBorrados(JSERVER& t) {
  DbfTable* d = t.dbfTable();
  if (!d) return true;
  for (long r = 1; r <= d->RECCOUNT(); ++r)
    if (d->peekRecord(r).front() == '*') return true;
  return false;
}

// The registry's reordering of every table (its progress texts, the order
// files made anew, "reindex.dat" gone), except that a table without deleted
// records is not packed: a fresh copy rarely has any, and packing rewrites
// the whole table.
void reordena(const std::string& nombre) {
  GSERVIDORES->CERRAR();
  for (const os::DirEntry& e : os::listDir(pathEmpresa(), "*.cdx"))
    if (!e.isDirectory && !BORRAFICHERO(pathEmpresa() + e.name))
      throw Error(EG_WRITE, "REORDENA", "No se puede borrar " + e.name, e.name, os::lastOsError());
  MENSESPERATOTAL(GSERVIDORES->NUMDBFS());
  MENSESPERAPRINCIPAL(nombre + " - Reordenando datos ...");
  for (int slot = 1; slot <= GSERVIDORES->NUMDBFS(); ++slot) {
    if (!GSERVIDORES->registrado(slot)) continue;
    std::shared_ptr<JSERVER> t = GSERVIDORES->N(slot);
    MENSESPERAPOSICION(slot);
    if (conBorrados(*t)) {
      MENSESPERATEXTO("Compactando : " + GSERVIDORES->TITFICHERO(slot));
      t->PACK();
    }
    MENSESPERATEXTO("Ordenando : " + GSERVIDORES->TITFICHERO(slot));
    t->REINDEXA();
    GSERVIDORES->DBFCIERRA(slot);
  }
  const std::string reindex = pathEmpresa() + "reindex.dat";
  if (os::exists(reindex)) BORRAFICHERO(reindex);
}

std::string textoFallo(const std::string& paso, const Error& e) {
  std::string t = "No se ha podido crear la empresa: fallo al " + paso + ".";
  if (!e.FILENAME.empty() && e.DESCRIPTION.find(e.FILENAME) == std::string::npos)
    t += "\r\nFichero: " + e.FILENAME;
  if (!e.DESCRIPTION.empty()) t += "\r\n" + e.DESCRIPTION;
  return t;
}

}  // namespace

std::string textoNumeroDeEmpresaBorrada() {
  return "Este número de empresa contiene datos de una empresa borrada anteriormente (y recuperable desde "
         "Otros-Empresas borradas-Recuperar).\r\n¿ Seguimos con la creación en este número ?";
}

bool CREANUEVAEMPRESA(ui::Window* owner, std::uint16_t origen, const std::string& nombre, bool vaciar,
                      bool vaciadoCompleto, FEMPRESAS& lista, std::optional<bool> euros, std::uint16_t nuevo,
                      const Date& fechaVaciado) {
  const std::string destino = carpetaEmpresa(GDIRPROGRAMA, nuevo);
  const std::string carpetaOrigen = origen == 0 ? os::join(GDIRPROGRAMA, "base") + "/" : carpetaEmpresa(GDIRPROGRAMA, origen);

  if (os::isDirectory(destino) && tieneFicheros(destino)) {
    if (!PREGUNTA(owner, textoNumeroDeEmpresaBorrada())) return false;
    MENSESPERA(owner, "Borrando los datos antiguos ...", false, 0);
    const bool borrada = BORRADIRECTORIOWIN(destino) && !os::isDirectory(destino);
    FINMENSESPERA();
    if (!borrada) {
      MUESTRAERROR(owner, "No se han podido eliminar los datos de la empresa borrada");
      return false;
    }
  }

  MENSESPERA(owner, "Creando : " + nombre, false, 0);
  std::string paso = "crear la carpeta de la empresa";
  bool hecha = false;  // the folder is this run's: a failure sends it to the trash
  bool anadido = false;
  try {
    {
      TrabajoEnEmpresa trabajo(destino, nuevo);
      if (!os::isDirectory(destino)) {
        const int codigo = HAZDIRECTORIO(destino);
        if (codigo != 0)
          throw Error(EG_CREATE, "HAZDIRECTORIO", "No se puede crear la carpeta " + destino, destino, codigo);
      }
      hecha = true;
      paso = "copiar los ficheros";
      if (!os::isDirectory(carpetaOrigen))
        throw Error(EG_OPEN, "COPIAEMPRESA", "No existe la carpeta " + carpetaOrigen, carpetaOrigen, 3);
      copiaCarpetaEmpresa(carpetaOrigen, destino);
      if (vaciar) {
        paso = "vaciar la empresa";
        VACIAEMPRESA(nuevo, vaciadoCompleto, fechaVaciado);
      }
      paso = "reordenar los ficheros";
      reordena(nombre);
      paso = "grabar los parámetros";
      GPARAMETROS->EMPRESA(nombre);
      GPARAMETROS->LEER();
      if (euros) {
        GPARAMETROS->ENEUROS(*euros);
        GPARAMETROS->GRABAR(false);
      } else {
        euros = GPARAMETROS->ENEUROS();
      }
      if (origen == 0) {
        paso = "vaciar los informes y formatos";
        for (int slot : {kInformes, kInfapun, kFormhoja, kFormdoc}) GSERVIDORES->ZAP(slot);
      }
      GSERVIDORES->CERRAR();
      paso = "asegurar los ficheros en el disco";
      aseguraCarpetaEmpresa(destino);
    }
    // Last: the list shows only a company whose folder is whole.
    paso = "añadir la empresa a la lista";
    if (!lista.APPEND()) throw Error(EG_WRITE, "APPEND", "No se puede añadir el registro", "Empresas");
    anadido = true;
    lista.NUMERO(nuevo);
    lista.NOMBRE(nombre);
    lista.MONEDA(*euros ? "E" : "P");
    lista.COMMIT();
  } catch (const Error& e) {
    if (anadido) {
      try {
        lista.rollbackUnit();
      } catch (const Error&) {
        // The next open of the list rolls it back.
      }
    }
    FINMENSESPERA();
    MUESTRAERROR(owner, textoFallo(paso, e));
    if (hecha) BORRADIRECTORIOWIN(destino);
    return false;
  }
  FINMENSESPERA();
  return true;
}
