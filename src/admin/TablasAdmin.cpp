/*
 * Puts each administration table class into the registry; an unlisted class stays unregistered.
 */
#include "admin/TablasAdmin.h"

void registraTablasAdmin() {
  registraClaseTabla<FETICOD>();
  registraClaseTabla<FETIDAT>();
}
