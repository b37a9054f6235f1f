/*
 * Equips the data dialogs with toolbar, accelerators and calculator, and moves the focus among the
 * edits of JDDWUMSLE. SETUP creates the toolbar and has to run before NUEVATOOL has an effect.
 * Toolbar presses arrive at MENUCOMMAND and go on to COMANDO. In JDDWUMSLE, LAPRIMERAVEZ collects
 * the edits in order, and PULSADOENTER then walks that list.
 */
#include "controls/windows/Jddw.h"

#include <QApplication>
#include <algorithm>

#include "controls/windows/Imagenes.h"
#include "controls/windows/LanzaCalculadora.h"

using namespace comandos_jddw;

std::vector<gui::Accelerator> MenuJDDW() {
  return {{QKeySequence(Qt::ALT | Qt::Key_1), kCalculadora},
          {QKeySequence(Qt::ALT | Qt::Key_A), kAceptar},
          {QKeySequence(Qt::ALT | Qt::Key_C), kCancelar},
          {QKeySequence(Qt::ALT | Qt::Key_H), kAyuda},
          {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10), kAyudaPropia}};
}

// Used when the caller brings its own tools: Alt+A and Alt+C are left out because the Aceptar and
// Cancelar buttons are not created then.
std::vector<gui::Accelerator> LanzaUnaAyuda() {
  return {{QKeySequence(Qt::ALT | Qt::Key_1), kCalculadora}, {QKeySequence(Qt::ALT | Qt::Key_H), kAyuda}};
}

JDDW::JDDW(QWidget* parent, const gui::DialogResource& resource, ui::Window* owner)
    : gui::DATADIALOG(parent, resource, {}, owner) {}

void JDDW::SETUP(int numero, const std::optional<Array>& submenu, const std::vector<ToolJddw>& tools,
                 const std::string& tema) {
  preparaSetup(numero, tema);
  if (teclasClasicas()) gui::useClassicKeys(this);
  setAccelerators(tools.empty() ? MenuJDDW() : LanzaUnaAyuda());
  if (submenu) SUBMENU(*submenu);
  setIcon(ICOLIBRETA());
  toolbar_ = new JTOOLBAR(this, this);
  toolbar_->NUEVOSEPARADOR();
  if (tools.empty()) {
    toolbar_->NUEVO(9, kAceptar, "&Aceptar", "", true);
    toolbar_->NUEVO(10, kCancelar, "&Cancelar", "", true);
  } else {
    for (const ToolJddw& t : tools) toolbar_->NUEVO(t.imagen, t.comando, t.rotulo, t.ayuda, true);
  }
  // The test is for presence, not content: a submenu given as an empty array still adds the
  // button.
  if (submenu) toolbar_->NUEVO(58, kOtros, "Otros", "Otras opciones", true);
  setToolbar(toolbar_);
}

void JDDW::NUEVATOOL(int comando, int imagen, const std::string& rotulo, const std::string& ayuda) {
  if (!toolbar_) return;
  // The first two arguments change places: NUEVATOOL takes the command first, nuevoBoton the
  // image.
  toolbar_->nuevoBoton(imagen, comando, rotulo, ayuda);
  toolbar_->NUEVOSEPARADOR();
}

void JDDW::lanzaSubmenu() { ::LANZAMENU(this, SUBMENU(), kPrimeraOpcion); }

void JDDW::lanzaCalculadora() {
  auto* edit = qobject_cast<KESTRALSLE*>(QApplication::focusWidget());
  // Only a numeric edit of this very dialog is handed to the calculator; the focus may be in
  // another window or on another kind of control.
  if (edit && edit->window() == this && edit->modelo().TYPE() == 'N')
    ::LANZACALCULADORA(this, edit);
  else
    ::LANZACALCULADORA(this, nullptr);
}

void JDDW::EXPOSE() {
  if (!PRIMERAVEZ()) return;
  activateWindow();
  // The dialog takes the focus before primerExpose, so a focus set during that call is not
  // overwritten here.
  setFocus();
  primerExpose();
}

// Fills asles_ once for the walk: an edit created after this call is not in the list, and
// PULSADOENTER returns at once for it.
bool JDDWUMSLE::LAPRIMERAVEZ() {
  asles_.clear();
  std::vector<std::pair<int, QLineEdit*>> porId;
  for (auto* e : findChildren<QLineEdit*>()) {
    // findChildren also descends into child windows, whose edits do not belong to this walk.
    if (e->window() != this) continue;
    // Control order: the resource's ids; widgets made by code come after.
    int id = 1 << 30;
    for (const auto& c : controls().ids())
      if (c.second == e) id = c.first;
    porId.push_back({id, e});
  }
  // The sort is stable, so edits without an id, all at 1 << 30, keep their found order at the end:
  // ids 102, none, 101 become 101, 102, none.
  std::stable_sort(porId.begin(), porId.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& p : porId) asles_.push_back(p.second);
  if (!asles_.empty()) asles_.front()->setFocus(Qt::OtherFocusReason);
  return true;
}

void JDDWUMSLE::PULSADOENTER(KESTRALSLE* edit, int tecla) {
  // SLEMIRAENTER reports 0 for its keys, which counts as Enter here.
  if (tecla == 0) tecla = 13;
  auto it = std::find(asles_.begin(), asles_.end(), static_cast<QLineEdit*>(edit));
  if (it == asles_.end()) return;
  const std::size_t k = static_cast<std::size_t>(it - asles_.begin());
  const bool ultimo = k + 1 == asles_.size();
  if (!ultimo) {
    // Before the last edit Enter and Down both go forward, and another code goes back. With three
    // edits, 13 on the first leads to the second, and 38 on the first stays put.
    if (tecla == 13 || tecla == 40)
      asles_[k + 1]->setFocus(Qt::TabFocusReason);
    else if (k > 0)
      asles_[k - 1]->setFocus(Qt::BacktabFocusReason);
    return;
  }
  if (tecla == 13) {
    COMANDO(kAceptar);
  } else if (tecla == 40) {
    // The next control of the dialog in tab order.
    QWidget* w = edit;
    // The focus chain is a ring: the walk ends on coming back to the edit, with 1000 steps as an
    // upper bound. Hidden, disabled and non-Tab controls are passed over.
    for (int guarda = 0; guarda < 1000; ++guarda) {
      w = w->nextInFocusChain();
      if (!w || w == edit) break;
      if (w->window() == this && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
        w->setFocus(Qt::TabFocusReason);
        break;
      }
    }
  } else if (k > 0) {
    asles_[k - 1]->setFocus(Qt::BacktabFocusReason);
  }
}
