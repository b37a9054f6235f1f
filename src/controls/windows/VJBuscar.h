#pragma once
// VJBUSCAR: a modeless search bar over its owner's top-right corner: a
// "Buscar" button, one line of text and an "X". Each search hands the
// trimmed text to the owner's BUSCAR; the owner's SIBUSCARABIERTA says
// whether the bar is open (TRUE from creation, FALSE once it closes by Esc,
// "X" or any other way). A frameless tool window, so it stays while the
// owner keeps working. GUI thread only; the owner outlives the bar.

#include <QLineEdit>

#include "platform/gui/DataDialog.h"

// What the bar asks of its owner.
class PropietarioBusqueda {
 public:
  virtual ~PropietarioBusqueda() = default;
  virtual void SIBUSCARABIERTA(bool abierta) = 0;
  virtual void BUSCAR(const std::string& texto) = 0;
};

gui::DialogResource vjBuscar();

class VJBUSCAR : public gui::DIALOGWINDOW {
  Q_OBJECT
 public:
  // ventana: the owner's widget, over whose corner the bar sits.
  VJBUSCAR(QWidget* ventana, PropietarioBusqueda* propietario);

  void TERMINAR() { ENDWINDOW(); }
  void BUSCAR();
  QLineEdit* TEXTO() const { return texto_; }
  // Where the first show puts the bar: top-left, in screen coordinates.
  QPoint lugar() const;

 protected:
  void EXPOSE() override;
  void CLOSE() override { propietario_->SIBUSCARABIERTA(false); }

 private:
  void POSTINIT();
  QWidget* ventana_;
  PropietarioBusqueda* propietario_;
  QLineEdit* texto_;
  bool primeraVez_ = true;
};
