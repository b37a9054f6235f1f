// administra PRODUCT_FOLDER parametros: the general-parameters dialog,
// modal; the run ends when it closes.
#include "Administra.h"
#include "admin/windows/VParGen.h"

namespace {
const bool registradaOrdenParametros =
    registraOrden({"parametros", "", false, [](ContextoAdministra&) -> std::unique_ptr<QWidget> {
                     PARAMETROSGENERALES(nullptr);
                     return nullptr;
                   }});
}  // namespace
