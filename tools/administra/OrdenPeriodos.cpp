// administra ... periodos: the date-range dialog with the accounting
// periods; prints the range accepted.
#include <iostream>

#include "Administra.h"
#include "admin/TablasAdmin.h"
#include "admin/windows/VDesdeHastaConta.h"

namespace {

const bool registradaOrdenPeriodos =
    registraOrden({"periodos", "", false, [](ContextoAdministra& c) -> std::unique_ptr<QWidget> {
                     registraTablasAdmin();
                     const Array r = LEEDESDEHASTACONTA(nullptr);
                     if (r.size() == 2) std::cout << DToC(r[0].toDate()) << " " << DToC(r[1].toDate()) << "\n";
                     else c.estado = 1;
                     return nullptr;
                   }});

}  // namespace
