/*
 * Switches the global registry, parameters and search path to another company's folder, and puts
 * them back on destruction. Tables are closed before GPARAMETROS changes, both ways, because their
 * open markers live in the folder its PATH names. Each object keeps the state it found, so nested
 * ones must end in reverse order.
 */
#include "core/TrabajoEnEmpresa.h"

#include "core/AbreEmpresa.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Parametros.h"
#include "core/Servidores.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"

namespace {

std::string conSeparador(std::string carpeta) {
  // An empty folder stays empty; a separator alone would name the root.
  if (!carpeta.empty() && carpeta.back() != '/' && carpeta.back() != '\\') carpeta += '/';
  return carpeta;
}

}  // namespace

TrabajoEnEmpresa::TrabajoEnEmpresa(std::uint16_t empresa)
    : TrabajoEnEmpresa(carpetaEmpresa(GDIRPROGRAMA, empresa), empresa) {}

TrabajoEnEmpresa::TrabajoEnEmpresa(const std::string& carpeta, std::uint32_t numero)
    : carpeta_(conSeparador(carpeta)), digitosHost_(GDIGITOSCUENTA), decimalesHost_(GDECIMALES) {
  if (GSERVIDORES) {
    GSERVIDORES->CERRAR();
    soloLecturaHost_ = GSERVIDORES->SOLOLECTURA();
    GSERVIDORES->SOLOLECTURA(false);
  } else {
    GSERVIDORES = std::make_unique<SERVIDORES>();
    registroPropio_ = true;
  }
  parametrosHost_ = std::move(GPARAMETROS);
  GPARAMETROS = std::make_unique<RPARAMETROS>();
  GPARAMETROS->NUMEMPRESA(numero);
  GPARAMETROS->PATH(carpeta_);
  rutaHost_ = setSearchPath(carpeta_);
}

TrabajoEnEmpresa::~TrabajoEnEmpresa() {
  // An Error leaving a destructor would end the program, and the host's state below must be put
  // back even when closing fails.
  try {
    if (GSERVIDORES) GSERVIDORES->CERRAR();
  } catch (const Error& e) {
    // Nothing to hand it to from here; the log keeps it.
    ESCRIBELOG("Al dejar la empresa " + carpeta_ + ": " + e.DESCRIPTION);
  }
  if (registroPropio_) {
    GSERVIDORES.reset();
  } else if (GSERVIDORES) {
    GSERVIDORES->SOLOLECTURA(soloLecturaHost_);
  }
  GPARAMETROS = std::move(parametrosHost_);
  setSearchPath(rutaHost_);
  GDIGITOSCUENTA = digitosHost_;
  GDECIMALES = decimalesHost_;
}
