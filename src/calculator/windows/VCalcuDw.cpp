/*
 * Shows the calculator model in a dialog and feeds it the user's input. Buttons, entry-line keys
 * and grid keys follow one path: tomaEntrada copies the widget's caret and selection into the
 * model, the model acts, and refresca writes the model's state back to the widgets. The model
 * calls back through the view methods for the tape, focus, result and closing. The constructor
 * builds the controls from the table, swaps in the entry line and the tape grid, then loads the
 * state before attaching the grid to the tape. EXPOSE places the window and fills the entry line.
 */
#include "calculator/windows/VCalcuDw.h"

#include <QApplication>
#include <QClipboard>
#include <algorithm>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "calculator/ColocacionCalculadora.h"
#include "calculator/ControlesCalculadora.h"
#include "controls/Ayuda.h"
#include "controls/windows/Imagenes.h"
#include "controls/windows/Jddw.h"
#include "controls/windows/LanzaCalculadora.h"
#include "core/DatosVideo.h"
#include "core/Globals.h"
#include "core/PosVentana.h"
#include "platform/gui/Colours.h"
#include "platform/gui/Fonts.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Presenter.h"

namespace {

constexpr int kFilasTape = 9;
constexpr std::uint32_t kTintaTape = RGBCOLOR(28, 12, 12);

QFont fuenteDe(FuenteCalculadora f, const QFont& dialogo) {
  switch (f) {
    case FuenteCalculadora::F12: return gui::makeFont("MS Sans Serif", 12, true);
    case FuenteCalculadora::F8: return gui::makeFont("MS Sans Serif", 8, true);
    default: return dialogo;
  }
}

void ponFondo(QWidget* w, std::uint32_t ref) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, gui::fromColorRef(ref));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// 0 means the key has no code here; F2 to F6 are mapped by distance, so F4 gives kVkF2 + 2.
int vkDe(int teclaQt) {
  switch (teclaQt) {
    case Qt::Key_Escape: return Calculadora::kVkEsc;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Calculadora::kVkEnter;
    case Qt::Key_Delete: return Calculadora::kVkSuprimir;
    case Qt::Key_Backspace: return Calculadora::kVkRetroceso;
    default:
      if (teclaQt >= Qt::Key_F2 && teclaQt <= Qt::Key_F6) return Calculadora::kVkF2 + (teclaQt - Qt::Key_F2);
      return 0;
  }
}

gui::Operations operacionesDe(VCALCUDW* v) {
  gui::Operations ops;
  for (const ControlCalculadora& c : CONTROLESCALCULADORA()) {
    if (c.tipo != TipoControlCalculadora::Boton && c.tipo != TipoControlCalculadora::BotonMultilinea) continue;
    const std::string_view nombre = c.nombre;
    // The view can be captured because the names live in the static table; v is used only when a
    // button is pressed, so the window may still be under construction here.
    ops[std::string(nombre)] = [v, nombre] { v->PULSADO(nombre); };
  }
  return ops;
}

}  // namespace

// Translates the table into a dialog resource. The controls made for HISTORICO and ENTRADA only
// reserve place and id until the constructor replaces them; the formula edits start hidden.
gui::DialogResource vCalcuDW() {
  gui::DialogResource r;
  r.name = "vCalcuDW";
  r.caption = kCaptionCalculadora;
  r.face = "MS Shell Dlg";
  r.points = 8;
  r.width = kAnchoVentanaCalculadora;
  r.height = kAltoVentanaCalculadora;
  for (const ControlCalculadora& c : CONTROLESCALCULADORA()) {
    gui::ControlDef d;
    d.id = c.id;
    d.name = std::string(c.nombre);
    d.caption = captionControlCalculadora(c);
    d.x = c.x;
    d.y = c.y;
    d.width = c.w;
    d.height = c.h;
    switch (c.tipo) {
      case TipoControlCalculadora::Tape: d.kind = gui::ControlKind::Custom; break;
      case TipoControlCalculadora::Entrada: d.kind = gui::ControlKind::Edit; break;
      case TipoControlCalculadora::Boton:
      case TipoControlCalculadora::BotonMultilinea: d.kind = gui::ControlKind::PushButton; break;
      case TipoControlCalculadora::Etiqueta:
        d.kind = gui::ControlKind::FixedText;
        d.settings = c.alineacion == AlineacionCalculadora::Derecha ? gui::AlignRight : gui::AlignCenter;
        break;
      case TipoControlCalculadora::EdicionFormula:
        d.kind = gui::ControlKind::Edit;
        d.settings = gui::Hidden;
        break;
    }
    r.controls.push_back(std::move(d));
  }
  return r;
}

