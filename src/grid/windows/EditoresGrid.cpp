#include "grid/windows/EditoresGrid.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaObject>

#include "grid/windows/JGride.h"

namespace {

// The end-of-edit message: queued, so the editor's handler returns first
// and the grid ends the edit from the event loop.
void postaFin(const QPointer<JGRIDE>& grid, bool conservar, int movimiento) {
  if (!grid) return;
  QMetaObject::invokeMethod(
      grid.data(),
      [grid, conservar, movimiento] {
        if (grid) grid->FINEDICION(conservar, movimiento);
      },
      Qt::QueuedConnection);
}

// The move code of an ending key; 0 for a key that does not end the edit.
int movimientoDe(const QKeyEvent* k, bool flechas) {
  switch (k->key()) {
    case Qt::Key_Up: return flechas ? 1 : 0;
    case Qt::Key_Down: return flechas ? 2 : 0;
    case Qt::Key_Backtab: return 4;
    case Qt::Key_Tab: return (k->modifiers() & Qt::ShiftModifier) ? 4 : 3;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return 3;
    default: return 0;
  }
}

// An ending key of either editor: claims it from the shortcuts, and on the
// key press locks the editor and posts the end of the edit. True when the
// key was taken.
bool terminaConTecla(QEvent* ev, bool flechas, bool& bloqueo, const QPointer<JGRIDE>& grid) {
  if (bloqueo || (ev->type() != QEvent::KeyPress && ev->type() != QEvent::ShortcutOverride)) return false;
  auto* k = static_cast<QKeyEvent*>(ev);
  const int m = movimientoDe(k, flechas);
  if (m == 0) return false;
  if (ev->type() == QEvent::ShortcutOverride) {
    ev->accept();
    return true;
  }
  bloqueo = true;
  postaFin(grid, k->key() != Qt::Key_Escape, m);
  return true;
}

}  // namespace

MDPROPSLE::MDPROPSLE(JGRIDE* grid) : KESTRALSLE(grid), grid_(grid) {
  setFrame(false);
  CONBROWSER(true);
}

void MDPROPSLE::teclea(char32_t c) {
  const int n = static_cast<int>(text().size());
  setSelection(0, n);
  modelo().SELECTION(0, n, n);
  EventoEdicion e;
  e.tipo = EventoEdicion::Tipo::Caracter;
  e.car = c;
  if (!despacha(e)) insert(QString::fromUcs4(&c, 1));
}

void MDPROPSLE::aplicaSeleccionDelFoco() { QCoreApplication::sendPostedEvents(this, QEvent::MetaCall); }

void MDPROPSLE::tecleaAlAbrir(char32_t c) {
  // Otherwise the selection made for the focus would fall on the typed
  // character and the next key would replace it.
  aplicaSeleccionDelFoco();
  teclea(c);
  tecleadoSinFoco_ = !hasFocus();
}

void MDPROPSLE::focusInEvent(QFocusEvent* ev) {
  KESTRALSLE::focusInEvent(ev);
  if (!tecleadoSinFoco_) return;
  // The focus came after the typed character: it keeps its place.
  tecleadoSinFoco_ = false;
  aplicaSeleccionDelFoco();
  deselect();
  end(false);
}

bool MDPROPSLE::event(QEvent* ev) {
  return terminaConTecla(ev, true, SIBLOQUEO, grid_) || KESTRALSLE::event(ev);
}

void MDPROPSLE::focusOutEvent(QFocusEvent* ev) {
  // The calculator or the calendar of the edit, or a popup, keep the edit open.
  if (!SIFOCOPERDIDO && !SIBLOQUEO && !modelo().CALCULADORAABIERTA && ev->reason() != Qt::PopupFocusReason) {
    SIFOCOPERDIDO = true;
    postaFin(grid_, false, 0);
  }
  KESTRALSLE::focusOutEvent(ev);
}

MDPROPCB::MDPROPCB(JGRIDE* grid) : QComboBox(grid), grid_(grid) {
  setEditable(false);
  setFrame(false);
}

void MDPROPCB::teclea(char32_t c) {
  const int i = findText(QString::fromUcs4(&c, 1), Qt::MatchStartsWith);
  if (i >= 0) setCurrentIndex(i);
}

bool MDPROPCB::event(QEvent* ev) {
  return terminaConTecla(ev, false, SIBLOQUEO, grid_) || QComboBox::event(ev);
}

void MDPROPCB::focusOutEvent(QFocusEvent* ev) {
  if (!SIFOCOPERDIDO && !SIBLOQUEO && ev->reason() != Qt::PopupFocusReason) {
    SIFOCOPERDIDO = true;
    postaFin(grid_, false, 0);
  }
  QComboBox::focusOutEvent(ev);
}
