// informe lista DICCIONARIO TRABAJO TABLA [...] [--pdf FICHERO [--paginas LISTA]]:
// a column-list report of one table, its exports and its print to PDF.

#include <iostream>

#include "Informe.h"
#include "platform/gui/PrintDevices.h"
#include "printing/InformeLista.h"

namespace {

std::unique_ptr<ui::PrintDevice> pdf(const std::string& fichero) {
  return std::make_unique<gui::PdfPrintDevice>(fichero);
}

const bool registrado = registraModo(
    {"lista", std::string(kUsoInformeLista).substr(std::string("informe lista ").size()),
     [](const std::vector<std::string>& args) { return ordenInformeLista(args, std::cerr, pdf); }});

}  // namespace
