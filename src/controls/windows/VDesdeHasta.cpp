/*
 * Asks for dates in two dialogs, one for a range and one for a single date. Both place masked
 * edits over the resource's plain ones and keep the typed date as text, converted with CToD when
 * read. The range dialog hands its result over through the global GRESULTADO, which LEEDESDEHASTA
 * copies and then clears; the single-date dialog keeps the accepted date in a member that its
 * caller reads after the dialog ends.
 */
#include "controls/windows/VDesdeHasta.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include "controls/DesdeHasta.h"
#include "core/Comandos.h"
#include "core/FieldSpec.h"
#include "core/Globals.h"
#include "core/Mensajes.h"
#include "platform/gui/Fonts.h"

namespace {
void negrita(QWidget* w) {
  if (w) w->setFont(gui::makeFont("MS Sans Serif", 10, true));
}

// The resource's 46 units fit a date with a four-digit year edge to edge in
// the desktop's faces: the edit grows to the right until the widest date has
// the room of two more digits beside it.
void anchoParaFecha(QLineEdit* e) {
  constexpr int kMargenQt = 2;  // QLineEdit's own, each side of the text
  const QFontMetrics fm = e->fontMetrics();
  const QMargins m = e->textMargins();
  QStyleOptionFrame o;
  o.initFrom(e);
  o.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e);
  // Room for the text alone; the style adds its frame below. With a date 60 wide, two digits 12
  // wide and no text margins, this is 60 + 12 + 4 = 76.
  const int texto = fm.horizontalAdvance(QStringLiteral("00/00/0000")) + fm.horizontalAdvance(QStringLiteral("00")) +
                    2 * kMargenQt + m.left() + m.right();
  const QSize necesario = e->style()->sizeFromContents(QStyle::CT_LineEdit, &o, QSize(texto, fm.height()), e);
  // Widens only: an edit that already has the room keeps its size.
  if (necesario.width() > e->width()) e->resize(necesario.width(), e->height());
}
}  // namespace

gui::DialogResource vDesdeHasta() {
  using gui::ControlKind;
  gui::DialogResource r;
  r.name = "vDesdeHasta";
  r.caption = "Indica las fechas del periodo";
  r.width = 253;
  r.height = 52;
  r.controls = {
      {100, ControlKind::Edit, "DESDE", "", 62, 20, 46, 12},
      {101, ControlKind::Edit, "HASTA", "", 176, 20, 46, 12},
      {102, ControlKind::FixedText, "FIXEDTEXT1", "Desde  :", 7, 20, 51, 12, gui::AlignRight},
      {103, ControlKind::FixedText, "FIXEDTEXT2", "Hasta :", 114, 20, 57, 12, gui::AlignRight},
  };
  return r;
}

gui::DialogResource vLeeFecha() {
  using gui::ControlKind;
  gui::DialogResource r;
  r.name = "vLeeFecha";
  r.width = 224;
  r.height = 30;
  r.controls = {
      {100, ControlKind::Edit, "FECHA", "", 63, 9, 47, 12},
      {101, ControlKind::PushButton, "ACEPTAR", "Aceptar", 132, 9, 70, 12, gui::DefaultButton},
      {102, ControlKind::FixedText, "FIXEDTEXT1", "Fecha :", 21, 9, 39, 12},
  };
  return r;
}

VDESDEHASTA::VDESDEHASTA(QWidget* parent, ui::Window* owner) : JDDWUMSLE(parent, vDesdeHasta(), owner) {
  setObjectName(QStringLiteral("VDESDEHASTA"));
  desde_ = replaceControl(100, new UMSLE(this, this));
  hasta_ = replaceControl(101, new UMSLE(this, this));
  desde_->FIELDSPEC(std::make_shared<D8>());
  hasta_->FIELDSPEC(std::make_shared<D8>());
  // Measured after replaceControl, because the width depends on the font and style of the new
  // edit.
  anchoParaFecha(desde_);
  anchoParaFecha(hasta_);
  negrita(control("FIXEDTEXT1"));
  negrita(control("FIXEDTEXT2"));
}

