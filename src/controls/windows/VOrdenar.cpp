/*
 * Lets the user reorder the rows of a list with four buttons. The order is kept twice, as
 * positions in orden_ and as items in the list view, so each change must reach both: NUEVOREGISTRO
 * adds to the two, and mueve asks orden_ for the destination before moving the item. The new order
 * goes to GRESULTADO only if it changed.
 */
#include "controls/windows/VOrdenar.h"

#include "controls/windows/Imagenes.h"
#include <QPainter>
#include <QToolBar>

#include "core/Comandos.h"
#include "core/Globals.h"
#include "platform/gui/Colours.h"

gui::DialogResource vOrdenar() {
  using gui::ControlKind;
  gui::DialogResource r;
  r.name = "vOrdenar";
  r.width = 373;
  r.height = 287;
  r.controls = {
      {100, ControlKind::Custom, "LV", "", 6, 7, 335, 276},
      {101, ControlKind::PushButton, "PRIMERO", "Primero", 344, 20, 22, 18},
      {102, ControlKind::PushButton, "ANTERIOR", "Anterior", 344, 45, 22, 19},
      {103, ControlKind::PushButton, "SIGUIENTE", "Siguiente", 344, 70, 22, 19},
      {104, ControlKind::PushButton, "ULTIMO", "Ultimo", 344, 95, 22, 18},
  };
  return r;
}

namespace {

void ponImagen(QWidget* w, const QPixmap& imagen) {
  auto* b = qobject_cast<QPushButton*>(w);
  if (!b) return;
  // The picture replaces the text, which stays as the tip.
  b->setToolTip(b->text());
  b->setText({});
  b->setIcon(QIcon(imagen));
  b->setIconSize(imagen.size());
}

}  // namespace

VORDENAR::VORDENAR(QWidget* parent, ui::Window* owner) : JDDW(parent, vOrdenar(), owner) {
  setObjectName("VORDENAR");
  setWindowTitle({});
  lv_ = replaceControl(100, new JLISTVIEW(this));
  const std::pair<const char*, void (VORDENAR::*)()> botones[] = {
      {"PRIMERO", &VORDENAR::PRIMERO},
      {"ANTERIOR", &VORDENAR::ANTERIOR},
      {"SIGUIENTE", &VORDENAR::SIGUIENTE},
      {"ULTIMO", &VORDENAR::ULTIMO},
  };
  // The init-capture copies op, because C++17 lambdas cannot capture a structured binding by name.
  for (auto [nombre, op] : botones)
    if (auto* b = qobject_cast<QPushButton*>(control(nombre)))
      connect(b, &QPushButton::clicked, this, [this, op = op] { (this->*op)(); });
  ponImagen(control("PRIMERO"), BMPARRIBAINICIO());
  ponImagen(control("ANTERIOR"), BMPARRIBA());
  ponImagen(control("SIGUIENTE"), BMPABAJO());
  ponImagen(control("ULTIMO"), BMPABAJOFINAL());
  POSTINIT();
}

void VORDENAR::paintEvent(QPaintEvent* ev) {
  JDDW::paintEvent(ev);
  // The background under the controls only: the toolbar keeps the desktop's
  // colours, so that its captions stay readable.
  QRect fondo = rect();
  if (toolbar()) fondo.setTop(toolbar()->geometry().bottom() + 1);
  QPainter(this).fillRect(fondo, gui::standardColour(1));
}

void VORDENAR::POSTINIT() {
  // Clears any earlier result, since GRABADATOS_ writes nothing when the order is unchanged.
  GR_LIMPIA();
  orden_ = ORDENFILAS();
}

void VORDENAR::NUEVOREGISTRO(const Array& valores) {
  orden_.nuevaFila();
  const bool primera = orden_.filas() == 1;
  lv_->NUEVOREGISTRO(valores, Value(primera));
  // The first row becomes current, so the buttons have a row to work on.
  if (primera) lv_->setCurrentItem(lv_->topLevelItem(0));
}

void VORDENAR::mueve(int (ORDENFILAS::*movimiento)(int)) {
  lv_->setFocus();
  // Positions count from 1 here, and 0 means no row is selected.
  const int p = lv_->UNSELECCIONADO();
  if (p == 0) return;
  const int destino = (orden_.*movimiento)(p);
  // 0 means that the row does not move, so the list is left alone too.
  if (destino == 0) return;
  QTreeWidgetItem* fila = lv_->takeTopLevelItem(p - 1);
  // The destination counts with the row already taken out. Moving B from 2 to 3 in A B C D leaves
  // A C D, and inserting at index 2 gives A C B D.
  lv_->insertTopLevelItem(destino - 1, fila);
  // Taking the item out can pass the selection to a neighbour; clearing it leaves the moved row
  // alone selected, ready for another press.
  lv_->clearSelection();
  lv_->setCurrentItem(fila);
  fila->setSelected(true);
}

void VORDENAR::PRIMERO() { mueve(&ORDENFILAS::PRIMERO); }
void VORDENAR::ANTERIOR() { mueve(&ORDENFILAS::ANTERIOR); }
void VORDENAR::SIGUIENTE() { mueve(&ORDENFILAS::SIGUIENTE); }
void VORDENAR::ULTIMO() { mueve(&ORDENFILAS::ULTIMO); }

void VORDENAR::GRABADATOS_() {
  if (orden_.cambiado()) GRESULTADO = orden_.comoArray();
}
