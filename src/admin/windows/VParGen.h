#pragma once
// VPARGEN: "Parámetros generales", the modal data dialog of the general
// parameters: seven pages on a tab control, filled from GPARGEN when it is
// made, the Moneda page checked on "Aceptar" (a failure brings that tab to
// the front and the focus to the edit at fault), then everything copied,
// stored in "Pargen" and applied. "Cancelar" and Esc touch nothing.
// GUI thread only; the caller owns the dialog.

#include <QTabWidget>

#include "admin/ParGenDialogo.h"
#include "admin/windows/VParGenOtras.h"
#include "admin/windows/VParGenPaginas.h"
#include "admin/windows/VParGenVideo.h"
#include "controls/windows/Jddw.h"

gui::DialogResource vParGen();

class VPARGEN : public JDDW {
  Q_OBJECT
 public:
  // INIT and POSTINIT: GPARGEN must have been read.
  explicit VPARGEN(QWidget* parent, ui::Window* owner = nullptr);

  QTabWidget* TC() const { return tc_; }
  FORMPARGEN& formulario() { return f_; }
  VPARGENBASE* paginaBase() const { return base_; }
  VPARGENFACTURAS* paginaFacturas() const { return facturas_; }
  VPARGENMONEDA* paginaMoneda() const { return moneda_; }
  VPARGENADVIERTE* paginaAdvierte() const { return advierte_; }
  VPARGENVIDEO* paginaVideo() const { return video_; }
  VPARGENCS* paginaCS() const { return cs_; }
  VPARGENOTRAS* paginaOtras() const { return otras_; }

  void POSTINIT();
  std::optional<bool> CONTROLERRORES() override;
  void GRABADATOS_() override;
  bool ACEPTADO() const { return aceptado_; }

 protected:
  bool teclasClasicas() const override { return false; }

 private:
  void tomaPaginas();
  FORMPARGEN f_;
  QTabWidget* tc_;
  VPARGENBASE* base_;
  VPARGENFACTURAS* facturas_;
  VPARGENMONEDA* moneda_;
  VPARGENADVIERTE* advierte_;
  VPARGENVIDEO* video_;
  VPARGENCS* cs_;
  VPARGENOTRAS* otras_;
  bool aceptado_ = false;
};

// Shows the dialog modally over owner; true when it was accepted.
bool PARAMETROSGENERALES(ui::Window* owner);