// --- the tape view ----------------------------------------------------------------------

void OGRIDCALCULADORA::PONBIEN() {
  ModeloGrid& m = modelo();
  if (m.SERVIDORDATOS == nullptr) return;
  m.BUFFERRESET();
  // Nine rows ending at the last record: 20 records start at 12, and 5 records start at 1 because
  // 5 - 8 is below it.
  const long desde = std::max(1L, m.SERVIDORDATOS->RECCOUNT() - (kFilasTape - 1));
  m.READPAGE(desde, 0);
  m.FILAACTUAL = 0;
  repintaTodo(true);
}

// --- the entry line ---------------------------------------------------------------------

OSLECALCULADORA::OSLECALCULADORA(QWidget* parent, VCALCUDW& ventana) : QLineEdit(parent), ventana_(ventana) {
  setObjectName(QStringLiteral("ENTRADA"));
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setContextMenuPolicy(Qt::NoContextMenu);
}

bool OSLECALCULADORA::event(QEvent* ev) {
  // Esc and Enter are ours: no shortcut and no dialog button may take them first.
  if (ev->type() == QEvent::ShortcutOverride) {
    const int k = static_cast<QKeyEvent*>(ev)->key();
    if (k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter) {
      // Accepting the override makes Qt deliver the key as an ordinary key press, which
      // keyPressEvent then handles.
      ev->accept();
      return true;
    }
  }
  return QLineEdit::event(ev);
}

void OSLECALCULADORA::keyPressEvent(QKeyEvent* ev) {
  Calculadora& m = ventana_.modelo();
  // Shift and the numeric-pad flag are left out, so shifted characters and pad digits count as
  // plain typing.
  const Qt::KeyboardModifiers mods = ev->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  ventana_.tomaEntrada();
  // A mapped key the model does not consume goes on to the text branch, and from there to
  // QLineEdit if it carries no text.
  if (const int vk = vkDe(ev->key()); vk != 0 && mods == Qt::NoModifier) {
    const bool consumida = m.teclaEntrada(vk);
    ventana_.refresca();
    if (consumida) {
      ev->accept();
      return;
    }
  }
  const QString t = ev->text();
  if (!t.isEmpty() && mods == Qt::NoModifier) {
    for (const char32_t c : t.toUcs4()) m.caracterEntrada(c);
    ventana_.refresca();
    ev->accept();
    return;
  }
  QLineEdit::keyPressEvent(ev);
}

// --- the window -------------------------------------------------------------------------

