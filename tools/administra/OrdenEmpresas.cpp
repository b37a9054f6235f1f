// administra PRODUCT_FOLDER empresas: the company manager over the company
// list of the shared folder. Its entries that belong to other windows (new
// company, copies, test company, recovery, purge, renumbering) do nothing
// until their owners are connected (VEMPRESAS::ponTrabajos).
#include <memory>

#include "Administra.h"
#include "admin/windows/VEmpresas.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "platform/os/Path.h"

namespace {

const bool registrada = registraOrden({"empresas", "", false, [](ContextoAdministra&) -> std::unique_ptr<QWidget> {
  JSERVER lista(os::join(GDIRCOMUN, "Empresas"));
  lista.GOTOP();
  {
    VEMPRESAS ventana(nullptr, lista);
    PREPARAVEMPRESAS(ventana);
    ventana.SHOW();
  }
  lista.CLOSE();
  return nullptr;
}});

}  // namespace
