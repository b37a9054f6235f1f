/*
 * Shows the progress of a long job: two lines of text, a bar with its percentage, a moving ring
 * and a cancel button. The constructor builds and places the window and starts the ring; after
 * that the job drives it through TEXTO, PRINCIPAL, PONTOTAL and POSICION, and ends it with
 * TERMINAR. Escape and the close request do not close it: they lead to the same question as the
 * button, when cancelling is possible. A confirmed cancel only sets cancelado_, and the window
 * stays up.
 */
#include "core/windows/VMENSESPERA.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "core/Mensajes.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/QtWindow.h"

using gui::ControlKind;

namespace {

const QColor kWindow(212, 208, 200);
const QColor kPanel(236, 233, 226);
const QColor kTextBack(255, 255, 255);
const QColor kTextFore(0, 0, 128);

// Child widgets do not fill their own background by default, so the colour would not show without
// setAutoFillBackground. A null fore keeps the text colour.
void paint(QWidget* w, const QColor& back, const QColor* fore = nullptr) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, back);
  if (fore) p.setColor(QPalette::WindowText, *fore);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

}  // namespace

const gui::DialogResource& VMENSESPERA::resource() {
  static const gui::DialogResource r{
      "VMENSESPERA", "Trabajando...", "MS Shell Dlg", 8, 446, 74,
      {
          {100, ControlKind::FixedText, "FIXEDTEXT4", "", 2, 4, 441, 66, gui::StaticEdge | gui::ClientEdge},
          {101, ControlKind::FixedText, "TEXTO", "", 9, 27, 370, 13, gui::AlignCenter | gui::StaticEdge},
          {102, ControlKind::PushButton, "CANCELAR", "Cancelar", 398, 51, 41, 16, gui::NoSetting},
          {103, ControlKind::ProgressBar, "PB", "", 10, 56, 330, 6, gui::StaticEdge},
          {104, ControlKind::FixedText, "PORCENTAJE", "12%", 354, 52, 25, 13, gui::AlignCenter | gui::ClientEdge},
          {105, ControlKind::FixedText, "PRINCIPAL", "", 9, 11, 370, 12, gui::NoSetting},
          {106, ControlKind::Custom, "ANI", "", 404, 22, 21, 19, gui::NoSetting},
      }};
  return r;
}

// The dialog has no Qt parent, even when there is an owner: openProgress hands it out in a
// unique_ptr, and a parent widget would delete it a second time.
VMENSESPERA::VMENSESPERA(ui::Window* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint), owner_(owner) {
  const gui::BuiltDialog built = gui::buildDialog(this, resource(), {{"CANCELAR", [this] { CANCELAR(); }}});
  ODCFIXEDTEXT4 = built.get<QLabel>("FIXEDTEXT4");
  ODCTEXTO = built.get<QLabel>("TEXTO");
  OCCCANCELAR = built.get<QPushButton>("CANCELAR");
  ODCPB = built.get<QProgressBar>("PB");
  ODCPORCENTAJE = built.get<QLabel>("PORCENTAJE");
  ODCPRINCIPAL = built.get<QLabel>("PRINCIPAL");
  // The resource only reserves the place for the picture; a layout without margins makes the ring
  // fill it.
  QWidget* place = built.byName("ANI");
  ODCANI = new Animacion(place);
  auto* layout = new QVBoxLayout(place);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ODCANI);

  ODCTEXTO->setFont(gui::makeFont("MS Sans Serif", 10, true));
  OCCCANCELAR->setFont(gui::makeFont("MS Sans Serif", 8, true, true));
  ODCPORCENTAJE->setFont(gui::makeFont("MS Sans Serif", 8, true));
  ODCPRINCIPAL->setFont(gui::makeFont("MS Sans Serif", 8, true));
  ODCTEXTO->setWordWrap(false);

  paint(this, kWindow);
  paint(ODCFIXEDTEXT4, kPanel);
  paint(ODCTEXTO, kTextBack, &kTextFore);
  paint(ODCPORCENTAJE, kTextBack, &kTextFore);
  // Undoes the window colour that the button would otherwise inherit.
  OCCCANCELAR->setPalette(QGuiApplication::palette());

  // A window of its own, kept above its owner's window and centred over it;
  // without an owner, centred on the screen.
  QRect frame = rect();
  if (QWidget* o = gui::widgetOf(owner); o && o->isVisible()) {
    frame.moveCenter(o->window()->geometry().center());
    winId();  // gives the window its handle now
    if (QWindow* handle = windowHandle()) handle->setTransientParent(o->window()->windowHandle());
  } else if (QScreen* screen = QGuiApplication::primaryScreen())
    frame.moveCenter(screen->availableGeometry().center());
  gui::moveOnScreen(this, frame.topLeft());
  setWindowTitle(QStringLiteral("Trabajando..."));
  POSTINIT();
}