VCALCUDW::VCALCUDW(QWidget* owner) : gui::DATADIALOG(owner, vCalcuDW(), operacionesDe(this), nullptr) {
  setObjectName(QStringLiteral("VCALCUDW"));
  modelo_.ponVista(this);
  ponFondo(this, static_cast<std::uint32_t>(kFondoCalculadora));
  const QFont dialogo = font();
  for (const ControlCalculadora& c : CONTROLESCALCULADORA()) {
    QWidget* w = controls().byId(c.id);
    if (w == nullptr) continue;
    w->setFont(fuenteDe(c.fuente, dialogo));
    if (c.tipo == TipoControlCalculadora::Etiqueta) ponFondo(w, static_cast<std::uint32_t>(kFondoEtiquetasCalculadora));
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      // In a dialog an auto-default button would be pressed by Enter, which must reach the model
      // instead.
      b->setAutoDefault(false);
      b->setDefault(false);
    }
    if (c.tipo == TipoControlCalculadora::EdicionFormula) {
      auto* e = qobject_cast<QLineEdit*>(w);
      const int n = c.id - Calculadora::kIdEF2 + 2;
      // textEdited fires only for the user's edits, so the setText below does not call this again.
      // The model's version is written back, and since setText moves the caret to the end, it is
      // saved first.
      connect(e, &QLineEdit::textEdited, this, [this, e, n](const QString& texto) {
        const int caret = e->cursorPosition();
        modelo_.PONFORMULAEDITADA(n, gui::str(texto));
        e->setText(gui::qs(modelo_.formulaEditada(n)));
        e->setCursorPosition(caret);
      });
    }
  }
  const ControlCalculadora* ce = controlCalculadora("ENTRADA");
  entrada_ = replaceControl(ce->id, new OSLECALCULADORA(this, *this));
  entrada_->setFont(fuenteDe(ce->fuente, dialogo));

  const ControlCalculadora* ct = controlCalculadora("HISTORICO");
  grid_ = replaceControl(ct->id, new OGRIDCALCULADORA(this, *this));
  grid_->setObjectName(QStringLiteral("HISTORICO"));

  // POSTINIT: the state file first, then the view over the tape it left.
  modelo_.POSTINIT();
  columnas_.resize(3);
  columnas_[0].SIMBOLO = "OPERACION";
  columnas_[0].TIPO = 2;
  columnas_[0].LONGITUD = 10;
  columnas_[0].CABECERA = "Op.";
  columnas_[0].ALINEACION = 1;
  columnas_[1].SIMBOLO = "IMPORTE";
  columnas_[1].TIPO = 2;
  columnas_[1].LONGITUD = 20;
  columnas_[1].CABECERA = "Importe";
  columnas_[1].ALINEACION = 3;
  columnas_[2].SIMBOLO = "TOTAL";
  columnas_[2].TIPO = 2;
  columnas_[2].LONGITUD = 20;
  columnas_[2].CABECERA = "Total";
  columnas_[2].ALINEACION = 3;
  columnas_[2].COLORTEXTO = kTintaTape;
  columnas_[2].COLORFONDO = RGBCOLOR(226, 230, 226);
  grid_->ASSIGNFONT("MS Sans Serif", 8, true, false);
  ModeloGrid& g = grid_->modelo();
  g.TAMCABECERA = 0;
  g.TAMFILA = 18;
  // 134 + 24 + 134 pixels filled the view on the desktop the layout was made
  // for; where dialog units are wider the two amounts share what is left up
  // to the scroll bar, which would otherwise show as a blank band.
  const int libre = std::max(0, grid_->width() - grid_->VSCROLLX() - 5 - (134 + 24 + 134));
  // With libre 11 the amounts get 139 and 140 beside the 24 of the operation; subtracting libre /
  // 2 gives the odd pixel to the last column.
  grid_->SETUP(&modelo_.TAPE(), columnas_, {{2, 134 + libre / 2}, {1, 24}, {3, 134 + libre - libre / 2}},
               "OGRIDCALCULADORA");
  g.SIEDITABLE = false;
  g.SIMOVCOLUMNAS = false;
  g.SITAMCOLUMNAS = false;
  g.SISCROLL = true;
  g.SIPREGUNTACOLOR = true;
  g.COLORTEXTOCA = kTintaTape;
  g.COLORFONDOCA = RGBCOLOR(239, 241, 239);
  g.COLORLINEAS = RGBCOLOR(150, 171, 171);
  g.ATECLASCONTROL = {113, 114, 115, 116, 117};
  // PONBIEN marks no row as current, and a paint must not make the top one so.
  g.sinFilaActual = true;
  grid_->SETUPSIZE();
  // Until now ponBienTape and refrescarTape ignored any call from the model, as POSTINIT runs
  // before the grid is attached to the tape; the PONBIEN that follows makes up for them.
  listo_ = true;
  grid_->PONBIEN();

  setAccelerators(LanzaUnaAyuda());
  setIcon(ICOCALCPEQUE());
  refresca();
}

