/*
 * Shows one picture file in a modeless window. The constructor reads it into a library handle,
 * paintEvent sizes the window to the picture and draws it, and a resize by the user switches for
 * good to drawing scaled to the window. Closing and destruction both release the handle through
 * libera.
 */
#include "controls/windows/VImagen.h"

#include <QResizeEvent>

#include "controls/windows/Imagenes.h"
#include "core/Ficheros.h"
#include "core/Mensajes.h"
#include "core/PosVentana.h"

gui::DialogResource vImagen() {
  gui::DialogResource r;
  r.name = "vImagen";
  r.caption = "Imagen";
  r.width = 168;
  r.height = 144;
  return r;
}

VIMAGEN::VIMAGEN(QWidget* parent, ui::Window* owner, const std::string& ruta)
    : gui::DIALOGWINDOW(parent, vImagen(), {}, owner) {
  setWindowTitle("Imagen");
  setObjectName("VIMAGEN");
  setWindowIcon(IJDD());
  // A sizing border: the resource's fixed size is only the first size.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setSizeGripEnabled(false);
  setModal(false);
  POSTINIT(owner, ruta);
}

VIMAGEN::~VIMAGEN() { libera(); }

void VIMAGEN::POSTINIT(ui::Window* owner, const std::string& ruta) {
  HLIBIMAGEN().IMGPREPARA(1);
  const auto leida = ZDIBLEEPTR(ruta);
  if (!leida || HLIBIMAGEN().IMGESTADO() > 0 || leida->imagen == 0) {
    // A picture decoded after a failed read is still the library's to free.
    if (leida && leida->imagen != 0) HLIBIMAGEN().IMGLIBERA(leida->imagen);
    MUESTRAERROR(owner, "Error leyendo imagen");
  } else {
    pDib_ = leida->bloque;
    pBitmap_ = leida->imagen;
  }
  setWindowTitle(QString::fromStdString(CNOMFICHERO(ruta, false)));
  midePicos();
}

void VIMAGEN::midePicos() {
  // A frame 216 wide around a client area of 200 gives 16. Before the first show Qt reports no
  // frame and both shares are 0, which is why EXPOSE measures again.
  cx_ = frameGeometry().width() - width();
  cy_ = frameGeometry().height() - height();
}

void VIMAGEN::paintEvent(QPaintEvent* ev) {
  gui::DIALOGWINDOW::paintEvent(ev);
  if (pBitmap_ == 0) return;
  const auto medidas = medidasImagen(pBitmap_);
  if (!medidas) return;
  const auto [w, h] = *medidas;
  const VistaImagen v = vistaImagen(w, h, cx_, cy_, lStretch_, frameGeometry().width());
  // The view's size includes the frame, while resize() takes the client area.
  const QSize cliente(v.ancho - cx_, v.alto - cy_);
  if (cliente != size() && cliente.isValid()) {
    // Our own sizing is not the user's resize.
    ajustando_ = true;
    resize(cliente);
    ajustando_ = false;
  }
  if (v.escalada)
    HLIBIMAGEN().IMGPINTAESCALA(pBitmap_, this, w, h, v.factor);
  else
    HLIBIMAGEN().IMGPINTA(pBitmap_, this);
}

void VIMAGEN::resizeEvent(QResizeEvent* ev) {
  gui::DIALOGWINDOW::resizeEvent(ev);
  // Sizing before the window is visible does not count as the user's; lStretch_ has no way back to
  // false.
  if (ajustando_ || !isVisible()) return;
  lStretch_ = true;
  update();
}

void VIMAGEN::libera() {
  if (pBitmap_ != 0) HLIBIMAGEN().IMGLIBERA(pBitmap_);
  // Zeroing the handle lets the destructor call this again after CLOSE without freeing twice.
  pBitmap_ = 0;
  pDib_.reset();
}

void VIMAGEN::CLOSE() {
  aPos_ = MIRAPOSWINDOW(*this);
  libera();
  siCerrada_ = true;
}
