// purga: every deleted company's folder to the desktop trash, without the
// window; status 1 when some could not go.
#include <iostream>

#include "Administra.h"
#include "CarpetasAdministra.h"
#include "PresentadorSi.h"

namespace {

const bool registradaOrdenPurga =
    registraOrden({"purga", "", false, [](ContextoAdministra& c) -> std::unique_ptr<QWidget> {
                     administra::RespuestasFijas respuestas;
                     FEMPRESAS lista;
                     GESTOREMPRESAS gestor(lista, respuestas);
                     CARPETASEMPRESAS carpetas(gestor, respuestas);
                     carpetas.BORRADODEFINITIVO();
                     c.estado = c.consola->errores ? 1 : 0;
                     lista.CLOSE();
                     if (c.estado == 0) std::cout << "Purga terminada\n";
                     return nullptr;
                   },
                   true});

}  // namespace
