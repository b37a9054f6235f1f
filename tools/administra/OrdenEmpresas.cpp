// administra PRODUCT_FOLDER empresas: the company manager over the company
// list of the shared folder, with every entry connected: new company and
// copies, test company, recovery, purge, renumbering, and the printout with
// the report dictionary "bin/Listados.dbf" that tools/producto writes.
#include <memory>

#include "Administra.h"
#include "admin/windows/TrabajosVEmpresas.h"
#include "admin/windows/VEmpresas.h"
#include "core/Globals.h"
#include "core/tablas/TablasCore.h"
#include "platform/os/Path.h"
#include "printing/GlobalsInforme.h"

namespace {

const bool registradaOrdenEmpresas =
    registraOrden({"empresas", "", false, [](ContextoAdministra&) -> std::unique_ptr<QWidget> {
                     GDICCIONARIO = os::join(os::join(GDIRPROGRAMA, "bin"), "Listados.dbf");
                     FEMPRESAS lista;
                     lista.GOTOP();
                     {
                       VEMPRESAS ventana(nullptr, lista);
                       TRABAJOSVEMPRESAS trabajos(ventana, lista);
                       ventana.ponTrabajos(&trabajos);
                       PREPARAVEMPRESAS(ventana);
                       ventana.SHOW();
                       ventana.ponTrabajos(nullptr);
                     }
                     lista.CLOSE();
                     return nullptr;
                   }});

}  // namespace
