// recupera N NOMBRE: the deleted company N listed again under NOMBRE,
// without the window.
#include <iostream>

#include "Administra.h"
#include "CarpetasAdministra.h"
#include "PresentadorSi.h"
#include "admin/EmpresaNueva.h"
#include "admin/EmpresaPruebas.h"
#include "platform/runtime/Text.h"

namespace {

const bool registradaOrdenRecupera =
    registraOrden({"recupera", "N NOMBRE", false, [](ContextoAdministra& c) -> std::unique_ptr<QWidget> {
                     // Both arguments must be there before either is read; a name holding a space
                     // has to reach the program as one argument.
                     const auto n =
                         c.argumentos.size() == 2 ? administra::numeroArgumento(c.argumentos[0], 1, 999) : std::nullopt;
                     // A name of blanks alone counts as missing, so it gets the usage and status
                     // 2.
                     if (!n || AllTrim(c.argumentos[1]).empty()) {
                       std::cerr << "uso: administra CARPETA_PRODUCTO [--empresa N] recupera N NOMBRE\n";
                       c.estado = 2;
                       return nullptr;
                     }
                     // The number of the test company is refused before the list is opened, with
                     // status 1: the arguments are well formed, but the number is reserved.
                     if (*n == kEmpresaPruebas) {
                       c.consola->error(nullptr, textoNumeroReservado());
                       c.estado = 1;
                       return nullptr;
                     }
                     // Holds in advance the answers that the window would ask the user for. The
                     // number and the name are set before RECUPERAR runs, and the same object
                     // serves both gestor and carpetas.
                     administra::RespuestasFijas respuestas;
                     respuestas.elegida = *n;
                     respuestas.nombre = c.argumentos[1];
                     FEMPRESAS lista;
                     GESTOREMPRESAS gestor(lista, respuestas);
                     CARPETASEMPRESAS carpetas(gestor, respuestas);
                     c.estado = carpetas.RECUPERAR() ? 0 : 1;
                     lista.CLOSE();
                     if (c.estado == 0)
                       std::cout << "Empresa " << *n << " recuperada: " << AllTrim(c.argumentos[1]) << "\n";
                     return nullptr;
                   },
                   true});

}  // namespace