VCALCUDW::~VCALCUDW() {
  // The grid goes before the tape it reads.
  listo_ = false;
  delete grid_;
  grid_ = nullptr;
}

void VCALCUDW::SETUP(KESTRALSLE* destino) { destino_ = destino; }

void VCALCUDW::PULSADO(std::string_view boton) {
  tomaEntrada();
  modelo_.PULSADO(boton);
  refresca();
}

// Must run before the model handles input, because the user may have moved the caret or the
// selection since the last refresca.
void VCALCUDW::tomaEntrada() {
  const long desde = entrada_->hasSelectedText() ? entrada_->selectionStart() : 0;
  const long largo = entrada_->hasSelectedText() ? static_cast<long>(entrada_->selectedText().size()) : 0;
  modelo_.ENTRADA.ponCursor(entrada_->cursorPosition(), desde, largo);
}

// Pulls what is shown from the model and can be repeated at will: it leaves the model as it was,
// and its setText calls do not raise textEdited.
void VCALCUDW::refresca() {
  auto texto = [this](const char* nombre, const std::string& t) {
    if (QWidget* w = control(nombre)) {
      if (auto* l = qobject_cast<QLabel*>(w)) l->setText(gui::qs(t));
      else if (auto* b = qobject_cast<QPushButton*>(w)) b->setText(gui::qs(t));
    }
  };
  texto("RESULTADO", modelo_.etiquetaResultado());
  texto("OPERACION", modelo_.etiquetaOperacion());
  texto("MEMORIA", modelo_.etiquetaMemoria());
  texto("DECIMALES", modelo_.captionDecimales());
  texto("FDEF", modelo_.captionFdef());
  for (int n = 2; n <= 6; ++n) {
    const std::string nombre = "F" + std::to_string(n);
    if (QWidget* w = control(nombre)) w->setEnabled(modelo_.formulaHabilitada(n));
  }
  // The keypad group and the formula edits take turns in the same area; ids 136 to 141 match
  // neither test and keep their visibility.
  const bool definiendo = modelo_.LDEFINIENDO;
  for (const auto& [id, w] : controls().ids()) {
    if (esDelTeclado(id)) w->setVisible(!definiendo);
    if (id >= Calculadora::kIdEF2 && id < Calculadora::kIdEF2 + 5) {
      auto* e = qobject_cast<QLineEdit*>(w);
      const std::string& f = modelo_.formulaEditada(id - Calculadora::kIdEF2 + 2);
      // Writing only on a difference keeps the caret in the edit, which setText would send to the
      // end.
      if (definiendo && e && gui::str(e->text()) != f) e->setText(gui::qs(f));
      w->setVisible(definiendo);
    }
  }
  const QString t = gui::qs(modelo_.ENTRADA.texto());
  // Text first: setText drops the selection and moves the caret, which are then set from the
  // model.
  if (entrada_->text() != t) entrada_->setText(t);
  if (modelo_.ENTRADA.selLargo() > 0)
    entrada_->setSelection(static_cast<int>(modelo_.ENTRADA.selDesde()), static_cast<int>(modelo_.ENTRADA.selLargo()));
  else
    entrada_->setCursorPosition(static_cast<int>(modelo_.ENTRADA.cursor()));
}

void VCALCUDW::ponBienTape() {
  if (listo_ && grid_) grid_->PONBIEN();
}

void VCALCUDW::refrescarTape() {
  if (listo_ && grid_) grid_->modelo().REFRESH(2);
}

void VCALCUDW::enfocar(int id) {
  if (QWidget* w = controls().byId(id)) w->setFocus(Qt::OtherFocusReason);
}

void VCALCUDW::devolverResultado(const std::string& texto) {
  if (KESTRALSLE* e = destino_.data()) {
    e->TEXTVALUE(texto);
    return;
  }
  if (QClipboard* c = QGuiApplication::clipboard()) c->setText(gui::qs(texto));
}

