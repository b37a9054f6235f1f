/*
 * Builds the page from a table of controls and moves their contents to and from ControlesDatos.
 * The constructor looks the controls up once, and the methods work through the stored pointers.
 * The orientation takes its own path: IMPRESORA hands the radio buttons' state to the printer
 * object, lets the user choose there, and PONORIENTACION copies the result back. BUTTONCLICK keeps
 * the date and page edits in step with their check boxes.
 */
#include "printing/windows/VCIGeneral.h"

#include <QPushButton>
#include <QRegularExpressionValidator>
#include <memory>

#include "controls/windows/Imagenes.h"
#include "core/FieldSpec.h"
#include "platform/gui/Colours.h"
#include "platform/gui/QtWindow.h"
#include "printing/LogicaControlImpresion.h"

// The constructor finds these controls by name, except FECHA, which it replaces by its number 104.
// A name or that number changed here must be changed there too.
gui::DialogResource vCIGeneral() {
  using gui::ControlKind;
  gui::DialogResource r;
  r.name = "vCIGeneral";
  r.width = 360;
  r.height = 173;
  r.controls = {
      {100, ControlKind::Edit, "TITULOGENERAL", "", 88, 19, 236, 13},
      {101, ControlKind::Edit, "TITULOTRABAJO", "", 88, 35, 236, 13},
      {102, ControlKind::PushButton, "IMPRESORA", "Impresora", 88, 76, 16, 15},
      {103, ControlKind::CheckBox, "CBFECHA", "Con fecha", 100, 113, 54, 11},
      {104, ControlKind::Edit, "FECHA", "", 167, 112, 53, 12},
      {105, ControlKind::CheckBox, "CBPAGINA", "Con número de página", 60, 134, 94, 11},
      {106, ControlKind::FixedText, "FIXEDTEXT1", "Título  Trabajo :", 9, 36, 72, 13, gui::AlignRight},
      {107, ControlKind::FixedText, "NOMBREIMPRESORA", "", 110, 76, 146, 13, gui::StaticEdge},
      {108, ControlKind::FixedText, "FIXEDTEXT2", "Título  General :", 9, 21, 72, 12, gui::AlignRight},
      {109, ControlKind::Edit, "PAGINA", "", 168, 133, 22, 12},
      {110, ControlKind::CheckBox, "CBTOTALPAGINAS", "Indicar total páginas", 203, 134, 84, 11},
      {111, ControlKind::FixedText, "FIXEDTEXT3", "Páginas a imprimir :", 87, 154, 65, 12},
      {112, ControlKind::Edit, "QUEPAGINAS", "", 168, 153, 120, 12},
      {113, ControlKind::FixedText, "FIXEDTEXT4", "Impresora :", 22, 77, 59, 12, gui::AlignRight},
      {114, ControlKind::GroupBox, "GROUPBOX1", "", 1, 97, 359, 5},
      {115, ControlKind::GroupBox, "GROUPBOX2", "", 1, 59, 359, 5},
      {116, ControlKind::RadioButton, "ORIAPAISADO", "Apaisado", 316, 73, 40, 19},
      {117, ControlKind::RadioButton, "ORINORMAL", "Normal", 274, 73, 40, 19},
  };
  return r;
}

namespace {

void colorTexto(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, gui::standardColour(1));
  w->setPalette(p);
}

// The picture stands for the caption, which stays as the tip and the name
// a screen reader says.
template <class B>
void conImagenBoton(B* b, const QPixmap& imagen) {
  // The tip and the accessible name both read the caption, so they come before the line that
  // empties it.
  b->setToolTip(b->text());
  b->setAccessibleName(b->text());
  b->setText({});
  b->setIcon(QIcon(imagen));
  // Without this the style's own icon size would apply and a larger picture would be shrunk to it.
  b->setIconSize(imagen.size());
}

}  // namespace

