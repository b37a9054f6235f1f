/*
 * Runs the two password dialogs and the calls that open them. Each dialog starts with SETUP1,
 * which puts 0 in the global GRESPUESTA and gives the expected password to its logic object;
 * CONTROLERRORES passes the typed text to that object, and GRABADATOS_ replaces the 0 by 1. After
 * SHOW, the calling function reads GRESPUESTA to learn the outcome, so nothing else may write to
 * it in between. The edits send their keys to the dialog, which moves the focus or accepts.
 */
#include "admin/windows/VPassword.h"

#include <QKeyEvent>
#include <QLabel>

#include "controls/windows/Imagenes.h"
#include "core/Globals.h"
#include "core/ParGen.h"
#include "platform/gui/Colours.h"
#include "platform/gui/Fonts.h"

namespace {

using gui::ControlKind;

QFont negrita() { return gui::makeFont("MS Sans Serif", 8, true); }

}  // namespace

SLEMIRAENTERPASS::SLEMIRAENTERPASS(QWidget* parent, PropietarioPass* owner) : QLineEdit(parent), owner_(owner) {
  setEchoMode(QLineEdit::Password);
  setContextMenuPolicy(Qt::NoContextMenu);
  setDragEnabled(false);
  // textEdited fires for the user's typing but not for setText, so the correction does not call
  // itself again. setText leaves the cursor at the end, hence the saved position: a "b" typed
  // between A and C gives "AbC" with the cursor at 2, and it stays at 2 in "ABC".
  connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
    const QString u = QString::fromStdString(MAYUSCULASPASS(t.toStdString()));
    if (u == t) return;
    const int cursor = cursorPosition();
    setText(u);
    setCursorPosition(cursor);
  });
}

// Overrides event rather than keyPressEvent because QWidget uses Tab and Backtab to move the focus
// before keyPressEvent would see them. Returning true ends the key here; with no owner, QLineEdit
// handles them all.
bool SLEMIRAENTERPASS::event(QEvent* ev) {
  if (ev->type() == QEvent::KeyPress && owner_) {
    const int k = static_cast<QKeyEvent*>(ev)->key();
    if (k == Qt::Key_Escape) {
      owner_->PULSADOESCAPE();
      return true;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab || k == Qt::Key_Backtab) {
      owner_->PULSADOENTER(this);
      return true;
    }
  }
  return QLineEdit::event(ev);
}

// An edit that is last in ASLES, or not in it, accepts; otherwise the focus goes to the one after
// it. Shift+Tab arrives here as well, so it also moves forward.
void DIALOGOPASS::PULSADOENTER(SLEMIRAENTERPASS* edit) {
  const auto& edits = ASLES();
  const auto it = std::find(edits.begin(), edits.end(), static_cast<QLineEdit*>(edit));
  if (it == edits.end() || it + 1 == edits.end()) {
    COMANDO(comandos_jddw::kAceptar);
    return;
  }
  (*(it + 1))->setFocus(Qt::TabFocusReason);
}

gui::DialogResource vPassword() {
  gui::DialogResource r;
  r.name = "vPassword";
  r.caption = "Entrada en la aplicación";
  r.width = 200;
  r.height = 49;
  r.controls = {
      {100, ControlKind::Edit, "PASSWORD", "", 92, 17, 63, 13},
      {101, ControlKind::FixedText, "TEXTO", "Contraseña :", 1, 17, 85, 13, gui::AlignRight},
  };
  return r;
}

// Ids 100 to 102 are the ones VCAMBIAPASSWORD's constructor replaces with password edits, so a
// change of number here must be made there too.
gui::DialogResource vCambiaPassword() {
  gui::DialogResource r;
  r.name = "vCambiaPassword";
  r.caption = "Cambio de contraseña";
  r.width = 200;
  r.height = 83;
  r.controls = {
      {100, ControlKind::Edit, "ANTIGUA", "", 117, 12, 63, 12},
      {101, ControlKind::Edit, "NUEVA", "", 117, 35, 63, 12},
      {102, ControlKind::Edit, "REPITE", "", 117, 57, 63, 13},
      {103, ControlKind::FixedText, "TEXTO", "Nueva contraseña :", 4, 35, 109, 12, gui::AlignRight},
      {104, ControlKind::FixedText, "TEXTO1", "Repite nueva contraseña :", 4, 57, 109, 13, gui::AlignRight},
      {105, ControlKind::FixedText, "TEXTO2", "Antigua contraseña :", 4, 12, 109, 12, gui::AlignRight},
  };
  return r;
}

VPASSWORD::VPASSWORD(QWidget* parent, ui::Window* owner) : DIALOGOPASS(parent, vPassword(), owner) {
  setObjectName(QStringLiteral("VPASSWORD"));
  edit_ = replaceControl(100, new SLEMIRAENTERPASS(this, this));
  QPalette fondo = palette();
  fondo.setColor(QPalette::Window, gui::standardColour(gui::StandardColour::Red));
  setPalette(fondo);
  setAutoFillBackground(true);
  if (auto* l = qobject_cast<QLabel*>(control("TEXTO"))) {
    l->setFont(negrita());
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, gui::standardColour(gui::StandardColour::White));
    l->setPalette(p);
  }
  // The edit keeps the desktop's own colours on the painted dialog.
  edit_->setPalette(QPalette());
  setIcon(VRKV());
}

