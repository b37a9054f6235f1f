/*
 * Draws a month calendar by hand, lets keys, clicks, a month popup and a year editor move its
 * date, and writes the chosen date into an edit. The model holds the date and the geometry: input
 * handlers note the old date, pass the input to the model and give its answer to repinta, which
 * schedules the painting. Painting feeds back into the model, because it measures the header text
 * and sets the boxes where month and year can be clicked. A modal dialog hosts the calendar beside
 * the edit, and instalaCalendario must run before the calendar hook can open it.
 */
#include "controls/windows/PeCalendar.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/Fechas.h"
#include "controls/windows/KestralSle.h"
#include "controls/windows/LanzaCalculadora.h"
#include "core/PosVentana.h"
#include "platform/gui/Fonts.h"
#include "platform/ui/Presenter.h"

namespace {

// While this function is empty, EDITMONTH falls back to QMenu::exec.
std::function<QAction*(QMenu*, QPoint)>& ejecutorMenu() {
  static std::function<QAction*(QMenu*, QPoint)> e;
  return e;
}

// The model's right and bottom lie one past the last pixel, while QRect's two-point constructor
// includes both corners: left 10 and right 33 give pixels 10 to 32, width 23.
QRect qrect(const RectCalendario& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// The up-down buttons beside the year editor: each press moves the
// editor's year by one inside 1752..2999.
class SpinnerAnio final : public QWidget {
 public:
  SpinnerAnio(QWidget* parent, QLineEdit* editor) : QWidget(parent) {
    setObjectName(QStringLiteral("spinnerAnio"));
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    for (int paso : {1, -1}) {
      auto* b = new QToolButton(this);
      b->setArrowType(paso > 0 ? Qt::UpArrow : Qt::DownArrow);
      b->setFixedSize(20, 10);
      // A press leaves the focus in the year editor. If the focus went to the calendar instead,
      // focusInEvent would apply the year and close the editor after one step.
      b->setFocusPolicy(Qt::NoFocus);
      b->setAutoRepeat(true);
      b->setObjectName(paso > 0 ? QStringLiteral("arriba") : QStringLiteral("abajo"));
      capa->addWidget(b);
      // The editor is the connection's context object, so the connection ends with it and the
      // captured pointer is not used after its deletion.
      connect(b, &QToolButton::clicked, editor, [editor, paso] {
        bool ok = false;
        int anio = editor->text().trimmed().toInt(&ok);
        if (!ok) return;
        // The limits also pull in a typed year: 2999 plus one stays 2999, and 1500 becomes 1752
        // with either arrow.
        anio = std::clamp(anio + paso, kAnioMinimo, kAnioMaximo);
        editor->setText(QString::number(anio));
      });
    }
  }
};

}  // namespace

void PECALENDAR::ponEjecutorMenu(std::function<QAction*(QMenu*, QPoint)> e) { ejecutorMenu() = std::move(e); }

PECALENDAR::PECALENDAR(QWidget* parent, int ancho, int alto) : QWidget(parent), modelo_(ancho, alto) {
  setFixedSize(ancho, alto);
  setFocusPolicy(Qt::StrongFocus);
  setObjectName(QStringLiteral("CALENDAR"));
}

KESTRALSLE* PECALENDAR::edit() const { return edit_.data(); }

void PECALENDAR::SETUP(KESTRALSLE* edit, Date fecha) {
  edit_ = edit;
  CURRENTDATE(fecha);  // the model takes an empty date as today
}

void PECALENDAR::CURRENTDATE(Date d) {
  // Read before the model changes, because repinta needs the old date to find the cell that loses
  // its highlight.
  const Date antes = modelo_.CURRENTDATE();
  repinta(modelo_.CURRENTDATE(d), antes);
}

QRect PECALENDAR::celda(Date d) const { return qrect(modelo_.celdaDe(d)); }

void PECALENDAR::repinta(Repinta r, Date antes) {
  if (r == Repinta::DosCeldas) {
    // Only the two cells change: the old one loses its highlight.
    update(qrect(modelo_.celdaDe(antes)));
    update(qrect(modelo_.celdaDe(modelo_.CURRENTDATE())));
  } else if (r == Repinta::Todo) {
    update();
  }
}

// QWidget::event would use Tab and Backtab to move the focus before keyPressEvent saw them, so
// they are stopped here.
bool PECALENDAR::event(QEvent* ev) {
  if (ev->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(ev);
    // Every key is ours, Tab included: it moves nothing.
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      ev->accept();
      return true;
    }
  }
  return QWidget::event(ev);
}

