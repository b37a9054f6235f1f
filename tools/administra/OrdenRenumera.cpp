// renumera N NUEVO: company N takes number NUEVO, its folder renamed,
// without the window.
#include <iostream>

#include "Administra.h"
#include "CarpetasAdministra.h"

namespace {

const bool registradaOrdenRenumera = registraOrden(
    {"renumera", "N NUEVO", false, [](ContextoAdministra& c) -> std::unique_ptr<QWidget> {
       // N is held to 1 to 999, while NUEVO may have up to eight digits: "renumera 5 1500" passes
       // the argument check and goes on to CAMBIONUMERO.
       const auto n = c.argumentos.size() == 2 ? administra::numeroArgumento(c.argumentos[0], 1, 999) : std::nullopt;
       const auto nuevo =
           c.argumentos.size() == 2 ? administra::numeroArgumento(c.argumentos[1], 1, 99999999) : std::nullopt;
       if (!n || !nuevo) {
         std::cerr << "uso: administra CARPETA_PRODUCTO [--empresa N] renumera N NUEVO\n";
         c.estado = 2;
         return nullptr;
       }
       administra::RespuestasFijas respuestas;
       // The new number is the prepared answer, so it must be set before CAMBIONUMERO runs.
       respuestas.numero = *nuevo;
       FEMPRESAS lista;
       GESTOREMPRESAS gestor(lista, respuestas);
       CARPETASEMPRESAS carpetas(gestor, respuestas);
       // sobreEmpresa goes first and stops the rest when it fails, so CAMBIONUMERO is not called
       // unless it has succeeded for N.
       c.estado = administra::sobreEmpresa(lista, *n) && carpetas.CAMBIONUMERO() ? 0 : 1;
       lista.CLOSE();
       if (c.estado == 0) std::cout << "La empresa " << *n << " es ahora la empresa " << *nuevo << "\n";
       return nullptr;
     },
     true});

}  // namespace
