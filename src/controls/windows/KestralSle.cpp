/*
 * Keeps a QLineEdit and a mask model in step. Most handlers first copy the widget's text, caret
 * and selection into the model with tomaEstado, let despacha ask the model, and put its result
 * back with muestra. What the model leaves to the platform runs in QLineEdit, and tomaEstado then
 * reads the outcome. CALCULADORA opens a helper window and finCalculadora restores the edit
 * afterwards, at once or when a modeless window closes. SLEMIRAENTER and UMSLE take their walking
 * keys in event(), ahead of all this.
 */
#include "controls/windows/KestralSle.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

#include "controls/windows/LanzaCalculadora.h"

namespace {

// Positions: the model counts code points, QLineEdit UTF-16 units.
int aUtf16(const QString& s, int puntos) {
  // A surrogate pair is one code point but two units: in a letter, a pair and a letter, position 2
  // becomes unit 3. A count beyond the text stops at its end, and zero or less gives 0.
  int i = 0;
  for (int n = 0; i < s.size() && n < puntos; ++n) i += s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
  return i;
}

// The inverse of aUtf16. A unit position in the middle of a pair counts the whole pair.
int aPuntos(const QString& s, int unidades) {
  int n = 0;
  for (int i = 0; i < s.size() && i < unidades; ++n) i += s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
  return n;
}

// The result 0 means that the key has no code here, which keyPressEvent takes as a possible
// character. Backtab shares the code of Tab; the event's shift flag tells them apart.
int teclaVirtual(int k) {
  switch (k) {
    case Qt::Key_Backspace: return tecla::Retroceso;
    case Qt::Key_Tab: case Qt::Key_Backtab: return tecla::Tab;
    case Qt::Key_Return: case Qt::Key_Enter: return tecla::Intro;
    case Qt::Key_Escape: return tecla::Escape;
    case Qt::Key_End: return tecla::Fin;
    case Qt::Key_Home: return tecla::Inicio;
    case Qt::Key_Left: return tecla::Izquierda;
    case Qt::Key_Up: return tecla::Arriba;
    case Qt::Key_Right: return tecla::Derecha;
    case Qt::Key_Down: return tecla::Abajo;
    case Qt::Key_Insert: return tecla::Insertar;
    case Qt::Key_Delete: return tecla::Suprimir;
    default: return 0;
  }
}

}  // namespace

// The edit as a window: the owner of its pop-up menu, whose commands go on
// to the edit's owner.
class KESTRALSLE::Ventana : public gui::QtWindow, public PropietarioMenu {
 public:
  explicit Ventana(KESTRALSLE* e) : e_(e) {}
  QWidget* widget() const override { return e_; }
  void MENUCOMMAND(std::uint16_t comando) override {
    // Commands pass on only while a pop-up menu is set, that is, with PRIMERAOPCION above 0, and
    // only to an owner that exists.
    if (e_->modelo_.PRIMERAOPCION > 0 && e_->owner_) e_->owner_->LANZAMENU(comando);
  }

 private:
  KESTRALSLE* e_;
};

KESTRALSLE::KESTRALSLE(QWidget* parent, PropietarioEdicion* owner)
    : QLineEdit(parent), owner_(owner), ventanaEdicion_(std::make_unique<Ventana>(this)) {
  setDragEnabled(false);
  setAcceptDrops(false);
  modelo_.ventanaAvisos = ventanaEdicion_.get();
  // The widget starts with the model's window text, so the first tomaEstado does not carry a
  // different text into the model.
  setText(QString::fromStdString(modelo_.textoVentana()));
}

KESTRALSLE::~KESTRALSLE() {
  // The calculator is a separate window that may outlive the edit; the QPointer is null when it
  // has already gone.
  if (calculadora_) calculadora_->removeEventFilter(this);
}