void PECALENDAR::keyPressEvent(QKeyEvent* ev) {
  const Date antes = modelo_.CURRENTDATE();
  switch (ev->key()) {
    case Qt::Key_Escape: window()->close(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: escribeYCierra(); return;
    case Qt::Key_Right: repinta(modelo_.tecla(TeclaCalendario::Derecha), antes); return;
    case Qt::Key_Left: repinta(modelo_.tecla(TeclaCalendario::Izquierda), antes); return;
    case Qt::Key_Up: repinta(modelo_.tecla(TeclaCalendario::Arriba), antes); return;
    case Qt::Key_Down: repinta(modelo_.tecla(TeclaCalendario::Abajo), antes); return;
    case Qt::Key_PageUp: repinta(modelo_.tecla(TeclaCalendario::RePag), antes); return;
    case Qt::Key_PageDown: repinta(modelo_.tecla(TeclaCalendario::AvPag), antes); return;
    case Qt::Key_Home: repinta(modelo_.tecla(TeclaCalendario::Inicio), antes); return;
    case Qt::Key_End: repinta(modelo_.tecla(TeclaCalendario::Fin), antes); return;
    default: break;
  }
  const QString t = ev->text();
  // Keys without text, such as Shift alone, have size 0 and do not reach the model.
  if (t.size() == 1) repinta(modelo_.caracter(t.at(0).unicode()), antes);
  ev->accept();  // every other character is swallowed
}

// Shared end of Enter and the double click. The QPointer is null once the edit is destroyed, and
// then the window closes without writing. Inside a dialog the result is 1; any other host window
// is just closed.
void PECALENDAR::escribeYCierra() {
  if (edit_) edit_->TEXTVALUE(DToC(modelo_.CURRENTDATE()));
  if (auto* d = qobject_cast<QDialog*>(window())) d->done(1);
  else window()->close();
}

void PECALENDAR::mousePressEvent(QMouseEvent* ev) {
  setFocus(Qt::MouseFocusReason);  // applies an open year editor
  // Taken after setFocus, which can already have changed the date through focusInEvent; an earlier
  // reading would name the wrong old cell.
  const Date antes = modelo_.CURRENTDATE();
  Repinta r = Repinta::Nada;
  const QPoint p = ev->position().toPoint();
  const ZonaCabecera z = modelo_.pulsa(p.x(), p.y(), r);
  // Repaints before the popup opens, since EDITMONTH may stay in the menu's own event loop until a
  // choice is made.
  repinta(r, antes);
  if (z == ZonaCabecera::Mes) EDITMONTH();
  if (z == ZonaCabecera::Anio) EDITYEAR();
}

void PECALENDAR::mouseDoubleClickEvent(QMouseEvent* ev) {
  const QPoint p = ev->position().toPoint();
  // Leaves out the header and the row of weekday names. With a header of 26 and rows of 20, y = 46
  // is still refused and 47 goes on to diaEn, whose empty date marks a spot without a day.
  if (p.y() <= modelo_.altoCabecera() + modelo_.altoFila()) return;
  const Date dia = modelo_.diaEn(p.x(), p.y());
  if (dia.isEmpty()) return;
  CURRENTDATE(dia);
  escribeYCierra();
}

// The year editor has no accept signal: the focus coming back to the calendar is what applies its
// text. The text must be read before cierraEditorAnio, which clears the pointer.
void PECALENDAR::focusInEvent(QFocusEvent* ev) {
  QWidget::focusInEvent(ev);
  if (editorAnio_) {
    const Date antes = modelo_.CURRENTDATE();
    const Repinta r = modelo_.aplicaAnio(editorAnio_->text().toStdString());
    cierraEditorAnio();
    repinta(r, antes);
  }
}

void PECALENDAR::cierraEditorAnio() {
  if (editorAnio_) {
    editorAnio_->hide();
    // Deletion waits for the event loop, because this can run inside a focus change that still
    // involves the editor. The pointers are cleared below at once, so editorAnio() answers null
    // from here on.
    editorAnio_->deleteLater();
  }
  if (spinner_) {
    spinner_->hide();
    spinner_->deleteLater();
  }
  editorAnio_ = nullptr;
  spinner_ = nullptr;
}

void PECALENDAR::EDITMONTH() {
  QMenu menu(this);
  for (int m = 1; m <= 12; ++m) {
    QAction* a = menu.addAction(QString::fromStdString(NToCMonth(m)));
    // The action carries its command number to modelo_.comando: with 3001 for January, March is
    // 3001 + 3 - 1 = 3003.
    a->setData(kPrimerComandoMes + m - 1);
  }
  // This box comes from the last paintEvent, so the popup hangs from the month's text as it was
  // drawn.
  const RectCalendario& caja = modelo_.cajaMes();
  const QPoint donde = mapToGlobal(QPoint(caja.left, caja.bottom));
  QAction* elegida = ejecutorMenu() ? ejecutorMenu()(&menu, donde) : menu.exec(donde);
  // Null means the popup was dismissed; the date stays as it was.
  if (!elegida) return;
  const Date antes = modelo_.CURRENTDATE();
  repinta(modelo_.comando(elegida->data().toInt()), antes);
}

void PECALENDAR::EDITYEAR() {
  // Closes an editor that is still open, so that one pair of editor and spinner exists at a time.
  cierraEditorAnio();
  const RectCalendario& caja = modelo_.cajaAnio();
  auto* editor = new QLineEdit(this);
  editor->setObjectName(QStringLiteral("OYEARSLE"));
  editor->setFrame(true);
  editor->setGeometry(caja.left, caja.top, std::max(caja.right - caja.left, 1), std::max(caja.bottom - caja.top, 1));
  editor->setText(QString::number(modelo_.CURRENTDATE().year()).rightJustified(4, QLatin1Char(' ')));
  auto* spinner = new SpinnerAnio(this, editor);
  // Sets the 20 by 20 spinner against the editor's right side with their bottoms level. An editor
  // at top 3 and height 18 ends at pixel 20, so the spinner starts at 20 + 1 - 20 = 1 and also
  // ends at 20.
  spinner->setGeometry(editor->geometry().right() + 1, editor->geometry().bottom() + 1 - 20, 20, 20);
  editorAnio_ = editor;
  spinner_ = spinner;
  editor->show();
  spinner->show();
  editor->setFocus(Qt::MouseFocusReason);
}

// Draws the whole control on each call; Qt clips the output to the updated region, so a two-cell
// update still touches those cells alone. The order matters, as later steps paint over earlier
// ones.
void PECALENDAR::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  const QColor cara = pal.color(QPalette::Button);
  const QColor gris(128, 128, 128);
  const int cab = modelo_.altoCabecera();
  const int ancho = modelo_.anchoControl();
  const int cw = modelo_.anchoCelda(), rh = modelo_.altoFila();
  const RectCalendario rej = modelo_.rejilla();
  p.fillRect(rect(), cara);

  // The raised header band.
  p.setPen(Qt::white);
  // White on the left and top edges and grey on the right and bottom ones give the raised look.
  p.drawLine(0, cab - 1, 0, 0);
  p.drawLine(0, 0, rej.right, 0);
  p.setPen(gris);
  p.drawLine(rej.right, 0, rej.right, cab - 1);
  p.drawLine(rej.right, cab - 1, 0, cab - 1);

  // Engraved separators: white, then grey one pixel further.
  for (int i = 1; i <= 6; ++i) {
    const int y = rej.top + i * rh;
    p.setPen(Qt::white);
    p.drawLine(rej.left, y, rej.right, y);
    p.setPen(gris);
    p.drawLine(rej.left, y + 1, rej.right, y + 1);
    const int x = rej.left + i * cw;
    p.setPen(Qt::white);
    p.drawLine(x, rej.top, x, rej.bottom);
    p.setPen(gris);
    p.drawLine(x + 1, rej.top, x + 1, rej.bottom);
  }

  // The month and the year, centred over the whole control.
  const Date actual = modelo_.CURRENTDATE();
  const Date primero = PRIMERDIAMES(actual);
  const QString mes = QString::fromStdString(NToCMonth(actual.month())) + QLatin1Char(' ');
  const QString anio = QString::number(actual.year()).rightJustified(4, QLatin1Char(' '));
  const QFontMetrics fm(font());
  const int anchoTexto = fm.horizontalAdvance(mes + anio);
  // Halves are taken separately: a control 250 wide with text 90 wide starts at 125 - 45 = 80.
  const int x = (ancho >> 1) - (anchoTexto >> 1);
  const int y = ((cab - 2) >> 1) - (fm.height() >> 1);
  p.fillRect(QRect(1, 1, std::max(rej.right - 1, 0), cab - 3), cara);
  p.setPen(pal.color(QPalette::WindowText));
  p.drawText(QRect(x, y, anchoTexto, fm.height()), Qt::AlignLeft | Qt::AlignTop, mes + anio);
  const int finMes = x + fm.horizontalAdvance(mes);
  // Gives the model the click boxes of the text just measured, so they follow the font and the
  // month's name. With x = 80, a month 50 wide and a year 40 wide, the boxes run from 80 to 130
  // and from 130 to 170.
  modelo_.ponCajas({x, y, finMes, cab - 2}, {finMes, y, finMes + fm.horizontalAdvance(anio), cab - 2});

  // Weekday names from Monday, the weekend in red.
  for (int i = 0; i < 7; ++i) {
    // NToCDoW counts from Sunday = 1, so columns 0 to 5 ask for 2 to 7 (Monday to Saturday) and
    // column 6 wraps to 1.
    const QString nombre = QString::fromStdString(NToCDoW(i == 6 ? 1 : i + 2)).left(3);
    // Multiplying before dividing spreads the leftover pixels: in a grid 250 wide, column 3 starts
    // at 750 / 7 = 107, not at 3 * 35 = 105.
    const QRect celdaNombre(rej.left + (i * modelo_.anchoRejilla()) / 7, rej.top + 1, cw, rh);
    p.setPen(i >= 5 ? QColor(255, 0, 0) : QColor(0, 0, 0));
    p.drawText(celdaNombre, Qt::AlignCenter | Qt::TextWordWrap, nombre);
  }

  // The days, two characters each.
  p.setPen(Qt::black);
  // The difference of two dates leaves out one end: 28 February minus 1 February is 27, plus one
  // gives 28 days.
  const int dias = static_cast<int>(ULTIMODIAMES(actual) - primero) + 1;
  for (int d = 1; d <= dias; ++d) {
    const QRect c = celda(primero + (d - 1));
    p.drawText(c.translated(0, 2), Qt::AlignCenter | Qt::TextWordWrap, QString::number(d).rightJustified(2, ' '));
  }

  // The arrows.
  p.setPen(Qt::black);
  p.setBrush(Qt::black);
  const QPoint izquierda[] = {{10, 13}, {14, 9}, {14, 17}};
  const QPoint derecha[] = {{rej.right - 10, 13}, {rej.right - 14, 9}, {rej.right - 14, 17}};
  p.drawPolygon(izquierda, 3);
  p.drawPolygon(derecha, 3);

  // The current day.
  const RectCalendario c = modelo_.celdaDe(actual);
  p.fillRect(QRect(c.left + 1, c.top + 1, cw - 2, rh - 2), pal.color(QPalette::Highlight));
  p.setPen(pal.color(QPalette::HighlightedText));
  p.drawText(QRect(c.left, c.top + 2, cw, rh), Qt::AlignCenter | Qt::TextWordWrap,
             QString::number(actual.day()).rightJustified(2, ' '));
}

