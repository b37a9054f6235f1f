/*
 * Fills the table class registry with the tables of this group: registraTablasDocumentos makes one
 * registraClaseTabla call per class, so a new table class of the group needs its own line here.
 */
#include "documents/TablasDocumentos.h"

void registraTablasDocumentos() {
  registraClaseTabla<FALBEMI>();
  registraClaseTabla<FALBREC>();
  registraClaseTabla<FALBREP>();
  registraClaseTabla<FALBPRE>();
  registraClaseTabla<FALBINV>();
  registraClaseTabla<FALBPED>();
  registraClaseTabla<FAPU>();
  registraClaseTabla<FAPUPRE>();
  registraClaseTabla<FARTICULOS>();
  registraClaseTabla<FARTICULOSC>();
  registraClaseTabla<FFAMILIAS>();
  registraClaseTabla<FFAMILIASC>();
  registraClaseTabla<FFOTOS>();
  registraClaseTabla<FINFORMES>();
  registraClaseTabla<FINFAPUN>();
  registraClaseTabla<FFORMDOC>();
  registraClaseTabla<FFORMHOJA>();
  registraClaseTabla<FEXPLANTILLAS>();
}