void KESTRALSLE::tomaEstado() {
  const QString t = text();
  // The model's caret counts from 1 and its selection from 0: a caret at the very start is 1 with
  // ini and fin 0. Without a selection both ends sit at the caret.
  const int caret = aPuntos(t, cursorPosition()) + 1;
  int ini = caret - 1, fin = caret - 1;
  if (hasSelectedText()) {
    ini = aPuntos(t, selectionStart());
    fin = aPuntos(t, selectionEnd());
  }
  modelo_.estadoPlataforma(t.toStdString(), caret, ini, fin);
}

void KESTRALSLE::muestra() {
  const QString t = QString::fromStdString(modelo_.textoVentana());
  if (t != text()) setText(t);  // setText empties QLineEdit's undo: only on a change
  if (modelo_.selFin() > modelo_.selInicio()) {
    const int ini = aUtf16(t, modelo_.selInicio());
    const int fin = aUtf16(t, modelo_.selFin());
    // A negative length leaves the caret at the left end. With selection 2 to 5 and CURPOS_() 3,
    // setSelection(5, -3) selects the same text with the caret at 2; otherwise it would jump to 5.
    if (aUtf16(t, modelo_.CURPOS_() - 1) == ini) setSelection(fin, ini - fin);
    else setSelection(ini, fin - ini);
  } else {
    setCursorPosition(aUtf16(t, modelo_.CURPOS_() - 1));
  }
}

// Compares the model's beep count with the one taken before the operation, so several beeps in one
// operation sound once.
void KESTRALSLE::pita(int antes) {
  if (modelo_.pitidos() != antes) QApplication::beep();
}

void KESTRALSLE::FIELDSPEC(std::shared_ptr<const ::FIELDSPEC> fs) {
  modelo_.FIELDSPEC(std::move(fs));
  muestra();
}

Value KESTRALSLE::VALUE_(const Value& v) {
  modelo_.VALUE_(v);
  muestra();
  // The caller gets its own argument back, not what the model made of it.
  return v;
}

std::string KESTRALSLE::TEXTVALUE() {
  // QLineEdit may have changed the text by itself, so the model is refreshed before it answers.
  // The setter below replaces the text and needs no such step.
  tomaEstado();
  return modelo_.TEXTVALUE();
}

void KESTRALSLE::TEXTVALUE(const std::string& t) {
  modelo_.TEXTVALUE(t);
  muestra();
}

void KESTRALSLE::UPDATE_() {
  tomaEstado();
  modelo_.UPDATE_();
  muestra();
}

void KESTRALSLE::FACILFECHA(char32_t k) {
  tomaEstado();
  modelo_.FACILFECHA(k);
  muestra();
}

void KESTRALSLE::READONLY(bool b) {
  // Both sides need the flag: the handlers here test the model's, while QLineEdit's own editing
  // obeys setReadOnly.
  modelo_.READONLY = b;
  setReadOnly(b);
}

// The state must already be in the model when this is called. True means the event is finished,
// and false means nothing was shown and QLineEdit should handle it.
bool KESTRALSLE::despacha(const EventoEdicion& e) {
  const int antes = modelo_.pitidos();
  const RespuestaEdicion r = modelo_.DISPATCH(e);
  switch (r) {
    case RespuestaEdicion::Plataforma: return false;
    case RespuestaEdicion::Consumido: muestra(); break;
    case RespuestaEdicion::Copiar: copy(); break;
    case RespuestaEdicion::Pegar: PASTE(); break;
    case RespuestaEdicion::Cortar: CUT(); break;
    // Undo belongs to QLineEdit, so here the state flows from the widget to the model, and muestra
    // is not called.
    case RespuestaEdicion::Deshacer: undo(); tomaEstado(); break;
  }
  pita(antes);
  return true;
}

// Callers run tomaEstado first, because the model pastes at the caret and selection it holds.
bool KESTRALSLE::pegaTexto(const QString& t) {
  const int antes = modelo_.pitidos();
  modelo_.PASTE(t.toStdString());
  muestra();
  pita(antes);
  return true;
}

bool KESTRALSLE::PASTE() {
  const QClipboard* c = QGuiApplication::clipboard();
  if (!c || c->mimeData() == nullptr || !c->mimeData()->hasText()) return false;
  tomaEstado();
  return pegaTexto(c->text());
}

