/*
 * Asks the user for one value, or for a longer text, in a small dialog with an accept and cancel
 * toolbar. SETUP must run before SHOW: it clears the last answer, builds the toolbar and sets the
 * edit. Buttons, shortcuts and, in VJLEE, the edit's Enter and Esc lead to the same few endings
 * through ENDDIALOG. VJLEE keeps its typed answer in the object, to be read after SHOW, while
 * VJMEMO leaves it in the global GRESPUESTA.
 */
#include "controls/windows/JLee.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <algorithm>

#include "core/DatosVideo.h"
#include "core/FieldSpec.h"
#include "core/Globals.h"
#include "core/PosVentana.h"
#include "platform/gui/Colours.h"
#include "platform/gui/QtWindow.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

namespace {
enum : int { kLeeAceptar = 1, kLeeCancelar = 2, kLeeBuscar = 3 };

// A typed answer as the edit shows it; other values give "".
std::string comoTexto(const Value& v) {
  if (v.isText()) return v.asText();
  if (v.isNumber()) return Str(v.asNumber());
  if (v.isDate()) return DToC(v.asDate());
  return {};
}
// Strips spaces only, so a tab or line break at either end stays and stops the trimming. For "  ab
// " a is 2 and b is 3, which gives 2 characters; a text of nothing but spaces gives "".
std::string sinBlancos(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  const auto b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

JTOOLBAR* barra(QWidget* dialogo, PropietarioMenu* owner, bool buscar) {
  auto* t = new JTOOLBAR(dialogo, owner);
  t->NUEVOSEPARADOR();
  t->NUEVO(9, kLeeAceptar, "&Aceptar", "", true);
  t->NUEVO(10, kLeeCancelar, "&Cancelar", "", true);
  if (buscar) t->NUEVO(11, kLeeBuscar, "Buscar", "", true);
  return t;
}
}  // namespace

gui::DialogResource vJLee() {
  gui::DialogResource r;
  r.name = "vJLee";
  r.width = 506;
  r.height = 59;
  // The x and width of both controls are starting values only: EXPOSE sets them again from the
  // label and the field length, and keeps y and height.
  r.controls = {{100, gui::ControlKind::FixedText, "FT", "", 2, 23, 67, 34, gui::AlignRight},
                {101, gui::ControlKind::Edit, "SLE", "", 74, 21, 422, 12}};
  return r;
}

gui::DialogResource vJMemo() {
  gui::DialogResource r;
  r.name = "vJMemo";
  r.width = 454;
  r.height = 88;
  r.controls = {{100, gui::ControlKind::Edit, "NOTAS", "", 0, 0, 453, 88,
                 gui::MultiLine | gui::VerticalScroll | gui::WantReturn}};
  return r;
}

std::vector<gui::Accelerator> ALTJLEE() {
  return {{QKeySequence(Qt::ALT | Qt::Key_A), kLeeAceptar}, {QKeySequence(Qt::ALT | Qt::Key_C), kLeeCancelar}};
}

VJLEE::VJLEE(ui::Window* owner) : gui::DATADIALOG(gui::widgetOf(owner), vJLee(), {}, owner) {
  setObjectName(QStringLiteral("VJLEE"));
  setWindowTitle(QString());
  ft_ = qobject_cast<QLabel*>(control("FT"));
  ft_->setAlignment(Qt::AlignRight | Qt::AlignTop);
  ft_->setWordWrap(false);
  QPalette pal = ft_->palette();
  pal.setColor(QPalette::WindowText, gui::standardColour(1));
  ft_->setPalette(pal);
  // The edit takes over control 101 of the template, and tells this dialog of Enter and Esc
  // through PULSADOENTER and PULSADOESCAPE.
  sle_ = replaceControl(101, new SLEMIRAENTER(this, this));
}

// Call POSICION after this, not before, because an earlier offset is dropped here and the dialog
// would open centred.
void VJLEE::SETUP(bool buscar, const std::string& titulo, const std::string& rotulo, const std::string& tipo,
                  int longitud, int decimales) {
  GRESPUESTA = Array();
  // The dialog's own Enter movement would take Enter before the edit
  // reports it; with one edit it has nowhere to go anyway.
  posicion_.reset();
  setAccelerators(ALTJLEE());
  setCloseBox(false);
  toolbar_ = barra(this, this, buscar);
  setToolbar(toolbar_);
  sle_->FIELDSPEC(std::make_shared<::FIELDSPEC>("CTMP", tipo.empty() ? 'C' : tipo[0], longitud, decimales));
  sle_->setFocus();
  setWindowTitle(gui::qs(titulo));
  ft_->setText(gui::qtext(rotulo));
  // Cancelled is the starting state and ACEPTAR alone changes it, so any other way out reads as a
  // cancel without setting anything.
  cancelado_ = true;
  resultado_ = Value();
  longitud_ = longitud;
  tipo_ = tipo;
}

void VJLEE::EXPOSE() {
  const QFontMetrics fm(font());
  const int anchoEdit = fm.horizontalAdvance(QLatin1Char('Z')) * longitud_;
  const int anchoRotulo = fm.horizontalAdvance(ft_->text());
  const int minimo = (toolbar_ ? toolbar_->ANCHO() : 0) + 30;
  const Array yo = MIRAPOSWINDOW(*this);
  const int marco = frameGeometry().width() - width();
  // As wide as its caption needs in the title bar too: a narrow number's
  // dialog cut "Apunte a importar desde Fentorix" to "Apunte... entorix".
  const int titulo = gui::captionBarWidth(windowTitle(), GVIDEO ? GVIDEO->CABECERAY : 0);
  // The 26 is the 16 in front of the edit beyond the label's width, plus 10 after it. Ten
  // characters at 9 pixels with a 60 pixel label need 90 + 60 + 26 = 176, unless the toolbar or
  // the caption asks for more.
  const int ancho = std::max({anchoEdit + anchoRotulo + 26, minimo, titulo});
  const int alto = static_cast<int>(yo[3].toNumber());
  int left = static_cast<int>(yo[0].toNumber()), top = static_cast<int>(yo[1].toNumber());
  if (ui::Window* o = owner()) {
    const Array suyo = MIRAPOSWINDOW(*o);
    const int ol = static_cast<int>(suyo[0].toNumber()), ot = static_cast<int>(suyo[1].toNumber());
    if (posicion_) {
      left = ol + posicion_->x();
      top = ot + posicion_->y();
    } else {
      // Centred on the owner: for an owner at 100, 800 wide, and a dialog of 300, left is 100 +
      // (800 - 300) / 2 = 350.
      left = ol + (static_cast<int>(suyo[2].toNumber()) - ancho) / 2;
      top = ot + (static_cast<int>(suyo[3].toNumber()) - alto) / 2;
    }
  }
  // ancho includes the window frame but setFixedWidth takes the inside width, so the frame's share
  // comes off first.
  setFixedWidth(std::max(ancho - marco, 1));
  PONPOSWINDOW(*this, Array{Value(left), Value(top), Value(ancho), Value(alto)});
  ft_->setGeometry(4, ft_->y(), anchoRotulo, ft_->height());
  sle_->setGeometry(anchoRotulo + 16, sle_->y(), anchoEdit, sle_->height());
}

// Both the accept command and Enter end here. The text loses its trailing blanks and becomes a
// text, date or number by tipo_, and all is stored before ENDDIALOG lets SHOW return.
void VJLEE::ACEPTAR() {
  const std::string texto = RTrim(sle_->TEXTVALUE());
  if (tipo_ == "C")
    resultado_ = Value(texto);
  else if (tipo_ == "D")
    resultado_ = Value(CToD(texto));
  else if (tipo_ == "N")
    resultado_ = Value(Val(texto));
  cancelado_ = false;
  ENDDIALOG(1);
}

std::string VJLEE::CADENA() const { return comoTexto(resultado_); }

// Fills the edit, whereas the CADENA that reads returns the accepted result; a default put in here
// is not an answer until ACEPTAR runs.
void VJLEE::CADENA(const std::string& texto) { sle_->TEXTVALUE(texto); }
void VJLEE::FECHA(Date d) { sle_->TEXTVALUE(DToC(d)); }

void VJLEE::MENUCOMMAND(int comando) {
  if (comando == kLeeCancelar) {
    ENDDIALOG(0);
  } else if (comando == kLeeAceptar) {
    ACEPTAR();
  } else if (comando == kLeeBuscar) {
    auto* propietario = dynamic_cast<PropietarioJLee*>(owner());
    if (!propietario) return;
    const Array r = propietario->JLEEBUSCAR(this);
    // A find only fills the edit and the dialog stays open, so the user still has to accept it.
    // When nothing is found the typed text stays.
    if (r.size() >= 2 && r[0].toLogic()) sle_->TEXTVALUE(comoTexto(r[1]));
  }
}

void VJLEE::PULSADOENTER(KESTRALSLE*, int) { ACEPTAR(); }
void VJLEE::PULSADOESCAPE() { ENDDIALOG(0); }

// A cancel and an accepted empty text both return "". A caller that must tell them apart has to
// use VJLEE and ask ACEPTADO.
std::string LEETEXTO(ui::Window* owner, const std::string& titulo, const std::string& rotulo,
                     const std::string& defecto, int longitud) {
  VJLEE d(owner);
  d.SETUP(false, titulo, rotulo, "C", longitud, 0);
  d.CADENA(defecto);
  d.SHOW();
  return d.ACEPTADO() ? d.CADENA() : std::string();
}

std::int32_t LEENUMERO(ui::Window* owner, const std::string& titulo) {
  VJLEE d(owner);
  d.SETUP(false, titulo, "Número :", "N", 8, 0);
  // Must follow SETUP, which installs a plain numeric specification that this one replaces. Eight
  // digits reach 99999999 at most, well within the 32-bit result.
  d.FIELDSPEC(std::make_shared<FE8N>());
  d.SHOW();
  return d.VALIDO() ? static_cast<std::int32_t>(d.NUMERO()) : 0;
}

VJMEMO::VJMEMO(ui::Window* owner) : gui::DATADIALOG(gui::widgetOf(owner), vJMemo(), {}, owner) {
  setObjectName(QStringLiteral("VJMEMO"));
  setWindowTitle(QString());
  notas_ = qobject_cast<QPlainTextEdit*>(control("NOTAS"));
}

void VJMEMO::SETUP(const std::string& texto) {
  GRESPUESTA = Array();
  setAccelerators(ALTJLEE());
  setCloseBox(false);
  // The two buttons go straight to the toolbar, without rows.
  auto* t = new JTOOLBAR(this, this);
  t->NUEVOSEPARADOR();
  t->nuevoBoton(9, kLeeAceptar, "&Aceptar", "");
  t->NUEVOSEPARADOR();
  t->nuevoBoton(10, kLeeCancelar, "&Cancelar", "");
  t->NUEVOSEPARADOR();
  setToolbar(t);
  notas_->setPlainText(gui::qtext(texto));
  notas_->setFocus();
}

void VJMEMO::MENUCOMMAND(int comando) {
  if (comando == kLeeCancelar) {
    ENDDIALOG(0);
  } else if (comando == kLeeAceptar) {
    // Set before the dialog ends. A cancel leaves the empty array from SETUP, so an accepted empty
    // text, an array holding "", can still be told from it.
    GRESPUESTA = Array{Value(sinBlancos(gui::str(notas_->toPlainText())))};
    ENDDIALOG(1);
  }
}

void VJMEMO::resizeEvent(QResizeEvent* ev) {
  gui::DATADIALOG::resizeEvent(ev);
  // The notes follow the dialog's size below the toolbar.
  const int arriba = toolbar() ? toolbar()->height() : 0;
  // With a toolbar 30 high in a dialog of 88, the notes start at 30 and are 58 high.
  notas_->setGeometry(0, arriba, width(), height() - arriba);
}
