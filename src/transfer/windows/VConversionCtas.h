#pragma once
// VCONVERSIONCTAS: the modal dialog that asks for the account-conversion
// template. Its rules (captions, default template, validation, the globals
// an accepted template sets) are ConversionCtas (transfer/Conversion.h);
// the dialog shows them and hands the typed text to ACEPTAR. The edit puts
// letters in capitals and takes at most the required length. Closing it
// any way but an accepted ACEPTAR is cancelling: GLONGPLANTILLA stays 0.
// GUI thread only; the caller owns the dialog, which lives while shown.

#include <optional>
#include <string>

#include "platform/gui/DataDialog.h"
#include "transfer/Conversion.h"

class QLabel;
class QLineEdit;
class QPushButton;

gui::DialogResource vConversionCtas();

class VCONVERSIONCTAS : public gui::DATADIALOG {
  Q_OBJECT
 public:
  explicit VCONVERSIONCTAS(ui::Window* owner);

  // Fills the dialog for one direction from new rules (GLONGPLANTILLA := 0).
  void SETUP(bool importar);
  // The same from rules already set up; they must outlive the dialog.
  void SETUP(ConversionCtas& reglas);
  void ACEPTAR();
  void CANCELAR() { ENDDIALOG(0); }

  // The template accepted by ACEPTAR, trimmed; none when cancelled.
  const std::optional<std::string>& aceptada() const { return aceptada_; }

  QLineEdit* CONVERSION() const { return conversion_; }
  QLabel* ORIGEN() const { return origen_; }
  QLabel* DESTINO() const { return destino_; }
  QPushButton* botonAceptar() const { return aceptar_; }
  QPushButton* botonCancelar() const { return cancelar_; }

 private:
  std::optional<ConversionCtas> propias_;
  ConversionCtas* reglas_ = nullptr;
  std::optional<std::string> aceptada_;
  QLineEdit* conversion_;
  QLabel* origen_;
  QLabel* destino_;
  QPushButton* aceptar_;
  QPushButton* cancelar_;
};
