#pragma once
// A demonstration owner of the page-grid printer: one page with the layout
// grid, one text per alignment, a justified dot-leader line, a block of three
// paragraphs, a rule and a picture it writes itself. Developers print it to
// see a device's output; tests print it to check where things land.
// Qt-free.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "printing/InformeLista.h"
#include "printing/JImprime.h"

class DemostracionRejilla : public PropietarioImpresion {
 public:
  // The texts of one line and where they go (row, column, width in cells).
  struct Linea {
    const char* texto;
    double fila, columna, ancho;
    int alineacion;
  };
  static const Linea kIzquierda, kDerecha, kCentrado, kJustificado, kPuntos;

  // The picture is written into folder as "rejilla.bmp".
  explicit DemostracionRejilla(std::string carpeta) : carpeta_(std::move(carpeta)) {}
  // Loads the picture into the printer; false when it could not be written.
  bool prepara(JIMPRIME& impresora);
  Array ordenesPagina(const std::string& selector) override;

 private:
  std::string carpeta_;
  int grafico_ = 0;
};

// The font the demonstration gives the printer: Helvetica 10 (stock 10).
Value fuenteDemostracion();

// The developer command `informe rejilla`: the demonstration page.
// args: [--pdf FILE] [--filas N] [--columnas M]
// With --pdf, to that file through `pdf`; without, to the printer
// `impresora` gives, or, when it gives none (no printer installed), to a PDF
// file asked for through the presenter in force (SALIDAPDF over `pdf`),
// when `sePuedePreguntar` (a screen shows the file dialog); else refused
// with kMensajeRejillaSinPdf. An empty file name is a bad argument.
// 0 printed; 1 not printed, the cause on `err` (a cancelled file dialog
// says nothing); 2 bad arguments.
using FabricaImpresora = std::function<std::unique_ptr<ui::PrintDevice>()>;
int ordenInformeRejilla(const std::vector<std::string>& args, std::ostream& err, const FabricaPdf& pdf,
                        const FabricaImpresora& impresora, bool sePuedePreguntar = true);

inline constexpr const char* kMensajeRejillaSinPdf =
    "No hay impresora, ni pantalla en la que preguntar el nombre del PDF: indíquelo con --pdf FICHERO";
