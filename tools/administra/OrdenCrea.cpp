// crea NUMERO NOMBRE [--copia-de N [--vacia]]: a company made without the
// dialog, from "base" in euros, or as a copy of company N (emptied with
// --vacia) keeping its currency; for checks by hand. Without a window, the
// question about a deleted company's data in that number's folder is
// answered yes: the data goes to the trash first.
#include <cstdlib>
#include <iostream>
#include <optional>

#include "Administra.h"
#include "admin/EmpresaNueva.h"
#include "core/tablas/TablasCore.h"
#include "platform/runtime/Text.h"

namespace {

std::optional<std::uint16_t> numero(const std::string& s, long desde) {
  char* fin = nullptr;
  const long n = std::strtol(s.c_str(), &fin, 10);
  if (s.empty() || *fin != '\0' || n < desde || n > 950) return std::nullopt;
  return static_cast<std::uint16_t>(n);
}

const bool registradaOrdenCrea = registraOrden(
    {"crea", "NUMERO NOMBRE [--copia-de N [--vacia]]", false, [](ContextoAdministra& c) -> std::unique_ptr<QWidget> {
       const std::vector<std::string>& a = c.argumentos;
       // A blank name is a missing one, as the dialog takes it.
       std::optional<std::uint16_t> nuevo = a.size() >= 2 && !AllTrim(a[1]).empty() ? numero(a[0], 1) : std::nullopt;
       std::uint16_t origen = 0;
       bool vacia = false;
       bool bien = nuevo.has_value();
       for (std::size_t i = 2; bien && i < a.size(); ++i) {
         if (a[i] == "--copia-de" && i + 1 < a.size()) {
           const auto o = numero(a[++i], 1);
           bien = o.has_value();
           origen = o.value_or(0);
         } else if (a[i] == "--vacia") {
           vacia = true;
         } else {
           bien = false;
         }
       }
       if (!bien || (vacia && origen == 0)) {
         std::cerr << "uso: administra CARPETA_PRODUCTO [--empresa N] crea NUMERO NOMBRE [--copia-de N [--vacia]]\n";
         c.estado = 2;
         return nullptr;
       }
       FEMPRESAS lista;
       const std::optional<bool> euros = origen == 0 ? std::optional<bool>(true) : std::nullopt;
       const bool hecha = CREANUEVAEMPRESA(nullptr, origen, a[1], vacia, true, lista, euros, *nuevo, Date{});
       c.estado = hecha ? 0 : 1;
       if (hecha) std::cout << "Empresa " << *nuevo << " creada: " << AllTrim(a[1]) << "\n";
       return nullptr;
     },
     true});

}  // namespace
