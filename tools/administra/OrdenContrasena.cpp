// administra PRODUCT_FOLDER contraseña: the change of the entry password;
// an accepted new one is stored in "Pargen" at once.
#include "Administra.h"
#include "admin/windows/VPassword.h"

namespace {
const bool registradaOrdenContrasena =
    registraOrden({"contraseña", "", false, [](ContextoAdministra&) -> std::unique_ptr<QWidget> {
                     CAMBIAPASSWORD(nullptr);
                     return nullptr;
                   }});
}  // namespace
