#pragma once
// VPARGENVIDEO: the Pantalla page of the general parameters. Its samples
// are repainted from the form's working copy at every change; each sample
// has a palette of its own, so no brush outlives its colour. Colours come
// from the colour chooser (CAMBIACOLOR), the font from the font dialog.
// GUI thread only; the form belongs to the dialog.

#include <QLabel>
#include <QRadioButton>

#include "admin/ParGenVideo.h"
#include "admin/windows/PaginaParGen.h"
#include "controls/windows/KestralSle.h"

gui::DialogResource vParGenVideo();

class VPARGENVIDEO : public PAGINAPARGEN, public PropietarioEdicion {
  Q_OBJECT
 public:
  // owner: the window the colour and font dialogs open over.
  VPARGENVIDEO(QWidget* parent, FORMPARGENVIDEO& formulario, ui::Window* owner);
  // The controls from the form, then every sample.
  void MUESTRA();
  void TOMA();
  void PORDEFECTO();
  void CTIPOLETRA();
  void MUESTRATIPOLETRA();
  QLabel* muestra(const char* nombre) const { return qobject_cast<QLabel*>(control(nombre)); }

 private:
  void elige(FORMPARGENVIDEO::Color c);
  void pintaMuestras();
  FORMPARGENVIDEO& f_;
  ui::Window* owner_;
  KESTRALSLE* altura_;
};
