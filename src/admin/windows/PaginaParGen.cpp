/*
 * Builds a parameter page from a dialog resource and adds keyboard movement and text styles to its
 * controls. The constructor creates the controls; TECLADODATOS, negrita and grupoColor1 then work
 * on those already built.
 */
#include "admin/windows/PaginaParGen.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>

#include "platform/gui/Colours.h"
#include "platform/gui/Fonts.h"

namespace {

// Lets Enter and the arrow keys move between fields. Returning true consumes the key, so the field
// does not see it.
class TeclasDatos : public QObject {
 public:
  explicit TeclasDatos(QWidget* pagina) : QObject(pagina), pagina_(pagina) {}

 protected:
  bool eventFilter(QObject* o, QEvent* ev) override {
    if (ev->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(ev);
    if (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
    const int tecla = k->key();
    // A combo box keeps Up and Down for changing its own choice; Enter still leaves it.
    const bool lista = qobject_cast<QComboBox*>(o) != nullptr;
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || (tecla == Qt::Key_Down && !lista)) {
      mueve(static_cast<QWidget*>(o), true);
      return true;
    }
    if (tecla == Qt::Key_Up && !lista) {
      mueve(static_cast<QWidget*>(o), false);
      return true;
    }
    return false;
  }

 private:
  // The next (or previous) field of the page, going round.
  void mueve(QWidget* desde, bool adelante) {
    QWidget* w = desde;
    // The limit ends the walk even if the chain never comes back to the starting field.
    for (int guarda = 0; guarda < 1000; ++guarda) {
      w = adelante ? w->nextInFocusChain() : w->previousInFocusChain();
      if (!w || w == desde) return;
      // The focus chain spans the whole window, so widgets outside the page are skipped, as are
      // hidden or disabled ones.
      if (pagina_->isAncestorOf(w) && w->isVisibleTo(pagina_) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
        w->setFocus(adelante ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
      }
    }
  }
  QWidget* pagina_;
};

}  // namespace

PAGINAPARGEN::PAGINAPARGEN(QWidget* parent, const gui::DialogResource& recurso, const gui::Operations& operaciones)
    : QWidget(parent) {
  built_ = gui::buildDialog(this, recurso, operaciones);
  // Static texts wrap as the dialog resources' do.
  for (auto* l : findChildren<QLabel*>()) {
    l->setWordWrap(true);
    // Labels taller than two text lines start at the top; their horizontal alignment is kept.
    if (l->height() > 2 * l->fontMetrics().height())
      l->setAlignment((l->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
  }
}

void PAGINAPARGEN::TECLADODATOS() {
  auto* filtro = new TeclasDatos(this);
  for (const auto& [id, w] : built_.ids()) {
    // Grids get no filter and so keep Enter and the arrows for themselves.
    if ((w->focusPolicy() & Qt::TabFocus) && !w->inherits("JGRIDE")) w->installEventFilter(filtro);
  }
}

void PAGINAPARGEN::negrita(std::initializer_list<const char*> nombres) {
  const QFont f = gui::makeFont("MS Sans Serif", 8, true);
  // Names without a control on this page are skipped.
  for (const char* n : nombres)
    if (QWidget* w = control(n)) w->setFont(f);
}

void PAGINAPARGEN::grupoColor1(const char* nombre, bool enNegrita) {
  QWidget* w = control(nombre);
  if (!w) return;
  if (enNegrita) w->setFont(gui::makeFont("MS Sans Serif", 8, true));
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, gui::standardColour(gui::StandardColour::Blue));
  w->setPalette(p);
}
