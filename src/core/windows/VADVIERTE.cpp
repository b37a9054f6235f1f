/*
 * Builds the red warning dialog from a resource table, colours it and centres it on the primary
 * screen. The two buttons call SEGUIR and CANCELAR, and both end the modal loop that
 * CorePresenter::warningDialog runs. That caller fills ODCTEXTO beforehand and reads CANCELADO and
 * the check box afterwards, so the controls must outlive exec.
 */
#include "core/windows/VADVIERTE.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "platform/gui/Colours.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/QtWindow.h"

using gui::ControlKind;
using gui::StandardColour;

// The control names here are the keys for the button actions and for built.get in the constructor;
// renaming one means changing it in both places.
const gui::DialogResource& VADVIERTE::resource() {
  static const gui::DialogResource r{
      "vAdvierte", "Advertencia", "MS Shell Dlg", 8, 242, 109,
      {
          {100, ControlKind::PushButton, "CANCELAR", "&Si, cancelar", 87, 73, 67, 12, gui::DefaultButton},
          {101, ControlKind::CheckBox, "NOMOSTRAR", "No volver a mostrar esta advertencia", 14, 92, 194, 12,
           gui::AutoCheckBox},
          {102, ControlKind::Edit, "TEXTO", "", 9, 12, 223, 52,
           gui::MultiLine | gui::ReadOnly | gui::VerticalScroll | gui::WantReturn},
          {103, ControlKind::PushButton, "SEGUIR", "&Continuar", 179, 73, 53, 12, gui::NoSetting},
      }};
  return r;
}

VADVIERTE::VADVIERTE(ui::Window* owner)
    : QDialog(gui::widgetOf(owner), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                        Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  const gui::BuiltDialog built =
      gui::buildDialog(this, resource(), {{"CANCELAR", [this] { CANCELAR(); }}, {"SEGUIR", [this] { SEGUIR(); }}});
  OCCCANCELAR = built.get<QPushButton>("CANCELAR");
  ODCNOMOSTRAR = built.get<QCheckBox>("NOMOSTRAR");
  ODCTEXTO = built.get<QPlainTextEdit>("TEXTO");
  OCCSEGUIR = built.get<QPushButton>("SEGUIR");

  const QFont bold = gui::makeFont("MS Sans Serif", 8, true);
  ODCTEXTO->setFont(bold);
  ODCNOMOSTRAR->setFont(bold);
  OCCCANCELAR->setFont(bold);

  QPalette dialog = palette();
  dialog.setColor(QPalette::Window, gui::standardColour(StandardColour::Red));
  setPalette(dialog);
  setAutoFillBackground(true);

  // Starts from the check box's own palette, so only the background and the text colour change.
  QPalette check = ODCNOMOSTRAR->palette();
  check.setColor(QPalette::Window, gui::standardColour(StandardColour::Red));
  check.setColor(QPalette::WindowText, gui::standardColour(StandardColour::White));
  ODCNOMOSTRAR->setPalette(check);

  QPalette edit = ODCTEXTO->palette();
  edit.setColor(QPalette::Base, gui::standardColour(StandardColour::White));
  edit.setColor(QPalette::Text, gui::standardColour(StandardColour::Blue));
  ODCTEXTO->setPalette(edit);

  // The push buttons keep the standard look on the coloured dialog.
  for (QPushButton* b : {OCCCANCELAR, OCCSEGUIR}) b->setPalette(QGuiApplication::palette());

  // Without a screen the dialog stays where Qt puts it.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = rect();
    frame.moveCenter(screen->availableGeometry().center());
    gui::moveOnScreen(this, frame.topLeft());
  }
  // The keyboard starts on the cancelling button, so the space bar as well as Return cancels
  // rather than continues.
  OCCCANCELAR->setFocus();
}

void VADVIERTE::SEGUIR() {
  // Set before accept, so the answer is in place when exec returns.
  CANCELADO = false;
  accept();
}

// Nothing to set: CANCELADO still has its initial true.
void VADVIERTE::CANCELAR() { reject(); }