// The edit's text is the sole store of the date, so each call converts it again and an impossible
// date reads as empty.
Date VDESDEHASTA::DESDE() const { return CToD(desde_->TEXTVALUE()); }
void VDESDEHASTA::DESDE(Date d) { desde_->TEXTVALUE(DToC(d)); }
Date VDESDEHASTA::HASTA() const { return CToD(hasta_->TEXTVALUE()); }
void VDESDEHASTA::HASTA(Date d) { hasta_->TEXTVALUE(DToC(d)); }

std::optional<bool> VDESDEHASTA::CONTROLERRORES() {
  if (auto error = erroresDesdeHasta(DESDE(), HASTA())) {
    // The error is tied to the from-date edit, whichever of the two dates caused it.
    gui::WidgetControl desde(desde_);
    MUESTRAERRORF(this, *error, &desde);
    return false;
  }
  return true;
}

// Stores {from, to} in the global, the form in which LEEDESDEHASTA returns it.
void VDESDEHASTA::GRABADATOS_() { GRESULTADO = Array{Value(DESDE()), Value(HASTA())}; }

bool VDESDEHASTA::AYUDAFECHA() {
  // The notice only informs: the answer is true with or without one.
  if (auto aviso = avisoAyudaFecha(DESDE(), HASTA())) MENSAJE(this, *aviso);
  return true;
}

bool VDESDEHASTA::ESCAPE() {
  COMANDO(comandos_jddw::kCancelar);
  return true;
}

Array LEEDESDEHASTA(ui::Window* owner, Date desde, Date hasta) {
  VDESDEHASTA dialogo(gui::widgetOf(owner), owner);
  // The defaults replace empty dates before the dialog shows, so the user sees them and can change
  // them.
  dialogo.DESDE(desdePorDefecto(desde));
  dialogo.HASTA(hastaPorDefecto(hasta));
  dialogo.SETUP(105, std::nullopt, {}, "LeeDesdeHasta");
  dialogo.SHOW();
  // The copy must come before GR_LIMPIA, which resets the global. Without data, as after a cancel,
  // the caller gets an empty array.
  Array resultado = GR_CONDATOS() ? GRESULTADO.clone() : Array();
  GR_LIMPIA();
  return resultado;
}

VLEEFECHA::VLEEFECHA(QWidget* parent, ui::Window* owner)
    : gui::DATADIALOG(parent, vLeeFecha(), {{"ACEPTAR", [this] { ACEPTAR(); }}}, owner) {
  setObjectName(QStringLiteral("VLEEFECHA"));
  setWindowTitle(QString());
  fecha_ = replaceControl(100, new KESTRALSLE(this, this));
  fecha_->FIELDSPEC(std::make_shared<D8>());
  anchoParaFecha(fecha_);
  negrita(control("ACEPTAR"));
  negrita(control("FIXEDTEXT1"));
}

void VLEEFECHA::SETUP(Date fecha) {
  fecha_->TEXTVALUE(DToC(fecha));
  // Forgets the date of an earlier run, so that leaving with Esc makes FECHA() answer empty.
  aceptada_ = Date();
  fecha_->setFocus();
}

void VLEEFECHA::ACEPTAR() {
  // No date (emptied, or 31/02) would read as the dialog cancelled.
  const Date fecha = CToD(fecha_->TEXTVALUE());
  if (fecha.isEmpty()) {
    gui::WidgetControl edicion(fecha_);
    MUESTRAERRORF(this, kFechaNula, &edicion);
    // The dialog stays open, so the user can correct the date.
    return;
  }
  aceptada_ = fecha;
  ENDDIALOG(1);
}

bool VLEEFECHA::ESCAPE() {
  ENDDIALOG(0);
  return true;
}
