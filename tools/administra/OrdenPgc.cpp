// administra ... pgc [CODIGO]: the chart-of-accounts lookup on a code.
#include <iostream>

#include "Administra.h"
#include "admin/TablasAdmin.h"
#include "admin/windows/VPgc.h"

namespace {

// False, after the usage, when the arguments are wrong.
bool argumentosPgc(ContextoAdministra& c) {
  // Zero or one argument passes, since the code is optional. main calls this through
  // compruebaArgumentos before APPSTART, so a wrong command line ends with status 2 before
  // anything is opened, and the order itself calls it again.
  if (c.argumentos.size() <= 1) return true;
  std::cerr << "uso: administra CARPETA_PRODUCTO [--empresa N] pgc [CODIGO]\n";
  c.estado = 2;
  return false;
}

const bool registradaOrdenPgc =
    registraOrden({"pgc", "[CODIGO]", false,
                   [](ContextoAdministra& c) -> std::unique_ptr<QWidget> {
                     if (!argumentosPgc(c)) return nullptr;
                     registraTablasAdmin();
                     const std::string codigo = c.argumentos.empty() ? "" : c.argumentos[0];
                     std::unique_ptr<CONSULTAPGC> plan = CONSULTAPGC::abre(nullptr);
                     // Without a plan there is nothing to look up: status 1, and no dialog is
                     // built.
                     if (!plan) {
                       c.estado = 1;
                       return nullptr;
                     }
                     // The dialog takes over the plan, so plan is empty from here on and must not
                     // be used again.
                     VPGC dialogo(nullptr, nullptr, std::move(plan));
                     dialogo.SETUP(codigo);
                     dialogo.SHOW();
                     return nullptr;
                   },
                   false, nullptr, argumentosPgc});

}  // namespace
