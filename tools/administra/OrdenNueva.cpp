// nueva: the new-company dialog, then the company made from "base", in
// euros, and listed.
#include "Administra.h"
#include "admin/EmpresaNueva.h"
#include "admin/windows/VNEmpresas.h"
#include "core/tablas/TablasCore.h"

namespace {

// Shows the dialog first and creates only from its answer: r[0] is the new company's number, r[1]
// its text. The outcome goes into the context's status, and main returns the larger of that and
// APPSTART's own.
const bool registradaOrdenNueva =
    registraOrden({"nueva", "", false, [](ContextoAdministra& c) -> std::unique_ptr<QWidget> {
                     FEMPRESAS lista;
                     const Array r = PIDENUEVAEMPRESA(nullptr, lista, "");
                     // Fewer than two values leave nothing to create, and r[0] and r[1] below rely
                     // on this test.
                     if (r.size() < 2) {
                       c.estado = 1;
                       return nullptr;
                     }
                     const bool hecha = CREANUEVAEMPRESA(nullptr, 0, r[1].toText(), false, false, lista, true,
                                                         static_cast<std::uint16_t>(r[0].toNumber()), Date{});
                     c.estado = hecha ? 0 : 1;
                     return nullptr;
                   }});

}  // namespace
