/*
 * Makes one company current by replacing the shared globals in a fixed order.
 */
#include "core/AbreEmpresa.h"

#include <cstdio>
#include <memory>

#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/Parametros.h"
#include "core/Servidores.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"

std::string carpetaEmpresa(const std::string& dirPrograma, std::uint16_t empresa) {
  char numero[8];
  // Company 7 gives "VRK007" and 1234 gives "VRK1234"; five digits at most fit the buffer.
  std::snprintf(numero, sizeof numero, "%03u", static_cast<unsigned>(empresa));
  return os::join(dirPrograma, std::string("VRK") + numero) + "/";
}

void ABREEMPRESA(std::uint16_t empresa) {
  GPARAMETROS->NUMEMPRESA(empresa);
  GPARAMETROS->PATH(carpetaEmpresa(GDIRPROGRAMA, empresa));
  setSearchPath(GPARAMETROS->PATH());
  // Replaced before LEER, so anything read through GSERVIDORES there meets the new registry.
  GSERVIDORES = std::make_unique<SERVIDORES>();
  GPARAMETROS->LEER();
}
