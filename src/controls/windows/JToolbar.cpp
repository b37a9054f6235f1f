/*
 * Builds a toolbar from rows of values and keeps two records of it: atools_ holds the rows,
 * elementos_ the actions on screen in order. NUEVO writes both, while nuevoBoton and
 * NUEVOSEPARADOR touch only elementos_. Removal looks an action up by command number, with 0
 * standing for a separator, so the two records are tied by that number and not by position. A
 * press goes straight from the button to the owner's MENUCOMMAND.
 */
#include "controls/windows/JToolbar.h"

#include <QLayout>
#include <QToolButton>
#include <algorithm>

#include "controls/windows/Imagenes.h"
#include "platform/gui/QtWindow.h"

namespace {

// Shows the caption's mnemonic but owns no shortcut, so the window's
// accelerators are the only keys.
class BotonSinAtajo final : public QToolButton {
 public:
  explicit BotonSinAtajo(QWidget* parent) : QToolButton(parent) {}
  void ponTexto(const QString& t) {
    setText(t);
    // setText derives a shortcut from the "&", so the clearing has to come after it, each time the
    // text is set.
    setShortcut(QKeySequence());
  }
};

}  // namespace

JTOOLBAR::JTOOLBAR(QWidget* parent, PropietarioMenu* owner) : QToolBar(parent), owner_(owner) {
  setMovable(false);
  setFloatable(false);
  setIconSize(QSize(kLadoCelda, kLadoCelda));
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);  // style 2
  setObjectName(QStringLiteral("JTOOLBAR"));
}

QToolButton* JTOOLBAR::nuevoBoton(int imagen, int comando, const std::string& rotulo, const std::string& ayuda) {
  auto* b = new BotonSinAtajo(this);
  b->ponTexto(gui::qs(rotulo));
  b->setIcon(QIcon(celdaToolbar(imagen)));
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setAutoRaise(true);
  // A press leaves the keyboard focus in the edit, where JDDW::lanzaCalculadora looks for it.
  b->setFocusPolicy(Qt::NoFocus);
  if (!ayuda.empty()) b->setToolTip(gui::qs(ayuda));
  b->setProperty("comando", comando);
  // The owner takes 16 bits, so command numbers must stay within 0 to 65535: 65537 would arrive as
  // 1.
  connect(b, &QToolButton::clicked, this, [this, comando] {
    if (owner_) owner_->MENUCOMMAND(static_cast<std::uint16_t>(comando));
  });
  QAction* a = addWidget(b);
  elementos_.push_back({a, comando});
  return b;
}

void JTOOLBAR::NUEVO(int imagen, int comando, const std::string& rotulo, const std::string& ayuda, bool separador) {
  // REINICIA and BORRA read cells 1 (command) and 4 (separator flag) by position, so this order
  // must hold.
  atools_.add(Array{Value(imagen), Value(comando), Value(rotulo), Value(ayuda), Value(separador)});
  nuevoBoton(imagen, comando, rotulo, ayuda);
  if (separador) NUEVOSEPARADOR();
}

void JTOOLBAR::PONTOOLS(const Array& filas) {
  for (std::size_t i = 0; i < filas.size(); ++i) {
    const Array fila = filas[i].asArray();
    // A cell past the end of a short row becomes a default Value instead of an access out of
    // range.
    auto item = [&](std::size_t n) { return fila.size() > n ? fila[n] : Value(); };
    NUEVO(static_cast<int>(item(0).toNumber()), static_cast<int>(item(1).toNumber()), item(2).toText(),
          item(3).toText(), item(4).toLogic());
  }
}

// The rows must not be the toolbar's own ATOOLS(), which REINICIA empties before PONTOOLS reads.
void JTOOLBAR::ANUEVO(const Array& filas) {
  REINICIA();
  PONTOOLS(filas);
}

void JTOOLBAR::REINICIA() {
  for (std::size_t i = 0; i < atools_.size(); ++i) {
    const Array fila = atools_[i].asArray();
    borraElemento(static_cast<int>(fila[1].toNumber()));
    // This takes the first separator left, not necessarily the row's own. With separator, A,
    // separator, C, separator and both rows flagged, two go and the last one stays.
    if (fila[4].toLogic()) borraElemento(0);
  }
  atools_ = Array();
}

void JTOOLBAR::BORRA(int comando) {
  for (std::size_t i = 0; i < atools_.size(); ++i) {
    if (static_cast<int>(atools_[i].asArray()[1].toNumber()) != comando) continue;
    borraElemento(comando);
    // The index counts from 0 but erase is given i + 1; the return below keeps the loop from going
    // on over shifted rows.
    atools_.erase(i + 1);
    borraElemento(0);
    return;
  }
}

void JTOOLBAR::NUEVOSEPARADOR() { elementos_.push_back({addSeparator(), 0}); }

void JTOOLBAR::borraElemento(int comando) {
  auto it = std::find_if(elementos_.begin(), elementos_.end(), [&](const Elemento& e) { return e.comando == comando; });
  if (it == elementos_.end()) return;
  // The pointer is copied out because erase invalidates the iterator. The entry goes before the
  // delete, so elementos_ never holds a dead action; deleting a button's action also deletes the
  // button.
  QAction* a = it->accion;
  elementos_.erase(it);
  removeAction(a);
  delete a;
}

int JTOOLBAR::ANCHO() {
  if (elementos_.empty()) return 0;
  // Pending layout work is done first, or the geometry read below could be stale.
  if (layout()) layout()->activate();
  QWidget* w = widgetForAction(elementos_.back().accion);
  // QRect's right() is the last pixel inside: an item at 100 with width 20 gives 119, so the
  // result is 120.
  return w ? w->geometry().right() + 1 : 0;
}

// Command 0 gives null, since separators carry that number and have no button.
QToolButton* JTOOLBAR::boton(int comando) const {
  for (const auto& e : elementos_)
    if (e.comando == comando && comando != 0)
      return qobject_cast<QToolButton*>(widgetForAction(e.accion));
  return nullptr;
}

void JTOOLBAR::habilita(int comando, bool si) {
  for (const auto& e : elementos_)
    if (e.comando == comando && comando != 0) {
      e.accion->setEnabled(si);
      if (QWidget* w = widgetForAction(e.accion)) w->setEnabled(si);
    }
}
