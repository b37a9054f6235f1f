/*
 * Registers the four core typed classes, which abreTabla then prefers.
 */
#include "core/tablas/TablasCore.h"

void registraTablasCore() {
  registraClaseTabla<FPARAMETROS>();
  registraClaseTabla<FPARGEN>();
  registraClaseTabla<FEMPRESAS>();
  registraClaseTabla<FCUENTAS>();
}
