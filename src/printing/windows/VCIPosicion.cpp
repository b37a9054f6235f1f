/*
 * Lets the user edit one print position: two drop-down lists for the vertical and horizontal
 * choice, two digit fields for row and margin. The constructor puts the widgets in place, SETUP
 * loads a POSICIONIMPRESION into them, and MENUCOMMAND turns them back into an array in
 * GRESPUESTA. SETUP has to run before the dialog is shown, as it builds the toolbar and keys that
 * end it.
 */
#include "printing/windows/VCIPosicion.h"

#include <QRegularExpressionValidator>

#include "core/Globals.h"
#include "platform/gui/Colours.h"
#include "platform/gui/QtWindow.h"
#include "printing/LogicaAjustes.h"

using namespace comandos_posicion;

gui::DialogResource vCIPosicion() {
  using gui::ControlKind;
  gui::DialogResource r;
  r.name = "vCIPosicion";
  r.width = 222;
  r.height = 135;
  r.controls = {
      {100, ControlKind::Custom, "VERTICAL", "", 35, 38, 87, 43},
      {101, ControlKind::Edit, "FILA", "", 166, 38, 26, 13},
      {102, ControlKind::Custom, "HORIZONTAL", "", 34, 94, 87, 53},
      {103, ControlKind::Edit, "MARGEN", "", 166, 94, 26, 12},
      {104, ControlKind::GroupBox, "GROUPBOX1", "Orientación Vertical", 12, 14, 198, 50},
      {105, ControlKind::FixedText, "FIXEDTEXT1", "Fila :", 130, 38, 32, 13, gui::AlignRight},
      {106, ControlKind::FixedText, "FIXEDTEXT2", "Margen :", 130, 94, 32, 12, gui::AlignRight},
      {107, ControlKind::GroupBox, "GROUPBOX2", "Orientación Horizontal", 12, 71, 198, 50},
  };
  return r;
}

namespace {

// A drop-down list's height in the resource is the list's opened height;
// closed it is one line, as high as the edit beside it.
template <std::size_t N>
QComboBox* desplegable(gui::DATADIALOG& d, int id, const std::array<OpcionPosicion, N>& opciones, int alto) {
  auto* c = d.replaceControl(id, new QComboBox(&d));
  // Each row carries its one-character value as item data, so eligeValor and valorDe work by value
  // and not by row or caption.
  for (const auto& o : opciones) c->addItem(QString::fromUtf8(o.texto), QChar::fromLatin1(o.valor));
  c->resize(c->width(), alto);
  return c;
}

QLineEdit* digitos(QWidget* w) {
  auto* e = qobject_cast<QLineEdit*>(w);
  e->setMaxLength(kDigitosPosicion);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
  return e;
}

void eligeValor(QComboBox* c, char valor) {
  // findData gives -1 for a value that is not in the list; the first option is then selected.
  const int i = c->findData(QChar::fromLatin1(valor));
  c->setCurrentIndex(i < 0 ? 0 : i);
}

char valorDe(const QComboBox* c) { return c->currentData().toChar().toLatin1(); }

}  // namespace

VCIPOSICION::VCIPOSICION(ui::Window* owner) : gui::DATADIALOG(gui::widgetOf(owner), vCIPosicion(), {}, owner) {
  setObjectName(QStringLiteral("VCIPOSICION"));
  // The edits come first because the lists take their height from them.
  fila_ = digitos(control("FILA"));
  margen_ = digitos(control("MARGEN"));
  vertical_ = desplegable(*this, 100, kOpcionesVertical, fila_->height());
  horizontal_ = desplegable(*this, 102, kOpcionesHorizontal, margen_->height());
  for (const char* g : {"GROUPBOX1", "GROUPBOX2"}) {
    QWidget* w = control(g);
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, gui::standardColour(1));
    w->setPalette(p);
  }
}

void VCIPOSICION::SETUP(const POSICIONIMPRESION& posicion, bool sinVertical) {
  eligeValor(horizontal_, posicion.horizontal);
  margen_->setText(QString::number(posicion.margen));
  eligeValor(vertical_, posicion.vertical);
  fila_->setText(QString::number(posicion.fila));
  // Emptied here so that an answer from an earlier use cannot be taken for a new one.
  GRESPUESTA = Array();
  setCloseBox(false);
  setAccelerators({{QKeySequence(Qt::ALT | Qt::Key_A), kAceptar}, {QKeySequence(Qt::ALT | Qt::Key_C), kCancelar}});
  if (!toolbar_) {
    toolbar_ = new JTOOLBAR(this, this);
    toolbar_->NUEVOSEPARADOR();
    toolbar_->NUEVO(9, kAceptar, "&Aceptar", "", true);
    toolbar_->NUEVO(10, kCancelar, "&Cancelar", "", false);
    setToolbar(toolbar_);
  }
  // This has to follow the loading above, which may have picked another row. MENUCOMMAND still
  // reads the disabled list, so the first option's value goes into the answer whatever
  // posicion.vertical held.
  if (sinVertical) {
    vertical_->setCurrentIndex(0);
    vertical_->setEnabled(false);
  }
}

void VCIPOSICION::MENUCOMMAND(int comando) {
  if (comando == kAceptar) {
    POSICIONIMPRESION p;
    p.horizontal = valorDe(horizontal_);
    p.vertical = valorDe(vertical_);
    p.fila = numeroEditado(gui::str(fila_->text()));
    p.margen = numeroEditado(gui::str(margen_->text()));
    // The answer is stored before ENDDIALOG, so it is complete when the modal call returns to the
    // caller.
    GRESPUESTA = posicionComoArray(p);
    ENDDIALOG(1);
  } else if (comando == kCancelar) {
    GRESPUESTA = Array();
    ENDDIALOG(0);
  }
}