void VPASSWORD::SETUP1(const std::string& esperada) {
  GRESPUESTA = Array{Value(0)};
  logica_.SETUP1(esperada);
  terminada_ = false;
  SETUP(200, std::nullopt, {}, "Entrada");
  // The tools keep the desktop's colours, so that their captions read.
  if (QWidget* barra = toolbar()) {
    barra->setPalette(QPalette());
    barra->setAutoFillBackground(true);
  }
}

std::optional<bool> VPASSWORD::CONTROLERRORES() {
  gui::WidgetControl edicion(edit_);
  switch (logica_.CONTROLERRORES(this, edit_->text().toStdString(), &edicion)) {
    case LOGICAPASSWORD::Resultado::ACEPTA: return true;
    case LOGICAPASSWORD::Resultado::FALLA: return false;
    case LOGICAPASSWORD::Resultado::TERMINA: break;
  }
  // TERMINA gets here. The flag tells this ending from a plain cancel, since GRESPUESTA is still 0
  // in both and PIDEPASSWORD ignores what SHOW returns.
  terminada_ = true;
  ENDDIALOG(kTerminada);
  return false;
}

void VPASSWORD::GRABADATOS_() { GRESPUESTA = Array{Value(1)}; }

VCAMBIAPASSWORD::VCAMBIAPASSWORD(QWidget* parent, ui::Window* owner)
    : DIALOGOPASS(parent, vCambiaPassword(), owner) {
  setObjectName(QStringLiteral("VCAMBIAPASSWORD"));
  antigua_ = replaceControl(100, new SLEMIRAENTERPASS(this, this));
  nueva_ = replaceControl(101, new SLEMIRAENTERPASS(this, this));
  repite_ = replaceControl(102, new SLEMIRAENTERPASS(this, this));
  for (const char* n : {"TEXTO", "TEXTO1", "TEXTO2"})
    if (QWidget* w = control(n)) w->setFont(negrita());
}

void VCAMBIAPASSWORD::SETUP1(const std::string& actual) {
  GRESPUESTA = Array{Value(0)};
  logica_.SETUP1(actual);
  SETUP(201, std::nullopt, {}, "EntradaCambio");
  antigua_->clear();
}

std::optional<bool> VCAMBIAPASSWORD::CONTROLERRORES() {
  gui::WidgetControl antigua(antigua_), nueva(nueva_);
  return logica_.CONTROLERRORES(this, antigua_->text().toStdString(), nueva_->text().toStdString(),
                                repite_->text().toStdString(), &antigua, &nueva);
}

// Two elements, against the single 0 left by SETUP1: CAMBIAPASSWORD tests the size before it reads
// the second.
void VCAMBIAPASSWORD::GRABADATOS_() {
  GRESPUESTA = Array{Value(1), Value(LOGICACAMBIAPASSWORD::NUEVA(nueva_->text().toStdString()))};
}

EntradaPassword PIDEPASSWORD(ui::Window* owner, const std::string& esperada) {
  VPASSWORD dialogo(gui::widgetOf(owner), owner);
  dialogo.SETUP1(esperada);
  dialogo.SHOW();
  if (dialogo.TERMINADA()) return EntradaPassword::TERMINADA;
  // GRESPUESTA counts from 1. {1} gives ACEPTADA; the {0} from SETUP1 gives CANCELADA, and so does
  // an answer of another size or type.
  const bool aceptada = GRESPUESTA.size() == 1 && GRESPUESTA.at(1).isNumber() && GRESPUESTA.at(1).asNumber() == 1;
  return aceptada ? EntradaPassword::ACEPTADA : EntradaPassword::CANCELADA;
}

// The null test comes first, as PASS is read through GPARGEN. CANCELADA and TERMINADA both give
// false.
bool ENTRADAADMINISTRACION(ui::Window* owner) {
  if (!GPARGEN || GPARGEN->PASS().empty()) return true;
  return PIDEPASSWORD(owner, GPARGEN->PASS()) == EntradaPassword::ACEPTADA;
}

bool CAMBIAPASSWORD(ui::Window* owner) {
  if (!GPARGEN) return false;
  VCAMBIAPASSWORD dialogo(gui::widgetOf(owner), owner);
  dialogo.SETUP1(GPARGEN->PASS());
  dialogo.SHOW();
  if (GRESPUESTA.size() != 2 || !GRESPUESTA.at(1).isNumber() || GRESPUESTA.at(1).asNumber() != 1) return false;
  GPARGEN->PASS(GRESPUESTA.at(2).toText());
  GPARGEN->GRABAR();
  return true;
}
