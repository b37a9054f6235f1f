#pragma once
// The settings a print job reads from the print control dialog: titles,
// date, page numbering and page list (copied from the "Datos" page by
// ACTVARIABLES, DatosImpresion.h), the five positions and four fonts (loaded
// from "impre.dat" and edited on the "Ajustes" page, ImpreDat.h). The dialog
// owns one for each job; the page printers read its fields directly.
// Qt-free: the printing device and the fonts made for it live with the
// device, beside these fields.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/runtime/Date.h"

// One print position: where a title, the date, the page number or the
// records go. The row counts lines from the top ("P") or from the bottom
// ("F"); the margin is measured from the side the horizontal code names.
struct POSICIONIMPRESION {
  char horizontal = 'C';  // 'I' left, 'C' centred, 'D' right
  char vertical = 'P';    // 'P' from the top, 'F' from the bottom
  int fila = 0;
  int margen = 0;
  bool operator==(const POSICIONIMPRESION&) const = default;
};

// One print font: a stock print font by number (0 "Courier 8 pts" to 15
// "Sistema 8 pts") or a face name with its size in points, each with three
// styles.
struct FUENTEIMPRESION {
  bool nombrada = false;  // false: the stock form
  int stock = 0;          // stock form
  std::string cara;       // named form: face name, as stored
  int puntos = 0;         // named form
  bool negrita = false, cursiva = false, subrayado = false;

  static FUENTEIMPRESION deStock(int stock, bool negrita = false, bool cursiva = false, bool subrayado = false);
  static FUENTEIMPRESION deCara(std::string cara, int puntos, bool negrita = false, bool cursiva = false,
                                bool subrayado = false);
  bool operator==(const FUENTEIMPRESION&) const = default;
};

inline constexpr std::size_t kNumPosiciones = 5;
inline constexpr std::size_t kNumFuentes = 4;
inline constexpr int kStockMaximo = 15;
using PosicionesImpresion = std::array<POSICIONIMPRESION, kNumPosiciones>;
using FuentesImpresion = std::array<FUENTEIMPRESION, kNumFuentes>;

// Built-in defaults, in APOSICIONES and AFONTSACT order: general title, job
// title, date, page number, records; general title, job title, text,
// highlighted text.
const PosicionesImpresion& APOSICIONESDEFECTO();
const FuentesImpresion& AFONTSDEFECTO();
// The captions of the rows of the two lists, in the same orders.
const std::array<std::string, kNumPosiciones>& AROTULOSPOSICION();
const std::array<std::string, kNumFuentes>& AROTULOSFUENTE();

class AjustesImpresion {
 public:
  std::string CTITULOGENERAL;  // trimmed
  std::string CTITULOTRABAJO;  // trimmed; also the job's name and progress line
  // ODRIVER, the printing device, is the dialog's (DialogoImpresion::
  // dispositivo(): the chosen printer, or SALIDAPDF without one).
  bool SIFECHA = true;
  Date FECHA;
  bool SIPAGINA = true;
  int PAGINAINICIO = 1;  // number of the first printed page
  bool SITOTALPAGINAS = true;
  bool SICOMPROBARPAGINAS = false;  // AQUEPAGINAS holds pages
  std::vector<int> AQUEPAGINAS;     // empty: every page
  FuentesImpresion AFONTSACT = AFONTSDEFECTO();
  PosicionesImpresion APOSICIONES = APOSICIONESDEFECTO();
  // FUENTE(ajustes, dpi, n), the device font of AFONTSACT n sized for the
  // printer, is in ImpresoraPaginas.h.

  // 1-based, as the printers name them: 1 general title ... 5 records.
  // REQUIRES: n in 1..5 (1..4 for fonts).
  const POSICIONIMPRESION& posicion(std::size_t n) const { return APOSICIONES.at(n - 1); }
  const FUENTEIMPRESION& fuente(std::size_t n) const { return AFONTSACT.at(n - 1); }
};

// The texts of one row of the positions list: caption, vertical ("----------"
// for the records, whose vertical is always from the top), row,
// horizontal, margin. REQUIRES: n in 1..5.
std::array<std::string, 5> filaListaPosicion(std::size_t n, const POSICIONIMPRESION& p);
// The texts of one row of the fonts list: caption, font (nombresStock[stock],
// the stock names from 0, or face + " " + points + " pts"),
// bold, italic, underline as "SI"/"NO". A stock number without a name shows
// an empty font. REQUIRES: n in 1..4.
std::array<std::string, 5> filaListaFuente(std::size_t n, const FUENTEIMPRESION& f,
                                           const std::vector<std::string>& nombresStock);
