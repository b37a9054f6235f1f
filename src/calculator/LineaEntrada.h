#pragma once
// The calculator's entry line as text, caret and selection, without a widget:
// the window copies the widget's caret and selection in before a key and
// shows text and caret after it. Positions count characters, not bytes.
// Invariant: 0 <= caret <= length; the selection [selDesde, selDesde+selLargo)
// lies inside the text.

#include <string>

class LineaEntrada {
 public:
  const std::string& texto() const { return texto_; }
  long cursor() const { return cursor_; }
  long selDesde() const { return selDesde_; }
  long selLargo() const { return selLargo_; }

  // The whole text, caret at its end, no selection (the target's text at the
  // first show, a value the calculator puts in).
  void PONTEXTO(const std::string& texto);
  // From the widget: caret and selection, clamped to the text.
  void ponCursor(long cursor, long selDesde = 0, long selLargo = 0);

  // "." and "," stand for the decimal sign and are ignored when the text
  // holds it already; any other character replaces the selection or goes in
  // at the caret, which then stands after it.
  void INSERTA(char32_t c);
  void BORRA();
  // Caret back where it was remembered (the last place the calculator put it).
  void RESET();
  void HARDRESET();
  // Removes every "-" when there is one, else puts one in front.
  void CAMBIASIGNO();
  // The selection, or with none the character before the caret.
  void BORRACARACTER();

 private:
  void recuerda();

  std::string texto_;
  long cursor_ = 0;
  long selDesde_ = 0;
  long selLargo_ = 0;
  long recordado_ = 0;
};
