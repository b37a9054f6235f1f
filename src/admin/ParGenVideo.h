#pragma once
// FORMPARGENVIDEO: the Pantalla page of the general parameters as plain
// values. It edits a working copy of the list appearance (GDLVCONFDEFECTO)
// and the two background colours; the shared object and GPARGEN change only
// in GRABAR, when the dialog is accepted. The controls' values (search box
// above, layout stored on closing, header as a button, row height text,
// configuration button) are members that MUESTRA sets from the copy and
// GRABAR reads back; the window paints the samples from color().

#include <cstdint>
#include <string>

#include "core/DlvConfDefecto.h"
#include "core/ParGen.h"
#include "platform/ui/Presenter.h"

class FORMPARGENVIDEO {
 public:
  // The colours the page's buttons choose, in the order of its buttons.
  enum class Color {
    TEXTO,
    FONDO,
    TEXTOELEGIDO,
    FONDOELEGIDO,
    TEXTOCABECERA,
    FONDOCABECERA,
    RECUADRO,
    TEXTONUMEROSNEGATIVOS,
    FONDOGENERAL,
    FONDOPUNTEADOS,
  };

  // The copy of the appearance, the general background (each component
  // above 255 taken as 255), the dotted background, "Como un botón" when
  // the header colours are equal, then MUESTRA.
  void LEER(const RPARGEN& p, const DLVCONFDEFECTO& d);
  // The controls from the working copy; a header drawn as a button takes
  // the button look.
  void MUESTRA();
  std::uint32_t color(Color c) const;
  // A colour the user chose (or the one kept when the chooser was cancelled).
  void CAMBIA(Color c, std::uint32_t valor);
  // The colour chooser over owner, starting on the colour (CAMBIACOLOR).
  void ELIGECOLOR(Color c, ui::Window* owner);
  // The font dialog's answer: face, points, bold and italic.
  void PONFUENTE(const ui::FontChoice& f);
  // The click on "Como un botón", with the box's state after it.
  void BUTTONCLICKCABECERA(bool marcado);
  void PONERBOTON();
  // "Valores por defecto": the factory appearance and the general
  // background (36, 70, 83); the dotted background is kept.
  void PORDEFECTO();
  // "face, points, " then "n" when bold and "c" when italic.
  std::string DESCRIPCIONFUENTE() const;
  // Into the shared appearance member by member and into GPARGEN.
  void GRABAR(RPARGEN& p, DLVCONFDEFECTO& d) const;
  const DLVCONFDEFECTO& COPIA() const { return copia_; }

  // The controls.
  bool ARRIBA = false;            // "Arriba" pressed, else "Abajo"
  bool GRABARAUTOMATICO = false;  // box 114
  bool CABECERABOTON = false;     // box 128
  std::string ALTURA;             // edit 113
  bool SIICOCONF = false;         // box 135

 private:
  DLVCONFDEFECTO copia_;
  std::uint32_t fondoGeneral_ = 0;
  std::uint32_t fondoPunteados_ = 0;
};
