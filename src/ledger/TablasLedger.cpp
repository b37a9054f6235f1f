/*
 * Binds the ledger's typed table classes with one unconditional call per class. It has to run
 * before tables are opened through the registry as these types, as in N<FEXTRAS>.
 */
#include "ledger/TablasLedger.h"

// A class generated in the header is bound by its line here, so a new table needs both.
void registraTablasLedger() {
  registraClaseTabla<FBANCOS>();
  registraClaseTabla<FCLIENTES>();
  registraClaseTabla<FEMITIDAS>();
  registraClaseTabla<FEXAPUNTES>();
  registraClaseTabla<FEXTRAS>();
  registraClaseTabla<FIVA>();
  registraClaseTabla<FMOVBANCOS>();
  registraClaseTabla<FOPERACIONES>();
  registraClaseTabla<FPAGOS>();
  registraClaseTabla<FPROVEEDORES>();
  registraClaseTabla<FRECIBIDAS>();
  registraClaseTabla<FREFERENCIAS>();
  registraClaseTabla<FREFAPUNTES>();
  registraClaseTabla<FDIARIO>();
  registraClaseTabla<FDIARIOTXT>();
  registraClaseTabla<FVENCIMIENTOS>();
  registraClaseTabla<FERIVA>();
  registraClaseTabla<FTIPOVTOS>();
  registraClaseTabla<FLBI>();
  registraClaseTabla<FAJUSTES>();
  registraClaseTabla<FDIRECTOS>();
  registraClaseTabla<FRECIBOS>();
  registraClaseTabla<FACTIVIDAD>();
  registraClaseTabla<FANALITICA>();
}