bool KESTRALSLE::CUT() {
  tomaEstado();
  const auto t = modelo_.CUT();
  // Without a cut text the clipboard and the screen stay as they are.
  if (!t) return false;
  if (QClipboard* c = QGuiApplication::clipboard()) c->setText(QString::fromStdString(*t));
  muestra();
  return true;
}

void KESTRALSLE::keyPressEvent(QKeyEvent* ev) {
  tomaEstado();
  EventoEdicion e;
  e.shift = ev->modifiers() & Qt::ShiftModifier;
  e.ctrl = ev->modifiers() & Qt::ControlModifier;
  // Esc is settled before the model sees it. An ignored event travels on to the parent widget.
  if (ev->key() == Qt::Key_Escape) {
    // The owner's ESCAPE takes it; otherwise it goes on to the dialog.
    if (owner_ && owner_->ESCAPE()) ev->accept();
    else ev->ignore();
    return;
  }
  // Paste, cut and copy by any of their keys (Shift+Insert, Shift+Delete too).
  if (ev->matches(QKeySequence::Paste)) e.tipo = EventoEdicion::Tipo::Pegar;
  else if (ev->matches(QKeySequence::Cut)) e.tipo = EventoEdicion::Tipo::Cortar;
  if (e.tipo == EventoEdicion::Tipo::Pegar || e.tipo == EventoEdicion::Tipo::Cortar) {
    if (despacha(e)) {
      ev->accept();
      return;
    }
    QLineEdit::keyPressEvent(ev);
    tomaEstado();
    return;
  }
  if (ev->matches(QKeySequence::Copy)) {
    copy();
    ev->accept();
    return;
  }
  const int vk = teclaVirtual(ev->key());
  const QString texto = ev->text();
  // Control characters (below 0x20, and 0x7F) and Ctrl combinations are not typed text; they go to
  // the model as key presses.
  const bool esCaracter = vk == 0 && !e.ctrl && !texto.isEmpty() && texto.at(0).unicode() >= 0x20 &&
                          texto.at(0).unicode() != 0x7F;
  bool hecho;
  if (esCaracter) {
    // One event carries one or more characters: each is typed.
    const std::u32string cs = texto.toStdU32String();
    e.tipo = EventoEdicion::Tipo::Caracter;
    e.car = cs.front();
    hecho = despacha(e);
    // The first character decides for the whole event. If the model leaves it to the platform,
    // QLineEdit receives the event once with its full text; if not, the rest follow one by one and
    // their answers are not used.
    for (std::size_t i = 1; hecho && i < cs.size(); ++i) {
      e.car = cs[i];
      despacha(e);
    }
  } else {
    e.tipo = EventoEdicion::Tipo::TeclaAbajo;
    e.tecla = vk;
    hecho = despacha(e);
  }
  if (hecho) {
    ev->accept();
    return;
  }
  QLineEdit::keyPressEvent(ev);
  // QLineEdit has just edited or moved the caret on its own, so the model takes the new state.
  tomaEstado();
}

void KESTRALSLE::keyReleaseEvent(QKeyEvent* ev) {
  EventoEdicion e;
  e.tipo = EventoEdicion::Tipo::TeclaArriba;
  e.tecla = teclaVirtual(ev->key());
  e.shift = ev->modifiers() & Qt::ShiftModifier;
  e.ctrl = ev->modifiers() & Qt::ControlModifier;
  if (e.tecla == tecla::Escape || modelo_.DISPATCH(e) == RespuestaEdicion::Plataforma) QLineEdit::keyReleaseEvent(ev);
  else ev->accept();
}

void KESTRALSLE::inputMethodEvent(QInputMethodEvent* ev) {
  // A dead key's composed letter arrives here, not as a key.
  const QString t = ev->commitString();
  // An event without committed text is still being composed. That case, a read-only edit and an
  // empty mask are left to QLineEdit.
  if (t.isEmpty() || modelo_.READONLY || modelo_.MASCARA().empty()) {
    QLineEdit::inputMethodEvent(ev);
    tomaEstado();
    return;
  }
  tomaEstado();
  EventoEdicion e;
  e.tipo = EventoEdicion::Tipo::Caracter;
  for (char32_t c : t.toStdU32String()) {
    e.car = c;
    despacha(e);
  }
  ev->accept();
}

