/*
 * Builds the template dialog and ties its edit box to a ConversionCtas object. SETUP must run
 * before the dialog is shown: it stores the rules and fills the controls from them. ACEPTAR then
 * passes the typed text to those rules and closes the dialog only if they raise no objection.
 */
#include "transfer/windows/VConversionCtas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <algorithm>

#include "core/Mensajes.h"
#include "platform/gui/Fonts.h"
#include "platform/runtime/Text.h"

gui::DialogResource vConversionCtas() {
  using gui::ControlKind;
  gui::DialogResource r;
  r.name = "vConversionCtas";
  r.caption = "Conversión de cuentas";
  r.face = "MS Sans Serif";
  r.points = 8;
  r.width = 330;
  r.height = 113;
  // The control names are keys: the constructor finds the widgets and binds the button actions by
  // them, so a name changed here must change there too.
  r.controls = {
      {100, ControlKind::PushButton, "CANCELAR", "Cancelar", 189, 89, 53, 12},
      {101, ControlKind::FixedText, "DESTINO", "Destino :", 2, 50, 93, 10, gui::AlignRight},
      {102, ControlKind::Edit, "CONVERSION", "", 102, 48, 57, 11, gui::ClientEdge},
      {103, ControlKind::FixedText, "ORIGEN", "Origen", 29, 25, 134, 11},
      {104, ControlKind::FixedText, "FIXEDTEXT5",
       "Las letras indican la posición de cada dígito en la contabilidad de donde se toman los datos", 186, 8, 136,
       35},
      {105, ControlKind::PushButton, "ACEPTAR", "Aceptar", 110, 90, 53, 12, gui::DefaultButton},
      {106, ControlKind::FixedText, "FIXEDTEXT7",
       "Formato de conversión, puede contener dígitos ( 0 al 9 ) fijos para rellenar y las letras que son las "
       "posiciones en el origen",
       188, 43, 134, 27},
  };
  return r;
}

namespace {

// Letters in capitals as they arrive, typed or pasted.
class Mayusculas final : public QValidator {
 public:
  using QValidator::QValidator;
  // Rewrites the text in place, so "ab0" becomes "AB0", and refuses nothing; whether the template
  // is valid is left to the rules when the user accepts.
  State validate(QString& texto, int&) const override {
    texto = texto.toUpper();
    return Acceptable;
  }
};

}  // namespace

VCONVERSIONCTAS::VCONVERSIONCTAS(ui::Window* owner)
    : gui::DATADIALOG(gui::widgetOf(owner), vConversionCtas(),
                      {{"ACEPTAR", [this] { ACEPTAR(); }}, {"CANCELAR", [this] { CANCELAR(); }}}, owner) {
  setObjectName(QStringLiteral("VCONVERSIONCTAS"));
  conversion_ = controls().get<QLineEdit>("CONVERSION");
  origen_ = controls().get<QLabel>("ORIGEN");
  destino_ = controls().get<QLabel>("DESTINO");
  aceptar_ = controls().get<QPushButton>("ACEPTAR");
  cancelar_ = controls().get<QPushButton>("CANCELAR");
  // The edit is the validator's parent and deletes it.
  conversion_->setValidator(new Mayusculas(conversion_));
  const QFont negrita = gui::makeFont("MS Sans Serif", 8, true);
  origen_->setFont(negrita);
  destino_->setFont(negrita);
  // The two long texts break into the lines their boxes give them.
  for (const char* n : {"FIXEDTEXT5", "FIXEDTEXT7"})
    if (auto* l = controls().get<QLabel>(n)) {
      l->setWordWrap(true);
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
}

void VCONVERSIONCTAS::SETUP(bool importar) {
  // emplace destroys the rules of an earlier call, which reglas_ may still point to; the SETUP
  // that follows points it at the new ones.
  propias_.emplace(importar);
  SETUP(*propias_);
}

void VCONVERSIONCTAS::SETUP(ConversionCtas& reglas) {
  reglas_ = &reglas;
  aceptada_.reset();
  GLONGPLANTILLA = 0;
  origen_->setText(gui::qs(reglas.ORIGEN()));
  destino_->setText(gui::qs(reglas.DESTINO()));
  // The limit is set before the text because setText cuts to the current limit, and one left from
  // an earlier SETUP could shorten the default. It is at least 1, even for a length of 0.
  conversion_->setMaxLength(std::max(reglas.longitud(), 1));
  conversion_->setText(gui::qs(reglas.plantillaDefecto()));
  conversion_->setFocus();
}

void VCONVERSIONCTAS::ACEPTAR() {
  if (!reglas_) return;
  const std::string texto = AllTrim(gui::str(conversion_->text()));
  // A returned message means refusal: the dialog stays open with the text as typed, and aceptada_
  // remains empty.
  if (auto mensaje = reglas_->ACEPTAR(texto)) {
    MUESTRAERROR(this, *mensaje);
    conversion_->setFocus();
    return;
  }
  aceptada_ = Upper(texto);
  ENDDIALOG(1);
}
