/*
 * Shows dialogs built from a resource and calls their hooks as they open and close. A modal SHOW
 * passes through runModal, which takes the installed runner or else exec(); the first showEvent
 * leads to EXPOSE, and done() calls CLOSE before QDialog ends the run. DATADIALOG adds shortcuts
 * that send commands and a toolbar that pushes the controls down.
 */
#include "platform/gui/DataDialog.h"

#include <QShortcut>

#include "platform/ui/Presenter.h"

namespace gui {

namespace {
// A local static exists from its first use, so a runner can be installed whatever the order of
// static initialisation.
ModalRunner& runner() {
  static ModalRunner r;
  return r;
}
}  // namespace

ModalRunner setModalRunner(ModalRunner r) {
  ModalRunner previous = std::move(runner());
  runner() = std::move(r);
  return previous;
}

int runModal(QDialog* dialog) { return runner() ? runner()(dialog) : dialog->exec(); }

DIALOGWINDOW::DIALOGWINDOW(QWidget* parent, const DialogResource& resource, const Operations& operations,
                           ui::Window* owner)
    : QDialog(parent), owner_(owner) {
  built_ = buildDialog(this, resource, operations);
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) &
                 ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
}

int DIALOGWINDOW::SHOW(bool modal) {
  if (!modal) {
    setModal(false);
    show();
    return 0;
  }
  setModal(true);
  const int r = runModal(this);
  ui::presenter().processPendingEvents();
  return r;
}

void DIALOGWINDOW::setCloseBox(bool on) {
  // Changing window flags makes Qt hide the window, so its state is read first and it is shown
  // again after.
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowCloseButtonHint, on);
  setWindowFlag(Qt::WindowSystemMenuHint, on);
  if (visible) show();
}

void DIALOGWINDOW::done(int r) {
  if (!closed_) {
    // Set before the hook, so a CLOSE that itself ends the dialog comes back through done()
    // without calling CLOSE twice.
    closed_ = true;
    CLOSE();
  }
  QDialog::done(r);
}

void DIALOGWINDOW::showEvent(QShowEvent* ev) {
  QDialog::showEvent(ev);
  if (!exposed_) {
    exposed_ = true;
    EXPOSE();
  }
}

void DATADIALOG::setAccelerators(const std::vector<Accelerator>& table) {
  for (QObject* s : shortcuts_) delete s;
  shortcuts_.clear();
  for (const Accelerator& a : table) {
    auto* s = new QShortcut(a.key, this);
    s->setContext(Qt::WindowShortcut);
    const int command = a.command;
    connect(s, &QShortcut::activated, this, [this, command] { MENUCOMMAND(command); });
    shortcuts_.push_back(s);
  }
  // Made on the first call, even with an empty table, and kept out of shortcuts_ so that a new
  // table does not delete it.
  if (!f1_) {
    auto* s = new QShortcut(QKeySequence(Qt::Key_F1), this);
    s->setContext(Qt::WindowShortcut);
    connect(s, &QShortcut::activated, this, [this] { helpKey(); });
    f1_ = s;
  }
}

void DATADIALOG::setToolbar(QToolBar* toolbar) {
  if (toolbar_ == toolbar) return;
  if (toolbar_) delete toolbar_;
  toolbar_ = toolbar;
  toolbar_->setParent(this);
  placeToolbar();
}

void DATADIALOG::placeToolbar() {
  const int height = toolbar_->sizeHint().height();
  // Only the difference is applied: a first toolbar of 30 moves the controls by 30, a later one of
  // 34 by 4 more, and a repeated call by nothing.
  const int grow = height - toolbarHeight_;
  if (grow != 0) {
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w != toolbar_ && !w->isWindow()) w->move(w->x(), w->y() + grow);
    const QSize size(this->width(), this->height() + grow);
    setFixedSize(size);
  }
  toolbarHeight_ = height;
  toolbar_->setGeometry(0, 0, width(), height);
  toolbar_->show();
}

void DATADIALOG::resizeEvent(QResizeEvent* ev) {
  DIALOGWINDOW::resizeEvent(ev);
  if (toolbar_) toolbar_->setGeometry(0, 0, width(), toolbarHeight_);
}

void DATADIALOG::showEvent(QShowEvent* ev) {
  if (toolbar_) placeToolbar();
  DIALOGWINDOW::showEvent(ev);
}

}  // namespace gui