void KESTRALSLE::mousePressEvent(QMouseEvent* ev) {
  if (ev->button() == Qt::RightButton) {
    if (!modelo_.READONLY) CALCULADORA();
    ev->accept();
    return;
  }
  if (ev->button() == Qt::MiddleButton) {
    const QClipboard* c = QGuiApplication::clipboard();
    // The selection clipboard exists only on some platforms, X11 among them. Without it, or
    // without a mask, the press takes the ordinary path below.
    if (c && c->supportsSelection() && !modelo_.READONLY && !modelo_.MASCARA().empty()) {
      QLineEdit::mousePressEvent(ev);  // the caret goes where the click was
      tomaEstado();
      pegaTexto(c->text(QClipboard::Selection));
      ev->accept();
      return;
    }
  }
  QLineEdit::mousePressEvent(ev);
  // Only a plain click that selected nothing lets the model adjust the caret; Shift+click and
  // existing selections stay as QLineEdit made them.
  if (ev->button() == Qt::LeftButton && !(ev->modifiers() & Qt::ShiftModifier) && !hasSelectedText()) {
    tomaEstado();
    modelo_.clicDelRaton(modelo_.CURPOS_());
    muestra();
  }
}

void KESTRALSLE::mouseDoubleClickEvent(QMouseEvent* ev) {
  if (ev->button() == Qt::LeftButton) {
    selectAll();
    ev->accept();
    return;
  }
  QLineEdit::mouseDoubleClickEvent(ev);
}

void KESTRALSLE::contextMenuEvent(QContextMenuEvent* ev) { ev->accept(); }  // the right button is CALCULADORA

void KESTRALSLE::focusInEvent(QFocusEvent* ev) {
  QLineEdit::focusInEvent(ev);
  tomaEstado();
  if (const auto sel = modelo_.seleccionAlEnfocar(false, false)) {
    // After the focus event, so that the click that gave the focus does not undo it.
    const int ini = sel->first, fin = sel->second;
    // Positions travel as code points and are converted against the text present when the call
    // runs. With this as the context object, the call is dropped if the edit is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, ini, fin] {
          const QString t = text();
          setSelection(aUtf16(t, ini), aUtf16(t, fin) - aUtf16(t, ini));
        },
        Qt::QueuedConnection);
  }
}

void KESTRALSLE::focusOutEvent(QFocusEvent* ev) {
  // Runs before the base class, which may emit editingFinished, so handlers of that signal find
  // the model up to date.
  tomaEstado();
  QLineEdit::focusOutEvent(ev);
}

// The type decides: 'N' opens the calculator, 'D' the calendar, and any other type the pop-up menu
// if one is set. The first two switch CONBROWSER off while their window is open and keep its old
// value for finCalculadora.
void KESTRALSLE::CALCULADORA() {
  const char tipo = modelo_.TYPE();
  if (tipo != 'N' && tipo != 'D') {
    if (modelo_.PRIMERAOPCION > 0)
      ::LANZAMENU(ventanaEdicion_.get(), modelo_.OPCIONESMENU, static_cast<std::uint16_t>(modelo_.PRIMERAOPCION));
    return;
  }
  if (modelo_.CALCULADORAABIERTA) return;
  tomaEstado();
  const bool guardado = modelo_.CONBROWSER();
  modelo_.CONBROWSER(false);
  modelo_.CALCULADORAABIERTA = true;
  ui::Window* duena = nullptr;
  // With CONBROWSER on, the helper window opens over the window of the owner's owner, otherwise
  // over the owner's. No owner leaves it null.
  if (owner_) duena = guardado ? owner_->ventanaDeSuPropietario() : owner_->ventana();
  if (tipo == 'N') {
    QWidget* calc = LANZACALCULADORA(duena, this);
    if (calc) {
      // Modeless: the rest waits until that window closes.
      guardadoBrowser_ = guardado;
      calculadora_ = calc;
      calc->installEventFilter(this);
      // A second way to the end, for a window destroyed before the filter's queued call has run.
      // CALCULADORAABIERTA lets only the first of the two act.
      connect(calc, &QObject::destroyed, this, [this] {
        if (modelo_.CALCULADORAABIERTA) finCalculadora(guardadoBrowser_);
      });
      return;
    }
  } else {
    lanzaCalendario(duena, this, CToD(modelo_.TEXTVALUE()));
  }
  finCalculadora(guardado);
}

