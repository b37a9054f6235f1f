// pruebas N: the test company (950) made from company N, without the window.
#include <iostream>

#include "Administra.h"
#include "CarpetasAdministra.h"
#include "PresentadorSi.h"
#include "admin/EmpresaPruebas.h"

namespace {

const bool registradaOrdenPruebas =
    registraOrden({"pruebas", "N", false, [](ContextoAdministra& c) -> std::unique_ptr<QWidget> {
                     // The count is tested first, so argumentos[0] is read only when it exists.
                     // "pruebas", "pruebas 3 4" and "pruebas 1000" all end in the usage with
                     // status 2.
                     const auto n =
                         c.argumentos.size() == 1 ? administra::numeroArgumento(c.argumentos[0], 1, 999) : std::nullopt;
                     if (!n) {
                       std::cerr << "uso: administra CARPETA_PRODUCTO [--empresa N] pruebas N\n";
                       c.estado = 2;
                       return nullptr;
                     }
                     // The window does nothing on it; a command line says why.
                     if (*n == kEmpresaPruebas) {
                       // main sets consola only when the run has no windows, which this order asks
                       // for with the final true of its registration.
                       c.consola->error(nullptr,
                                        "La empresa 950 es la de pruebas, que se hace como copia de otra empresa");
                       c.estado = 1;
                       return nullptr;
                     }
                     FEMPRESAS lista;
                     // The && keeps the order of steps: the copy is tried only after sobreEmpresa
                     // has succeeded for N, and a failure of either gives status 1.
                     c.estado = administra::sobreEmpresa(lista, *n) && CREAEMPRESAPRUEBAS(nullptr, lista) ? 0 : 1;
                     lista.CLOSE();
                     // The success line goes to standard output, apart from the messages the
                     // presenter writes to standard error.
                     if (c.estado == 0)
                       std::cout << "Empresa " << kEmpresaPruebas << " de pruebas hecha como copia de la empresa " << *n
                                 << "\n";
                     return nullptr;
                   },
                   true});

}  // namespace
