/*
 * Builds a small search bar that reports to its owner through PropietarioBusqueda: it announces
 * itself as open while being constructed, passes on the trimmed text at each search and places
 * itself at its first show.
 */
#include "controls/windows/VJBuscar.h"

#include <QPushButton>

#include "platform/gui/Fonts.h"
#include "platform/gui/QtWindow.h"
#include "platform/runtime/Text.h"

gui::DialogResource vjBuscar() {
  using gui::ControlKind;
  gui::DialogResource r;
  r.name = "vjBuscar";
  r.caption = "Búsqueda";
  r.width = 217;
  r.height = 12;
  r.controls = {
      {100, ControlKind::Edit, "TEXTO", "", 42, 0, 156, 11},
      {101, ControlKind::PushButton, "TERMINAR", "X", 201, 0, 15, 11},
      {102, ControlKind::PushButton, "BUSCAR", "Buscar", 2, 0, 36, 11, gui::DefaultButton},
  };
  return r;
}

VJBUSCAR::VJBUSCAR(QWidget* ventana, PropietarioBusqueda* propietario)
    : gui::DIALOGWINDOW(ventana, vjBuscar(),
                        {{"TERMINAR", [this] { TERMINAR(); }}, {"BUSCAR", [this] { BUSCAR(); }}}),
      ventana_(ventana),
      propietario_(propietario),
      texto_(qobject_cast<QLineEdit*>(control("TEXTO"))) {
  // A popup would close at the first click outside it.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  setWindowTitle("Búsqueda");
  setObjectName("VJBUSCAR");
  const QFont negrita = gui::makeFont("MS Sans Serif", 8, true);
  control("TERMINAR")->setFont(negrita);
  control("BUSCAR")->setFont(negrita);
  POSTINIT();
}

void VJBUSCAR::POSTINIT() {
  primeraVez_ = true;
  // Runs inside the constructor, so the owner is called before it holds a pointer to the bar.
  propietario_->SIBUSCARABIERTA(true);
}

void VJBUSCAR::BUSCAR() { propietario_->BUSCAR(AllTrim(texto_->text().toStdString())); }

QPoint VJBUSCAR::lugar() const {
  if (!ventana_) return pos();
  // Five pixels in from the corner: an owner 800 wide and a bar 300 wide give x = 495.
  return ventana_->mapToGlobal(QPoint(ventana_->width() - width() - 5, 5));
}

void VJBUSCAR::EXPOSE() {
  // Later shows leave the bar where it is.
  if (!primeraVez_) return;
  primeraVez_ = false;
  gui::moveOnScreen(this, lugar());
}
