// administra ... asiento TIPO NUMERO [MULTI]: the journal-entry editor in
// a small owner window of its own.
#include <cstdlib>
#include <iostream>
#include <optional>

#include "Administra.h"
#include "CarpetasAdministra.h"
#include "admin/TablasAdmin.h"
#include "admin/windows/EdicionAsientosVentana.h"

namespace {

// The entry's number; none, after the usage, when the arguments are wrong.
// On standard error, not in a box that nobody answers without a desktop;
// a number that is not one is no entry 0.
std::optional<long> numeroAsiento(ContextoAdministra& c) {
  const auto numero = c.argumentos.size() >= 2 && c.argumentos.size() <= 3
                          ? administra::numeroArgumento(c.argumentos[1], 0, 2147483647)
                          : std::nullopt;
  if (!numero) {
    std::cerr << "uso: administra CARPETA_PRODUCTO [--empresa N] asiento TIPO NUMERO [MULTI]\n";
    c.estado = 2;
  }
  return numero;
}

const bool registradaOrdenAsiento = registraOrden(
    {"asiento", "TIPO NUMERO [MULTI]", false,
     [](ContextoAdministra& c) -> std::unique_ptr<QWidget> {
       const auto numero = numeroAsiento(c);
       if (!numero) return nullptr;
       registraTablasAdmin();
       const std::string multi = c.argumentos.size() == 3 ? c.argumentos[2] : " ";
       return std::make_unique<VEDICIONASIENTO>(c.argumentos[0], static_cast<std::int32_t>(*numero), multi);
     },
     false, nullptr, [](ContextoAdministra& c) { return numeroAsiento(c).has_value(); }});

}  // namespace
