/*
 * Answers from the run's globals and keeps no copy; a blank account code stays empty instead of
 * becoming all zeros.
 */
#include "core/Empresa.h"

#include "core/Globals.h"
#include "core/Parametros.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

const std::string& pathEmpresa() {
  if (!GPARAMETROS) throw Error("No hay ninguna empresa abierta", EG_ARG);
  return GPARAMETROS->PATH();
}

std::string XCUENTA(std::string_view codigo) {
  const std::string sinBlancos = RTrim(codigo);
  if (sinBlancos.empty()) return {};
  // With GDIGITOSCUENTA at 8, "43" becomes "43000000".
  return PadR(sinBlancos, GDIGITOSCUENTA, U'0');
}
