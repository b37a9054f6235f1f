// informe formulario FICHERO --diseno ... [--pdf FICHERO] [--dbf ...] [--txt ...]:
// a text form printed to PDF and exported.

#include <iostream>

#include "Informe.h"
#include "platform/gui/PrintDevices.h"
#include "printing/InformeFormulario.h"

namespace {

const bool registrado = registraModo(
    {"formulario", std::string(kUsoInformeFormulario).substr(std::string("informe formulario ").size()),
     [](const std::vector<std::string>& args) {
       return ordenInformeFormulario(args, std::cerr, [](const std::string& fichero) {
         return std::unique_ptr<ui::PrintDevice>(std::make_unique<gui::PdfPrintDevice>(fichero));
       });
     }});

}  // namespace
