#pragma once
// VORDENAR: the reorder dialog. The caller fills the list (CABECERAS, then
// NUEVOREGISTRO per row in the current order), sends SETUP with no tools
// and shows it; GRESULTADO then holds the former row numbers in their new
// order, or {0} when the order did not change or the user cancelled. The
// order array and its moves are controls/OrdenFilas.h; the list moves its
// rows in step. GUI thread only; the caller owns the dialog.

#include <QPushButton>

#include "controls/OrdenFilas.h"
#include "controls/windows/JListView.h"
#include "controls/windows/Jddw.h"

gui::DialogResource vOrdenar();

class VORDENAR : public JDDW {
  Q_OBJECT
 public:
  explicit VORDENAR(QWidget* parent = nullptr, ui::Window* owner = nullptr);

  void POSTINIT();
  void CABECERAS(const Array& columnas) { lv_->CABECERAS(columnas); }
  void NUEVOREGISTRO(const Array& valores);
  void PRIMERO();
  void ANTERIOR();
  void SIGUIENTE();
  void ULTIMO();
  void GRABADATOS_() override;

  JLISTVIEW* LV() const { return lv_; }
  const ORDENFILAS& orden() const { return orden_; }

 protected:
  void paintEvent(QPaintEvent* ev) override;

 private:
  // The selected row moved by one of the order's moves.
  void mueve(int (ORDENFILAS::*movimiento)(int));
  JLISTVIEW* lv_;
  ORDENFILAS orden_;
};
