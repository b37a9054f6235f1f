#pragma once
// VCIPOSICION: the editor of one print position, modal. "Aceptar" leaves
// {horizontal, vertical, row, margin} in GRESPUESTA, every other way out
// leaves it NIL. "Fila" and "Margen" take digits only, three at most.
// GUI thread only; the caller owns the dialog.

#include <QComboBox>
#include <QLineEdit>
#include <cstdint>

#include "controls/windows/JToolbar.h"
#include "core/windows/LanzaMenu.h"
#include "platform/gui/DataDialog.h"
#include "printing/AjustesImpresion.h"

gui::DialogResource vCIPosicion();

namespace comandos_posicion {
inline constexpr int kAceptar = 1010;
inline constexpr int kCancelar = 1011;
}  // namespace comandos_posicion

class VCIPOSICION : public gui::DATADIALOG, public PropietarioMenu {
  Q_OBJECT
 public:
  explicit VCIPOSICION(ui::Window* owner);

  // sinVertical: the records' position, always from the top of the page.
  void SETUP(const POSICIONIMPRESION& posicion, bool sinVertical);
  void MENUCOMMAND(int comando) override;
  void MENUCOMMAND(std::uint16_t comando) override { MENUCOMMAND(static_cast<int>(comando)); }

  QComboBox* VERTICAL() const { return vertical_; }
  QComboBox* HORIZONTAL() const { return horizontal_; }
  QLineEdit* FILA() const { return fila_; }
  QLineEdit* MARGEN() const { return margen_; }
  JTOOLBAR* jtoolbar() const { return toolbar_; }

 private:
  QComboBox* vertical_;
  QComboBox* horizontal_;
  QLineEdit* fila_;
  QLineEdit* margen_;
  JTOOLBAR* toolbar_ = nullptr;
};
