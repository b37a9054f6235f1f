#pragma once
// VCIAJUSTES: the "Ajustes" page of the print control dialog: the five
// print positions and the four print fonts of the job, edited in the
// dialog's settings at once (the next print uses them), and saved as the
// starting point of later jobs by "Guardar como configuración por defecto".
// The settings and the window (not owned) must outlive the page.
// GUI thread only.

#include <QPushButton>
#include <QWidget>
#include <cstddef>
#include <optional>

#include "controls/windows/JListView.h"
#include "platform/gui/DialogResource.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Window.h"
#include "printing/AjustesImpresion.h"

gui::DialogResource vCIAjustes();

// The print font a user chooses in place of `actual`, on which the font
// dialog opens; none when cancelled or when the font has no face or size.
std::optional<ui::FontChoice> eligeFuenteImpresion(ui::Window* owner, const FUENTEIMPRESION& actual);

class VCIAJUSTES : public QWidget {
  Q_OBJECT
 public:
  // ventana: the dialog, over which boxes and the position editor open.
  VCIAJUSTES(QWidget* parent, AjustesImpresion& ajustes, ui::Window* ventana);

  const gui::BuiltDialog& controles() const { return built_; }
  JLISTVIEW* LVPOSICION() const { return lvPosicion_; }
  JLISTVIEW* LVTIPOLETRA() const { return lvTipoLetra_; }

  // The saved positions and fonts into the settings, and the lists filled.
  void SETUP();
  // Refills the lists asked for, row `seleccionada` selected (0: none).
  void ESCRIBELV(std::size_t seleccionada, bool posiciones, bool fuentes);
  void POSICION();
  void TIPOLETRA();
  void POSICIONDEFECTO();
  void TIPOLETRADEFECTO();
  void GUARDAR();

 private:
  void dobleClic(JLISTVIEW* lista);
  AjustesImpresion& ajustes_;
  ui::Window* ventana_;
  gui::BuiltDialog built_;
  JLISTVIEW* lvPosicion_;
  JLISTVIEW* lvTipoLetra_;
};