VCIGENERAL::VCIGENERAL(QWidget* parent, ImpresoraDialogo& impresora) : QWidget(parent), impresora_(impresora) {
  built_ = gui::buildDialog(this, vCIGeneral(), {{"IMPRESORA", [this] { IMPRESORA(); }}});
  setWindowTitle({});
  tituloGeneral_ = built_.get<QLineEdit>("TITULOGENERAL");
  tituloTrabajo_ = built_.get<QLineEdit>("TITULOTRABAJO");
  pagina_ = built_.get<QLineEdit>("PAGINA");
  quePaginas_ = built_.get<QLineEdit>("QUEPAGINAS");
  cbFecha_ = built_.get<QCheckBox>("CBFECHA");
  cbPagina_ = built_.get<QCheckBox>("CBPAGINA");
  cbTotalPaginas_ = built_.get<QCheckBox>("CBTOTALPAGINAS");
  nombreImpresora_ = built_.get<QLabel>("NOMBREIMPRESORA");
  oriNormal_ = built_.get<QRadioButton>("ORINORMAL");
  oriApaisado_ = built_.get<QRadioButton>("ORIAPAISADO");

  fecha_ = qobject_cast<KESTRALSLE*>(built_.replace(104, new KESTRALSLE(this)));
  fecha_->FIELDSPEC(std::make_shared<D8>());
  // The star lets the field be empty. The validator checks typing only: the setText in ponValores
  // does not pass through it.
  pagina_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pagina_));
  pagina_->setMaxLength(kDigitosPaginaInicio);

  // The text goes left of the box.
  for (QCheckBox* c : {cbFecha_, cbPagina_}) c->setLayoutDirection(Qt::RightToLeft);
  for (QWidget* w : {static_cast<QWidget*>(cbFecha_), static_cast<QWidget*>(cbPagina_),
                     static_cast<QWidget*>(cbTotalPaginas_), built_.byName("FIXEDTEXT1"), built_.byName("FIXEDTEXT2"),
                     built_.byName("FIXEDTEXT3"), built_.byName("FIXEDTEXT4")})
    colorTexto(w);
  conImagenBoton(built_.get<QPushButton>("IMPRESORA"), BMPIMPRESORA());
  conImagenBoton(oriApaisado_, BMPORIAPAISADO());
  conImagenBoton(oriNormal_, BMPORINORMAL());
  // c is captured by value, since each connection must remember its own box after the loop has
  // moved on.
  for (QCheckBox* c : {cbFecha_, cbPagina_})
    connect(c, &QCheckBox::clicked, this, [this, c] { BUTTONCLICK(c); });
}

// Hidden controls are read like the visible ones. With page numbering switched off after the total
// was ticked, CBPAGINA is false and CBTOTALPAGINAS still true, so a reader has to look at both.
ControlesDatos VCIGENERAL::valores() const {
  ControlesDatos c;
  c.TITULOGENERAL = gui::str(tituloGeneral_->text());
  c.TITULOTRABAJO = gui::str(tituloTrabajo_->text());
  c.CBFECHA = cbFecha_->isChecked();
  c.FECHA = fecha_->TEXTVALUE();
  c.CBPAGINA = cbPagina_->isChecked();
  c.PAGINA = gui::str(pagina_->text());
  c.CBTOTALPAGINAS = cbTotalPaginas_->isChecked();
  c.QUEPAGINAS = gui::str(quePaginas_->text());
  c.ORINORMAL = oriNormal_->isChecked();
  return c;
}

void VCIGENERAL::ponValores(const ControlesDatos& c) {
  tituloGeneral_->setText(gui::qs(c.TITULOGENERAL));
  tituloTrabajo_->setText(gui::qs(c.TITULOTRABAJO));
  cbFecha_->setChecked(c.CBFECHA);
  fecha_->TEXTVALUE(c.FECHA);
  cbPagina_->setChecked(c.CBPAGINA);
  pagina_->setText(gui::qs(c.PAGINA));
  cbTotalPaginas_->setChecked(c.CBTOTALPAGINAS);
  quePaginas_->setText(gui::qs(c.QUEPAGINAS));
  // setChecked emits no clicked signal, so the edits would keep their former visibility without
  // these two calls.
  BUTTONCLICK(cbFecha_);
  BUTTONCLICK(cbPagina_);
}

void VCIGENERAL::IMPRESORA() {
  // The choice made on the page goes to the printer first; otherwise the read-back below would
  // overwrite it with the printer's older orientation.
  impresora_.normal(oriNormal_->isChecked());
  impresora_.elige(window());
  PONNOMBREIMPRESORA();
  PONORIENTACION();
}

void VCIGENERAL::PONNOMBREIMPRESORA() {
  nombreImpresora_->setText(gui::qs(textoNombreImpresora(impresora_.ficheroPdf(), impresora_.nombre())));
}

void VCIGENERAL::PONORIENTACION() {
  const bool normal = impresora_.normal();
  // A checked auto-exclusive radio button ignores setChecked(false). For landscape the first call
  // may therefore change nothing, and it is the second that moves the mark.
  oriNormal_->setChecked(normal);
  oriApaisado_->setChecked(!normal);
}

void VCIGENERAL::BUTTONCLICK(QWidget* control) {
  if (control == cbFecha_) {
    fecha_->setVisible(cbFecha_->isChecked());
  } else if (control == cbPagina_) {
    pagina_->setVisible(cbPagina_->isChecked());
    cbTotalPaginas_->setVisible(cbPagina_->isChecked());
  }
}
