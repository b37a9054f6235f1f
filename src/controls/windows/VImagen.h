#pragma once
// VIMAGEN: a modeless window that shows one picture file at the picture's
// size and, once the user resizes it, scaled to the window's width. The
// file is read by ZDIBLEEPTR; decoding and drawing are the image library's
// (controls/BibliotecaImagen.h). Without a library every file gives "Error
// leyendo imagen" and an empty window captioned with the file's name.
// Closing frees the picture. GUI thread only; the caller owns the window.

#include "controls/BibliotecaImagen.h"
#include "platform/gui/DataDialog.h"
#include "platform/runtime/Value.h"

gui::DialogResource vImagen();

class VIMAGEN : public gui::DIALOGWINDOW {
  Q_OBJECT
 public:
  VIMAGEN(QWidget* parent, ui::Window* owner, const std::string& ruta);
  ~VIMAGEN() override;

  bool LBITMAP() const { return pBitmap_ != 0; }
  HandleImagen PBITMAP() const { return pBitmap_; }
  const BloqueImagen& PDIB() const { return pDib_; }
  int CX() const { return cx_; }
  int CY() const { return cy_; }
  const Array& APOS() const { return aPos_; }
  bool SICERRADA() const { return siCerrada_; }
  bool LSTRETCH() const { return lStretch_; }
  void FILECLOSE() { ENDDIALOG(); }

 protected:
  void EXPOSE() override { midePicos(); }
  void CLOSE() override;
  void paintEvent(QPaintEvent* ev) override;
  void resizeEvent(QResizeEvent* ev) override;

 private:
  void POSTINIT(ui::Window* owner, const std::string& ruta);
  // The frame's share of the window's size.
  void midePicos();
  void libera();
  HandleImagen pBitmap_ = 0;
  BloqueImagen pDib_;
  int cx_ = 0, cy_ = 0;
  Array aPos_;
  bool siCerrada_ = false;
  bool lStretch_ = false;
  bool ajustando_ = false;
};
