#include "admin/EmpresaNueva.h"

#include <optional>

#include "admin/CarpetaEnObra.h"
#include "admin/EmpresaNuevaCopia.h"
#include "admin/EmpresaPruebas.h"
#include "admin/RecuperaEmpresas.h"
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
#include "platform/ui/FolderName.h"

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
  pasoCreacion("sin ordenes");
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

std::string textoNumeroOcupado() { return "Esta número de empresa ya está ocupado"; }

std::string textoNumeroReservado() { return "El número 950 es el de la empresa de pruebas"; }

bool CREANUEVAEMPRESA(ui::Window* owner, std::uint16_t origen, const std::string& nombre, bool vaciar,
                      bool vaciadoCompleto, FEMPRESAS& lista, std::optional<bool> euros, std::uint16_t nuevo,
                      const Date& fechaVaciado) {
  if (nuevo < 1 || nuevo > kEmpresaPruebas) {
    MUESTRAERROR(owner, "El número de empresa ha de estar entre 1 y 949");
    return false;
  }
  // The test company replaces whatever holds its number.
  if (nuevo == kEmpresaPruebas) {
    MUESTRAERROR(owner, textoNumeroReservado());
    return false;
  }
  // A listed company's folder is never taken for a deleted one's.
  {
    const long recno = lista.RECNO();
    bool ocupado = false;
    for (lista.GOTOP(); !lista.EOF_() && !ocupado; lista.SKIP(1)) ocupado = lista.NUMERO() == nuevo;
    lista.GOTO(recno);
    if (ocupado) {
      MUESTRAERROR(owner, textoNumeroOcupado());
      return false;
    }
  }
  const std::string destino = ui::withoutTrailingSeparator(carpetaEmpresa(GDIRPROGRAMA, nuevo));
  const std::string carpetaOrigen = origen == 0 ? os::join(GDIRPROGRAMA, "base") + "/" : carpetaEmpresa(GDIRPROGRAMA, origen);

  barreCarpetasEnObra();
  if (os::isDirectory(destino)) {
    // An unfinished creation is ours to remove; a deleted company's data is
    // the user's, asked about first. Either way the folder goes whole.
    const bool sinTerminar = creacionSinTerminar(destino);
    if (tieneFicheros(destino)) {
      if (!sinTerminar && !PREGUNTA(owner, textoNumeroDeEmpresaBorrada())) return false;
      MENSESPERA(owner, "Borrando los datos antiguos ...", false, 0);
      bool borrada = false;
      try {
        // A run with nobody to ask waits for a program that holds it.
        BloqueoCarpeta bloqueo(destino, true);
        borrada = bloqueo.bloqueada() && !esEmpresaAbierta(nuevo) && carpetaAPapelera(destino);
      } catch (const Error&) {
        FINMENSESPERA();
        throw;
      }
      FINMENSESPERA();
      if (!borrada) {
        MUESTRAERROR(owner, "No se han podido eliminar los datos de la empresa borrada");
        return false;
      }
    } else {
      os::removeEmptyDir(os::resolve(destino));
    }
  }

  MENSESPERA(owner, "Creando : " + nombre, false, 0);
  std::optional<ObraEmpresa> enObra;
  std::string obra;
  std::string paso = "crear la carpeta de la empresa";
  bool hecha = false;     // the scratch folder is this run's: a failure sends it to the trash
  bool enSuSitio = false;  // renamed into place, not yet listed
  bool anadido = false;
  try {
    enObra.emplace(nuevo);
    obra = enObra->nueva();
    {
      TrabajoEnEmpresa trabajo(obra, nuevo);
      const int codigo = HAZDIRECTORIO(obra);
      if (codigo != 0) throw Error(EG_CREATE, "HAZDIRECTORIO", "No se puede crear la carpeta " + obra, obra, codigo);
      hecha = true;
      ponMarcaCreacion(obra);
      pasoCreacion("carpeta");
      paso = "copiar los ficheros";
      if (!os::isDirectory(carpetaOrigen))
        throw Error(EG_OPEN, "COPIAEMPRESA", "No existe la carpeta " + carpetaOrigen, carpetaOrigen, 3);
      copiaCarpetaEmpresa(carpetaOrigen, obra);
      pasoCreacion("copia");
      if (vaciar) {
        paso = "vaciar la empresa";
        VACIAEMPRESA(obra, nuevo, vaciadoCompleto, fechaVaciado);
        pasoCreacion("vaciado");
      }
      paso = "reordenar los ficheros";
      reordena(nombre);
      pasoCreacion("reordenado");
      paso = "grabar los parámetros";
      GPARAMETROS->EMPRESA(nombre);
      GPARAMETROS->LEER();
      if (euros) {
        GPARAMETROS->ENEUROS(*euros);
        GPARAMETROS->GRABAR(false);
      } else {
        euros = GPARAMETROS->ENEUROS();
      }
      pasoCreacion("parametros");
      if (origen == 0) {
        paso = "vaciar los informes y formatos";
        for (int slot : {kInformes, kInfapun, kFormhoja, kFormdoc}) GSERVIDORES->ZAP(slot);
        pasoCreacion("informes");
      }
      GSERVIDORES->CERRAR();
      paso = "asegurar los ficheros en el disco";
      aseguraCarpetaEmpresa(obra);
      pasoCreacion("asegurada");
    }
    // Whole: under its own name, still marked until it is listed.
    paso = "poner la empresa en su carpeta";
    ponEnSuCarpeta(obra, destino);
    enSuSitio = true;
    // The list's commit must not reach the disk before the rename does.
    aseguraNombres(enObra->carpeta(), "CREAEMPRESA");
    aseguraNombres(GDIRPROGRAMA, "CREAEMPRESA");
    pasoCreacion("en su carpeta");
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
    MUESTRAERROR(owner, textoFallo(paso, errorEnOrigen(e, obra, carpetaOrigen)));
    if (enSuSitio)
      carpetaAPapelera(destino);
    else if (hecha)
      carpetaAPapelera(obra);
    return false;
  }
  pasoCreacion("listada");
  quitaMarcaCreacion(destino);
  FINMENSESPERA();
  return true;
}