void VMENSESPERA::POSTINIT() {
  ODCANI->show();
  ODCANI->start();
}

void VMENSESPERA::TEXTO(const std::string& text) { ODCTEXTO->setText(gui::qtext(text)); }

void VMENSESPERA::PRINCIPAL(const std::string& text) { ODCPRINCIPAL->setText(gui::qtext(text)); }

void VMENSESPERA::showCancel(bool visible) { OCCCANCELAR->setVisible(visible); }

// Call it before POSICION, which counts against this total. It also brings back what hideBar hid
// and replaces the "12%" that the resource puts in the label.
void VMENSESPERA::PONTOTAL(std::int32_t nTotal) {
  counter_.setTotal(nTotal);
  ODCPB->show();
  ODCPORCENTAJE->show();
  ODCPB->setValue(0);
  ODCPORCENTAJE->setText(QStringLiteral("0%"));
}

void VMENSESPERA::hideBar() {
  ODCPB->hide();
  ODCPORCENTAJE->hide();
}

void VMENSESPERA::POSICION(std::int32_t nPos) {
  const auto shown = counter_.position(nPos);
  // No value from the counter means the bar and the label stay as they are.
  if (!shown) return;
  ODCPB->setValue(*shown);
  ODCPORCENTAJE->setText(QString::number(*shown) + QLatin1Char('%'));
}

void VMENSESPERA::CANCELAR() {
  // The job may close this window while the question waits.
  QPointer<VMENSESPERA> self(this);
  const bool yes = PREGUNTA(this, ui::kInterruptQuestion);
  if (!self || !yes) return;
  cancelado_ = true;
  ODCANI->stop();
  // With the timer stopped no tick asks for a repaint any more, so this one draws the ring in its
  // resting look.
  ODCANI->update();
}

// isVisibleTo asks whether the button itself was hidden, whatever the state of the window, so
// showCancel(false) also turns off Escape.
bool VMENSESPERA::puedeCancelar() const { return OCCCANCELAR->isVisibleTo(this) && OCCCANCELAR->isEnabled(); }

// QDialog's own reject is not called, so Escape cannot hide the window while the job runs.
void VMENSESPERA::reject() {
  if (puedeCancelar()) CANCELAR();
}

// A window already hidden, as after TERMINAR, may close. A visible one refuses, then asks the
// question or, if it cannot be cancelled, passes the request to the owner.
void VMENSESPERA::closeEvent(QCloseEvent* ev) {
  if (!isVisible()) {
    ev->accept();
    return;
  }
  ev->ignore();
  if (puedeCancelar())
    CANCELAR();
  else if (owner_)
    owner_->closeAskedOfOwned();
}

void VMENSESPERA::TERMINAR() {
  if (owner_) owner_->ENABLE();
  // With the owner dropped, a second call just hides the window again and does not enable the
  // owner twice.
  owner_ = nullptr;
  hide();
}
