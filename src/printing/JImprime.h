#pragma once
// JIMPRIME: the page-grid printer. The printable area is a grid of NFILAS x
// NCOLUMNAS equal cells (row 1 at the top); for every page the engine asks
// its owner for that page's orders and draws them: texts, word-wrapped
// blocks, lines, pictures and a numbered layout grid. Orders are arrays as
// owners build them:
//   {1, text, row, column, width, alignment, font}                  text
//   {2, picture, row, column, height, width}                        picture
//   {3, row1, column1, row2, column2, colour, pen style, pen width} line
//   {4}                                                             last page
//   {5, row-number places, column-number places [, colour]}         layout grid
//   {6, text, row, column, width, alignment, font, budget}          text block
// A font is {face or stock number, points, bold, italic, underline};
// an empty one is font 1. Alignments: 1 right, 2 left, 3 centred,
// 4 justified. A record that is short, or whose row, column or width is not
// a number, is skipped like an unknown kind.
// The owner and the device must outlive the engine. GUI thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"
#include "printing/LectorBmp.h"
#include "printing/Printer.h"

// What the engine asks of its owner: the orders of the next page, by the
// selector that METODOORDENES set. Called once per page, pages in order.
class PropietarioImpresion {
 public:
  virtual ~PropietarioImpresion() = default;
  virtual Array ordenesPagina(const std::string& selector) = 0;
};

// A font with its first element kept as given (a face or a number).
struct ESPECFUENTE {
  Value cara;
  double puntos = 0;
  bool negrita = false;
  bool cursiva = false;
  bool subrayado = false;
  // Equal when the first elements are of one kind and every element matches.
  bool igual(const ESPECFUENTE& otra) const;
  // A font of five elements; none for an empty or ill-formed one.
  static std::optional<ESPECFUENTE> de(const Value& v);
};

inline constexpr const char* kMensajeRejillaSinCeldas =
    "La rejilla de impresión ha de tener al menos una fila y una columna";

class JIMPRIME : public PRINTER {
 public:
  // ISVALID is false when the device cannot be opened or when rows or
  // columns are below 1 (motivoFallo then says kMensajeRejillaSinCeldas).
  JIMPRIME(PropietarioImpresion& propietario, const std::string& nombreTrabajo, ui::PrintDevice& dispositivo,
           const Value& especFuente, double filas, double columnas);

  void METODOORDENES(const std::string& selector) { selector_ = selector; }
  const std::string& selector() const { return selector_; }

  // Coordinates (codes: 1 top, 2 centre, 3 bottom, 4 left, 5 right, 6 text point).
  double X(double columna, int codigo) const;
  double Y(double fila, int codigo) const;
  ui::PrintPoint PUNTO(double fila, int codigoFila, double columna, int codigoColumna) const;

  // Pictures: the number of the new picture, 0 when it cannot be loaded.
  int LEEGRAFICO(const std::string& fichero);
  void IMPRIMEGRAFICO(double numero, double fila, double columna, double alto, double ancho);
  void BORRAGRAFICOS() { graficos_.clear(); }
  std::size_t graficos() const { return graficos_.size(); }

  // Text.
  void IMPRIMETEXTO(const std::string& texto, double fila, double columna, double celdas, double alineacion,
                    const Value& espec = Value());
  void IMPRIMEBLOQUE(const std::string& texto, double fila, double columna, double celdas, double alineacion,
                     const Value& espec, double presupuesto);
  long IMPRIMEFRASE(const std::string& parrafo, long y, long x, double ancho, int alineacion, long presupuesto);
  void IMPRIMEUNTEXTO(const std::string& texto, long y, long x, double ancho, int alineacion);
  void IMPRIMEJUSTIFICADO(const std::string& texto, long y, long x, double ancho, long anchoTexto);
  static std::vector<std::string> DIVPALABRAS(const std::string& texto);

  // Lines.
  void LINEA(ui::PrintPoint p1, ui::PrintPoint p2, std::optional<std::uint32_t> color, int estilo, int grosor);
  void IMPRIMELINEA(double fila1, double columna1, double fila2, double columna2, std::optional<std::uint32_t> color,
                    int estilo, int grosor);
  void CUADRO(const std::string& lugaresFilas, const std::string& lugaresColumnas,
              std::optional<std::uint32_t> color);

  // Fonts.
  void NUEVAFUENTE(const ESPECFUENTE& espec);
  void PONFUENTE(const Value& espec);
  std::size_t fuentesEnCache() const { return fuentes_.size(); }
  const ui::PrintFont& fuente(std::size_t unoBase) const { return fuentes_.at(unoBase - 1); }

  // Grid state, once the first page has fixed it.
  std::uint32_t NFILAS() const { return filas_; }
  std::uint32_t NCOLUMNAS() const { return columnas_; }
  std::uint32_t NANCHOCELDA() const { return anchoCelda_; }
  std::uint32_t NALTOCELDA() const { return altoCelda_; }
  std::uint32_t NDESPTEXTOX() const { return despX_; }
  std::uint32_t NDESPTEXTOY() const { return despY_; }

  // The orders of one page; false when they hold the last-page order.
  bool IMPRIMEORDENES(const Array& ordenes);

 protected:
  bool PRINTEREXPOSE(const ui::PrintSize& area) override;

 private:
  void CALCULAVARIABLES(const ui::PrintSize& area);
  bool IMPRIMEPAGINA();
  void ponFuenteNumero(std::size_t unoBase);
  long anchoTexto(const std::string& texto);

  PropietarioImpresion* propietario_;
  std::uint32_t filas_ = 0, columnas_ = 0;
  std::uint32_t anchoCelda_ = 0, altoCelda_ = 0;
  std::uint32_t despX_ = 0, despY_ = 0;
  bool primeraPagina_ = true;
  std::size_t fuenteActual_ = 0;  // 1-based; 0 before any is set
  std::vector<ui::PrintFont> fuentes_;
  std::vector<ESPECFUENTE> especs_;
  std::vector<ui::PrintPicture> graficos_;  // as the device draws them
  std::string selector_ = "ORDENESIMPRESION";
};

// The BMP a picture file prints from: the file itself for ".BMP" (any
// letter case); another picture kind converted by the image library into a
// scratch BMP; empty when there is no such file, it is empty, or it cannot
// be converted.
std::string CONVIERTEIMG2BMP(const std::string& fichero);