gui::DialogResource dlgPECalendar() {
  gui::DialogResource r;
  r.name = "dlgPECalendar";
  r.caption = "Calendario";
  r.face = "MS Sans Serif";
  r.points = 8;
  r.width = 171;
  r.height = 91;
  // This control gives only a place and a size; the dialog's constructor puts the PECALENDAR
  // there.
  r.controls = {{100, gui::ControlKind::Custom, "CALENDAR", "", 2, 2, 165, 86}};
  return r;
}

DLGPECALENDAR::DLGPECALENDAR(ui::Window* owner, KESTRALSLE* edit)
    : gui::DIALOGWINDOW(gui::widgetOf(owner), dlgPECalendar(), {}, owner) {
  setObjectName(QStringLiteral("DLGPECALENDAR"));
  // The placeholder's size is read before replaceControl swaps it out, and becomes the calendar's
  // fixed size.
  const QWidget* sitio = controls().byId(100);
  calendario_ = replaceControl(100, new PECALENDAR(this, sitio->width(), sitio->height()));
  calendario_->setFocus();
  setWindowTitle(QStringLiteral("Calendario"));
  if (edit) coloca(edit);
}

void DLGPECALENDAR::coloca(KESTRALSLE* edit) {
  const gui::WidgetWindow ventanaEdit(edit);
  const ui::Rect e = ventanaEdit.frameRect();
  const ui::Rect yo = frameRect();
  const ui::ScreenMetrics pantalla = ui::presenter().screenMetrics();
  // Right of the middle, the right edges are aligned so that the dialog opens inwards: on a screen
  // 1920 wide, an edit at 1200 of width 100 and a dialog 340 wide give 1200 - 240 = 960, and both
  // end at 1300. Otherwise the left edges match.
  const int left = e.left > (pantalla.screenWidth >> 1) ? e.left - (yo.width - e.width) : e.left;
  // In the lower half the dialog sits on top of the edit: top 700 less a height of 200 gives 500.
  // In the upper half it hangs below: top 300 plus an edit height of 20 gives 320.
  const int top = e.top > (pantalla.screenHeight >> 1) ? e.top - yo.height : e.top + e.height;
  PONPOSWINDOW(*this, Array{Value(left), Value(top), Value(yo.width), Value(yo.height)});
}

void instalaCalendario() {
  ponGanchoCalendario([](ui::Window* owner, KESTRALSLE* edit, Date fecha) {
    // The dialog lives on the stack, so SHOW has to block until it ends; SETUP comes first so that
    // it opens on the right date.
    DLGPECALENDAR dialogo(owner, edit);
    dialogo.SETUP(edit, fecha);
    dialogo.SHOW();
  });
}