// The focus returns while CONBROWSER is still off and CALCULADORAABIERTA still set; both are put
// back last. tomaEstado follows selectAll so that the model knows the whole text is selected.
void KESTRALSLE::finCalculadora(bool guardado) {
  if (calculadora_) calculadora_->removeEventFilter(this);
  calculadora_ = nullptr;
  setFocus(Qt::OtherFocusReason);
  selectAll();
  tomaEstado();
  modelo_.CONBROWSER(guardado);
  modelo_.CALCULADORAABIERTA = false;
}

bool KESTRALSLE::eventFilter(QObject* o, QEvent* ev) {
  // One closing can send both Close and Hide and so queue two calls; the first clears
  // CALCULADORAABIERTA and the second then does nothing.
  if (o == calculadora_ && (ev->type() == QEvent::Close || ev->type() == QEvent::Hide)) {
    // Finished once the window's own close handling is over.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (modelo_.CALCULADORAABIERTA) finCalculadora(guardadoBrowser_);
        },
        Qt::QueuedConnection);
  }
  return QLineEdit::eventFilter(o, ev);
}

namespace {

bool esTecla(QEvent* ev) { return ev->type() == QEvent::KeyPress; }

}  // namespace

// Works in event() because QWidget handles Tab there, for moving the focus, before keyPressEvent
// would see it. Without an enter_ the edit behaves as a plain KESTRALSLE.
bool SLEMIRAENTER::event(QEvent* ev) {
  if (esTecla(ev) && enter_) {
    auto* k = static_cast<QKeyEvent*>(ev);
    switch (k->key()) {
      case Qt::Key_Escape: enter_->PULSADOESCAPE(); ev->accept(); return true;
      case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Tab: case Qt::Key_Backtab:
        enter_->PULSADOENTER(this, 0);
        ev->accept();
        return true;
      default: break;
    }
  }
  return KESTRALSLE::event(ev);
}

// Turns the walking keys into the codes that PULSADOENTER expects; codigo stays 0 for other keys,
// which go on to KESTRALSLE.
bool UMSLE::event(QEvent* ev) {
  if (esTecla(ev) && enter_) {
    auto* k = static_cast<QKeyEvent*>(ev);
    int codigo = 0;
    switch (k->key()) {
      // Tab only moves the focus, as Down does: from the last edit it goes
      // on to the next control instead of accepting the dialog. Shift+Tab
      // arrives as Backtab; Shift comes with the event itself.
      case Qt::Key_Tab: codigo = k->modifiers() & Qt::ShiftModifier ? tecla::Arriba : tecla::Abajo; break;
      case Qt::Key_Backtab: codigo = tecla::Arriba; break;
      case Qt::Key_Return: case Qt::Key_Enter: codigo = tecla::Intro; break;
      case Qt::Key_Up: codigo = tecla::Arriba; break;
      case Qt::Key_Down: codigo = tecla::Abajo; break;
      case Qt::Key_Escape:
        enter_->PULSADOESCAPE();
        ev->accept();
        return true;
      default: break;
    }
    if (codigo) {
      // The key ends here whatever the owner does with it, so neither the model nor QLineEdit sees
      // Enter, Tab, Up or Down.
      enter_->PULSADOENTER(this, codigo);
      ev->accept();
      return true;
    }
  }
  return KESTRALSLE::event(ev);
}
