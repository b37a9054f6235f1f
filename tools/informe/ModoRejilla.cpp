// informe rejilla [--pdf FICHERO] [--filas N] [--columnas M]: one page of the
// page-grid printer's demonstration, to the default printer or a PDF file;
// without a printer, to a PDF file asked for as the print windows ask
// (where no screen shows that question, refused: --pdf gives the file).

#include <QPrinterInfo>
#include <iostream>
#include <memory>

#include "Informe.h"
#include "app/Pantalla.h"
#include "core/windows/CorePresenter.h"
#include "platform/gui/PrintDevices.h"
#include "printing/DemostracionRejilla.h"

namespace {

int rejilla(const std::vector<std::string>& args) {
  CorePresenter presentador;
  ui::Presenter* antes = ui::install(&presentador);
  const int estado = ordenInformeRejilla(
      args, std::cerr,
      [](const std::string& fichero) {
        return std::unique_ptr<ui::PrintDevice>(std::make_unique<gui::PdfPrintDevice>(fichero));
      },
      []() -> std::unique_ptr<ui::PrintDevice> {
        if (QPrinterInfo::defaultPrinter().isNull()) return nullptr;
        return std::make_unique<gui::PrinterPrintDevice>();
      },
      hayPantalla());
  ui::uninstall(&presentador);
  if (antes) ui::install(antes);
  return estado;
}

const bool registradoModoRejilla = registraModo({"rejilla", "[--pdf FICHERO] [--filas N] [--columnas M]", rejilla});

}  // namespace
