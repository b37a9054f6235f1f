// informe lista DICCIONARIO TRABAJO TABLA [...] [--pdf FICHERO [--paginas LISTA]]:
// a column-list report of one table, its exports and its print to PDF.
// With --ventana the same job runs with its windows, as the mode "ventana".

#include <algorithm>
#include <iostream>

#include "Informe.h"
#include "platform/gui/PrintDevices.h"
#include "printing/InformeLista.h"

namespace {

// DICCIONARIO TRABAJO TABLA [--comun C] [--decimales N] [--titulo T] --ventana
// as "ventana TABLA --diccionario DICCIONARIO --trabajo TRABAJO ...".
int conVentana(const std::vector<std::string>& args) {
  std::vector<std::string> posicionales, resto;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--ventana") continue;
    if (args[i].rfind("--", 0) != 0) {
      posicionales.push_back(args[i]);
      continue;
    }
    if (args[i] != "--comun" && args[i] != "--decimales" && args[i] != "--titulo") {
      std::cerr << "informe lista --ventana: " << args[i] << " no se usa con ventanas\n";
      return 2;
    }
    if (i + 1 >= args.size()) return 2;
    resto.push_back(args[i]);
    resto.push_back(args[++i]);
  }
  const ModoInforme* ventana = buscaModo("ventana");
  if (posicionales.size() != 3 || !ventana) return 2;
  std::vector<std::string> v{posicionales[2], "--diccionario", posicionales[0], "--trabajo", posicionales[1]};
  v.insert(v.end(), resto.begin(), resto.end());
  return ventana->ejecuta(v);
}

std::unique_ptr<ui::PrintDevice> pdf(const std::string& fichero) {
  return std::make_unique<gui::PdfPrintDevice>(fichero);
}

const bool registradoModoLista =
    registraModo({"lista", std::string(kUsoInformeLista).substr(std::string("informe lista ").size()),
                  [](const std::vector<std::string>& args) {
                    if (std::find(args.begin(), args.end(), "--ventana") == args.end())
                      return ordenInformeLista(args, std::cerr, pdf, esperaInforme());
                    return conVentana(args);
                  }});

}  // namespace
