// informe rejilla [--pdf FICHERO] [--filas N] [--columnas M]: one page of the
// page-grid printer's demonstration, to the default printer or a PDF file.

#include <QTemporaryDir>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "Informe.h"
#include "platform/gui/PrintDevices.h"
#include "printing/DemostracionRejilla.h"

namespace {

int rejilla(const std::vector<std::string>& args) {
  std::string pdf;
  long filas = 60, columnas = 80;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool hayValor = i + 1 < args.size();
    if (args[i] == "--pdf" && hayValor) pdf = args[++i];
    else if (args[i] == "--filas" && hayValor) filas = std::strtol(args[++i].c_str(), nullptr, 10);
    else if (args[i] == "--columnas" && hayValor) columnas = std::strtol(args[++i].c_str(), nullptr, 10);
    else return 2;
  }
  std::unique_ptr<ui::PrintDevice> dispositivo;
  if (pdf.empty()) dispositivo = std::make_unique<gui::PrinterPrintDevice>();
  else dispositivo = std::make_unique<gui::PdfPrintDevice>(pdf);

  QTemporaryDir carpeta;
  DemostracionRejilla demostracion(carpeta.path().toStdString());
  JIMPRIME impresora(demostracion, "Rejilla de impresión", *dispositivo, fuenteDemostracion(),
                     static_cast<double>(filas), static_cast<double>(columnas));
  if (!impresora.ISVALID()) {
    std::cerr << "No se ha podido inicializar la impresora\n";
    return 1;
  }
  if (!demostracion.prepara(impresora)) std::cerr << "informe: la imagen de prueba no se ha podido cargar\n";
  switch (impresora.START()) {
    case ResultadoImpresion::Impreso: return 0;
    case ResultadoImpresion::NadaImpreso: std::cerr << "informe: no se ha impreso nada\n"; return 1;
    default: std::cerr << "informe: la impresión ha fallado\n"; return 1;
  }
}

const bool registrado = registraModo({"rejilla", "[--pdf FICHERO] [--filas N] [--columnas M]", rejilla});

}  // namespace
