// importa FICHERO [TIPO]: the configuration import over the open company, for
// one kind (15 reference types, 3 accounts, 8 VAT types, 10 operation
// types, 6 entry templates, 19 reports, 24 sheet formats) and type code.
#include <iostream>
#include <map>

#include "Administra.h"
#include "CarpetasAdministra.h"
#include "admin/windows/VImporta.h"
#include "platform/runtime/Error.h"

namespace {

const std::map<int, const char*>& titulos() {
  static const std::map<int, const char*> t = {
      {15, "tipos de referencias"},  {3, "cuentas"},   {8, "tipos de IVA"},      {10, "tipos de operaciones"},
      {6, "plantillas de asientos"}, {19, "informes"}, {24, "formatos de hojas"}};
  return t;
}

// The kind's row; end(), after the usage, when the arguments are wrong.
std::map<int, const char*>::const_iterator clase(ContextoAdministra& c) {
  // "3x" is no kind 3.
  const auto n = c.argumentos.empty() ? std::nullopt : administra::numeroArgumento(c.argumentos[0], 1, 99);
  const auto titulo = n ? titulos().find(static_cast<int>(*n)) : titulos().end();
  if (titulo == titulos().end() || c.argumentos.size() > 2) {
    std::cerr << "uso: administra CARPETA_PRODUCTO [--empresa N] importa FICHERO [TIPO]"
                 " (FICHERO: 15, 3, 8, 10, 6, 19 o 24)\n";
    c.estado = 2;
    return titulos().end();
  }
  return titulo;
}

const bool registradaOrdenImporta = registraOrden(
    {"importa", "FICHERO [TIPO]", false,
     [](ContextoAdministra& c) -> std::unique_ptr<QWidget> {
       const auto titulo = clase(c);
       if (titulo == titulos().end()) return nullptr;
       try {
         IMPORTACONFIGURACION(nullptr, titulo->second, titulo->first, c.argumentos.size() > 1 ? c.argumentos[1] : "");
       } catch (const Error& e) {
         std::cerr << "administra: " << e.DESCRIPTION << "\n";
         c.estado = 2;
       }
       return nullptr;
     },
     false, nullptr, [](ContextoAdministra& c) { return clase(c) != titulos().end(); }});

}  // namespace