void VCALCUDW::cerrar() {
  // ENDWINDOW is called once from here, however often the model asks to close.
  if (cerrando_) return;
  cerrando_ = true;
  ENDWINDOW();
}

void VCALCUDW::ayuda(const std::string& tema) { LANZAAYUDA(this, tema); }

void VCALCUDW::GRIDPREGUNTACOLOR(const std::string&, bool filaActual, COLORESFILA& colores) {
  // Without an answer from the model the colours stay as the grid passed them.
  if (const auto c = modelo_.GRIDPREGUNTACOLOR(modelo_.TAPE().RECNO(), filaActual)) {
    colores.TMPCOLORTEXTO = static_cast<std::uint32_t>(c->texto);
    colores.TMPCOLORFONDO = static_cast<std::uint32_t>(c->fondo);
  }
}

// Typing with the focus on the tape reaches the model too; true is returned whatever the model did
// with it.
bool VCALCUDW::GRIDTECLAPULSADA(const std::string&, int caracter, const std::optional<CELDATECLA>&) {
  tomaEntrada();
  modelo_.GRIDTECLAPULSADA(static_cast<char32_t>(caracter));
  refresca();
  return true;
}

bool VCALCUDW::GRIDTECLACONTROL(const std::string&, int tecla) {
  tomaEntrada();
  modelo_.GRIDTECLACONTROL(tecla);
  refresca();
  return true;
}

bool VCALCUDW::GRIDDOBLECLICK(const std::string&) {
  // The row the click made current, wherever the page read left the table.
  modelo_.GRIDDOBLECLICK(grid_->modelo().GETCURREC());
  refresca();
  return true;
}

void VCALCUDW::MENUCOMMAND(int comando) { modelo_.MENUCOMMAND(comando); }

void VCALCUDW::helpKey() { modelo_.teclaVentana(Calculadora::kVkF1); }

void VCALCUDW::EXPOSE() {
  colocaEnPantalla();
  if (KESTRALSLE* e = destino_.data()) modelo_.ENTRADA.PONTEXTO(AllTrim(e->TEXTVALUE()));
  // Matters when there is no target: the text is then what the model already held, and its caret
  // goes to the end.
  modelo_.ENTRADA.HARDRESET();
  refresca();
  entrada_->setFocus(Qt::OtherFocusReason);
}

void VCALCUDW::colocaEnPantalla() {
  const ui::ScreenMetrics pantalla = ui::presenter().screenMetrics();
  int maxX = pantalla.screenWidth, maxY = pantalla.screenHeight;
  // GVIDEO's size replaces the presenter's only when both sides are positive, so the two sources
  // are never mixed.
  if (GVIDEO && GVIDEO->MAXX > 0 && GVIDEO->MAXY > 0) {
    maxX = GVIDEO->MAXX;
    maxY = GVIDEO->MAXY;
  }
  const ui::Rect yo = frameRect();
  std::optional<RectPantalla> destino;
  if (KESTRALSLE* e = destino_.data()) {
    const gui::WidgetWindow ventanaEdit(e);
    const ui::Rect r = ventanaEdit.frameRect();
    destino = RectPantalla{r.left, r.top, r.width, r.height};
  }
  const RectPantalla r = COLOCACALCULADORA(maxX, maxY, yo.width, yo.height, destino);
  PONPOSWINDOW(*this, Array{Value(r.left), Value(r.top), Value(r.width), Value(r.height)});
}

// Registers the function that opens the calculator for an edit. Each call creates a new window,
// which deletes itself on closing, so the returned pointer is good only until then. SETUP comes
// before SHOW so that EXPOSE finds the target when it places the window and fills the entry line.
void instalaCalculadora() {
  ponGanchoCalculadora([](ui::Window*, KESTRALSLE* target) -> QWidget* {
    // Without an owner, a modal dialog would block the calculator it opened.
    auto* v = new VCALCUDW(QApplication::activeModalWidget());
    v->setAttribute(Qt::WA_DeleteOnClose);
    v->SETUP(target);
    v->SHOW(false);
    v->raise();
    v->activateWindow();
    return v;
  });
}
