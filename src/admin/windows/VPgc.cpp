/*
 * Shows a dialog that looks up an account code in a chart and displays the name and text found.
 * AYUDAPGC opens the chart and hands its ownership to the dialog, and SETUP runs the first search
 * before SHOW. Later searches go through BUSCAR, which reads the code field and refills the name
 * and text; CLOSE releases the chart.
 */
#include "admin/windows/VPgc.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "controls/Ayuda.h"
#include "controls/windows/Jddw.h"
#include "platform/gui/Fonts.h"

namespace {
constexpr int kComandoAyuda = 7200;
}

gui::DialogResource vPGC() {
  using gui::ControlKind;
  gui::DialogResource r;
  r.name = "vPGC";
  r.caption = "Consulta del Plan General Contable";
  r.width = 269;
  r.height = 132;
  r.controls = {
      {100, ControlKind::Edit, "CUENTA", "", 38, 7, 54, 12},
      {101, ControlKind::PushButton, "BUSCAR", "Buscar", 102, 7, 41, 12, gui::DefaultButton},
      {102, ControlKind::Edit, "TEXTO", "", 4, 40, 260, 88, gui::MultiLine | gui::ReadOnly | gui::VerticalScroll},
      {103, ControlKind::FixedText, "FIXEDTEXT1", "Cuenta :", 4, 7, 32, 12},
      {104, ControlKind::FixedText, "NOMBRE", "", 4, 27, 260, 12},
      {105, ControlKind::PushButton, "TERMINAR", "Terminar", 211, 7, 53, 12},
  };
  return r;
}

VPGC::VPGC(QWidget* parent, ui::Window* owner, std::unique_ptr<CONSULTAPGC> plan)
    : gui::DATADIALOG(parent, vPGC(), {{"BUSCAR", [this] { BUSCAR(); }}, {"TERMINAR", [this] { TERMINAR(); }}},
                      owner),
      plan_(std::move(plan)) {
  setObjectName(QStringLiteral("VPGC"));
  // The names must match those in vPGC: these three pointers are used below without a null test.
  cuenta_ = qobject_cast<QLineEdit*>(control("CUENTA"));
  nombre_ = qobject_cast<QLabel*>(control("NOMBRE"));
  texto_ = qobject_cast<QPlainTextEdit*>(control("TEXTO"));
  // The star also lets the field be empty: "430" can be typed, the "a" of "43a" is refused.
  cuenta_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), cuenta_));
  // The name line and the explanation stand out from the dialog's face.
  nombre_->setAutoFillBackground(true);
  QPalette pn = nombre_->palette();
  pn.setColor(QPalette::Window, QColor(0, 75, 150));
  pn.setColor(QPalette::WindowText, QColor(255, 255, 255));
  nombre_->setPalette(pn);
  nombre_->setFont(gui::makeFont("MS Sans Serif", 8, true));
  QPalette pt = texto_->palette();
  pt.setColor(QPalette::Base, QColor(255, 255, 225));
  texto_->setPalette(pt);
  if (auto* b = qobject_cast<QPushButton*>(control("BUSCAR"))) b->setDefault(true);
}

VPGC::~VPGC() = default;

void VPGC::SETUP(const std::string& cCuenta) {
  cuenta_->setText(QString::fromStdString(cCuenta));
  BUSCAR();
  setAccelerators(LanzaUnaAyuda());
}

// Needs plan_, so it must not run after CLOSE. Selecting the whole code lets the next one typed
// replace it.
void VPGC::BUSCAR() {
  const RESULTADOPGC r = plan_->BUSCAR(cuenta_->text().toStdString());
  nombre_->setText(QString::fromStdString(r.nombre));
  texto_->setPlainText(QString::fromStdString(r.texto));
  cuenta_->setFocus();
  cuenta_->selectAll();
}

void VPGC::TERMINAR() { ENDDIALOG(0); }

void VPGC::MENUCOMMAND(int command) {
  // Commands other than the help one end here; they are not passed to the base class.
  if (command == kComandoAyuda) LANZAAYUDA(this, "PGC");
}

void VPGC::CLOSE() { plan_.reset(); }

int AYUDAPGC(ui::Window* oOwner, const std::string& cCuenta) {
  // Without a chart no dialog is built, as BUSCAR uses plan_ without testing it.
  std::unique_ptr<CONSULTAPGC> plan = CONSULTAPGC::abre(oOwner);
  if (!plan) return 0;
  VPGC dialogo(gui::widgetOf(oOwner), oOwner, std::move(plan));
  dialogo.SETUP(cCuenta);
  return dialogo.SHOW();
}
