#pragma once
// A demonstration owner of the page-grid printer: one page with the layout
// grid, one text per alignment, a justified dot-leader line, a block of three
// paragraphs, a rule and a picture it writes itself. Developers print it to
// see a device's output; tests print it to check where things land.
// Qt-free.

#include <string>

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
