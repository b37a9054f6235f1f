// administra ... asiento TIPO NUMERO [MULTI]: the journal-entry editor in
// a small owner window of its own.
#include <cstdlib>

#include "Administra.h"
#include "admin/TablasAdmin.h"
#include "admin/windows/EdicionAsientosVentana.h"
#include "platform/runtime/Error.h"

namespace {

const bool registradaOrdenAsiento = registraOrden(
    {"asiento", "TIPO NUMERO [MULTI]", false, [](ContextoAdministra& c) -> std::unique_ptr<QWidget> {
       registraTablasAdmin();
       if (c.argumentos.size() < 2 || c.argumentos.size() > 3)
         throw Error(EG_ARG, "asiento", "Uso: asiento TIPO NUMERO [MULTI]", "");
       const std::string multi = c.argumentos.size() == 3 ? c.argumentos[2] : " ";
       return std::make_unique<VEDICIONASIENTO>(
           c.argumentos[0], static_cast<std::int32_t>(std::strtol(c.argumentos[1].c_str(), nullptr, 10)), multi);
     }});

}  // namespace
