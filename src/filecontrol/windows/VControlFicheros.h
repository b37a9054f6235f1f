#pragma once
// VCONTROLFICHEROS: the file control's options dialog, a JDDW over the
// resource "vControlFicheros" with its 20 boxes, three group boxes, two
// texts and the buttons "Marcar", "Desmarcar" and "Guardar como control por
// defecto". What the operations do is FORMACONTROLFICHEROS
// (filecontrol/FormaControlFicheros.h); this widget shows its boxes and
// wires them. GUI thread only; the caller owns the dialog.

#include <QCheckBox>
#include <map>
#include <optional>

#include "controls/windows/Jddw.h"
#include "filecontrol/FormaControlFicheros.h"

class VCONTROLFICHEROS : public JDDW {
  Q_OBJECT
 public:
  explicit VCONTROLFICHEROS(QWidget* parent = nullptr, ui::Window* owner = nullptr);

  void POSTINIT();
  void MARCAR(bool valor = true);
  void DESMARCAR() { MARCAR(false); }
  void GUARDAR();
  void GRABADATOS_() override;

  QCheckBox* caja(int id) const;
  const FORMACONTROLFICHEROS& forma() const { return forma_; }

 private:
  void marcar() { MARCAR(true); }  // the button "Marcar"
  void muestra();  // the boxes and captions from the form

  FORMACONTROLFICHEROS forma_;
  std::map<int, QCheckBox*> cajas_;
};

// PROCESA's question for the options: the dialog with screen number 100,
// shown modally; the chosen flags, or nothing when it was cancelled.
std::optional<OpcionesControl> pideOpcionesControl(ui::Window* owner);
// Installs pideOpcionesControl as the hook of CONTROLFICHEROS (at start).
void instalaControlFicheros();
