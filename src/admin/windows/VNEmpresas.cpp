/*
 * Asks for the number and name of a company and returns them only if the user accepts. SETUP2
 * fills the edits from the logic's proposal, and the event filter refreshes the text beside the
 * number as the focus moves. On accepting, CONTROLERRORES checks both texts and GRABADATOS_ leaves
 * them in GRESULTADO, from which PIDENUEVAEMPRESA takes its copy.
 */
#include "admin/windows/VNEmpresas.h"

#include <QEvent>

#include "core/Comandos.h"
#include "core/FieldSpec.h"
#include "core/Globals.h"
#include "core/Mensajes.h"
#include "core/tablas/TablasCore.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/QtWindow.h"

gui::DialogResource vNEmpresas() {
  using gui::ControlKind;
  gui::DialogResource r;
  r.name = "vNEmpresas";
  r.caption = "Nueva empresa";
  r.width = 270;
  r.height = 62;
  // Created in this order: the name edit is the first of the Enter walk.
  r.controls = {
      {100, ControlKind::Edit, "NOMBRE", "", 58, 36, 199, 13},
      {101, ControlKind::Edit, "NUMERO", "", 58, 10, 20, 12},
      {102, ControlKind::FixedText, "TEXTONUMERO", "", 90, 10, 166, 12, gui::AlignCenter},
      {103, ControlKind::FixedText, "FIXEDTEXT2", "Nombre :", 12, 38, 41, 10},
      {104, ControlKind::FixedText, "FIXEDTEXT1", "Número  :", 12, 11, 42, 10},
  };
  return r;
}

VNEMPRESAS::VNEMPRESAS(QWidget* parent, ui::Window* owner) : JDDWUMSLE(parent, vNEmpresas(), owner) {
  setObjectName(QStringLiteral("VNEMPRESAS"));
  // The resource's plain edits are exchanged for UMSLE ones first; the field specs and event
  // filters below must go on these new widgets.
  nombre_ = replaceControl(100, new UMSLE(this, this));
  numero_ = replaceControl(101, new UMSLE(this, this));
  nombre_->FIELDSPEC(std::make_shared<C64>());
  numero_->FIELDSPEC(std::make_shared<FE3N>());
  for (const char* etiqueta : {"FIXEDTEXT1", "FIXEDTEXT2"})
    if (QWidget* w = control(etiqueta)) w->setFont(gui::makeFont("MS Sans Serif", 8, true));
  nombre_->installEventFilter(this);
  numero_->installEventFilter(this);
}

QLabel* VNEMPRESAS::textoNumero() const { return qobject_cast<QLabel*>(control("TEXTONUMERO")); }

VNEMPRESAS& VNEMPRESAS::SETUP2(FEMPRESAS& lista, const std::string& nombrePropuesto) {
  logica_.SETUP2(lista, nombrePropuesto);
  const int n = logica_.numeroPropuesto();
  // A proposal of 0 leaves the edit blank instead of showing "0"; 12 appears as "12".
  numero_->TEXTVALUE(n == 0 ? std::string() : std::to_string(n));
  if (!nombrePropuesto.empty()) nombre_->TEXTVALUE(nombrePropuesto);
  return *this;
}

VNEMPRESAS& VNEMPRESAS::PONTEXTONUMERO() {
  if (QLabel* t = textoNumero()) t->setText(QString::fromStdString(logica_.PONTEXTONUMERO(numero_->TEXTVALUE())));
  return *this;
}

bool VNEMPRESAS::eventFilter(QObject* objeto, QEvent* evento) {
  // Before the dialog is active, focus changes during its set-up are ignored. The event is only
  // watched: it still goes on to the base class, which needs it for its own handling.
  if ((evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut) && ACTIVA()) PONTEXTONUMERO();
  return JDDWUMSLE::eventFilter(objeto, evento);
}

std::optional<bool> VNEMPRESAS::CONTROLERRORES() {
  const auto fallo = logica_.CONTROLERRORES(numero_->TEXTVALUE(), nombre_->TEXTVALUE());
  if (!fallo) return true;
  // The failed field decides which edit goes with the message, so the user is led to the right
  // one.
  gui::WidgetControl edicion(fallo->campo == LogicaVNEmpresas::Campo::Numero ? numero_ : nombre_);
  MUESTRAERRORF(this, fallo->texto, &edicion);
  return false;
}

void VNEMPRESAS::GRABADATOS_() { GRESULTADO = LogicaVNEmpresas::GRABADATOS_(numero_->TEXTVALUE(), nombre_->TEXTVALUE()); }

bool VNEMPRESAS::ESCAPE() {
  // Escape goes through the same command as cancelling, and true reports the key as handled.
  COMANDO(comandos_jddw::kCancelar);
  return true;
}

Array PIDENUEVAEMPRESA(ui::Window* owner, FEMPRESAS& lista, const std::string& nombrePropuesto) {
  VNEMPRESAS dialogo(gui::widgetOf(owner), owner);
  dialogo.SETUP(101, std::nullopt, {}, "EmpresaNueva");
  dialogo.SETUP2(lista, nombrePropuesto);
  dialogo.SHOW();
  // GRESULTADO is global and cleared on the next line, so the values are cloned first. Callers
  // recognise a cancel by the empty array.
  Array resultado = GR_CONDATOS() ? GRESULTADO.clone() : Array();
  GR_LIMPIA();
  return resultado;
}
