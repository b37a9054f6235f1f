#include "transfer/Arranque.h"

#include <algorithm>
#include <cstdio>

#include "core/AbreEmpresa.h"
#include "core/DatosVideo.h"
#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/ParGen.h"
#include "core/Parametros.h"
#include "core/Plantillas.h"
#include "core/Servidores.h"
#include "core/TextoError.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"

std::uint32_t numeroEmpresaArgumento(const std::string& argumento) {
  std::size_t i = 0;
  while (i < argumento.size() && argumento[i] == ' ') ++i;
  std::uint32_t n = 0;
  for (; i < argumento.size() && argumento[i] >= '0' && argumento[i] <= '9'; ++i)
    n = std::min<std::uint32_t>(n * 10 + static_cast<std::uint32_t>(argumento[i] - '0'), kMayorEmpresa + 1);
  if (i < argumento.size() && (argumento[i] == '.' || argumento[i] == ',')) return 0;
  return n;
}

namespace {

// The company number as the user typed it (leading digits, without the
// zeros before them), for a number too large to hold.
std::string digitosEmpresa(const std::string& argumento) {
  std::size_t i = 0;
  while (i < argumento.size() && (argumento[i] == ' ' || argumento[i] == '0')) ++i;
  std::size_t fin = i;
  while (fin < argumento.size() && argumento[fin] >= '0' && argumento[fin] <= '9') ++fin;
  return argumento.substr(i, fin - i);
}

}  // namespace

void ponValoresEjecucion() {
  setDeletedHidden(true);
  setExclusive(true);
  setAnsi(true);
  setEpoch(1950);
  setDateFormat(DateFormat::DMY);
}

ResultadoArranque ARRANCA(const std::string& argumento, const std::string& dirTrabajo) {
  ResultadoArranque r;
  const std::uint32_t numero = numeroEmpresaArgumento(argumento);
  if (numero == 0) return r;
  if (numero > kMayorEmpresa) {
    // Nothing derived or touched, as for a missing company folder.
    r.estado = ResultadoArranque::Fallo;
    r.mensaje = "No existe la empresa " + digitosEmpresa(argumento) + ": los números de empresa van de 1 a " +
                std::to_string(kMayorEmpresa);
    return r;
  }
  const auto empresa = static_cast<std::uint16_t>(numero);
  std::string trabajo = dirTrabajo;
  while (trabajo.size() > 1 && (trabajo.back() == '/' || trabajo.back() == '\\')) trabajo.pop_back();
  ponDirPrograma(os::parentDir(trabajo));
  GSERVIDORES.reset();
  ponValoresEjecucion();
  // Nothing is emptied in a folder that is not the product's.
  if (std::string falla = fallaDirTemporal(); !falla.empty()) {
    r.estado = ResultadoArranque::Fallo;
    r.mensaje = falla;
    return r;
  }
  // A mistyped company number touches nothing and says what is missing,
  // instead of the table layer's retries over a folder that is not there.
  if (const std::string carpeta = carpetaEmpresa(GDIRPROGRAMA, empresa); !os::isDirectory(carpeta)) {
    r.estado = ResultadoArranque::Fallo;
    r.mensaje = "No existe la empresa " + std::to_string(empresa) + ": no se encuentra la carpeta " + carpeta;
    return r;
  }
  try {
    BORRATMP();
    GVIDEO = std::make_unique<DATOSVIDEO>(GDIRCOMUN + "Video");
    GPARGEN = std::make_unique<RPARGEN>();
    GPARGEN->LEER();
    setCentury(GPARGEN->SIGLO());
    GPARAMETROS = std::make_unique<RPARAMETROS>();
    ABREEMPRESA(empresa);
    INIGSPLANTILLAS();
  } catch (const Error& e) {
    CIERRA();
    r.estado = ResultadoArranque::Fallo;
    r.mensaje = INFORMAERROR(e);
    return r;
  }
  r.estado = ResultadoArranque::Abierta;
  return r;
}

void CIERRA() {
  if (GSERVIDORES) GSERVIDORES->CERRAR();
}
