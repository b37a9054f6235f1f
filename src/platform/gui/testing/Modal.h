#pragma once
// Helpers for offscreen Qt tests: act on the modal window that a call is
// about to open (a message box, a dialog), from inside that call's event
// loop. Include from tests only.

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/gui/DataDialog.h"

namespace gui::testing {

// A key as the window system delivers it to the focused widget of w's
// window: the window's shortcuts see it first.
inline void sendKey(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QApplication::setActiveWindow(w->window());
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
  QTest::keyClick(target, k, m);
}

// Shown and made the active window, as a user would have it.
inline void showActive(QWidget* w) {
  w->show();
  QApplication::setActiveWindow(w);
  QApplication::processEvents();
}

// Runs act on the next modal widget as soon as it shows (polling the event
// loop); gives up after about five seconds of waiting.
inline void onNextModal(std::function<void(QWidget*)> act, int triesLeft = 500) {
  QTimer::singleShot(10, [act = std::move(act), triesLeft]() mutable {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) {
      act(modal);
    } else if (triesLeft > 0) {
      onNextModal(std::move(act), triesLeft - 1);
    }
  });
}

// Answers the next message box with one of its standard buttons, first
// passing the box to look (its text, caption, icon) when asked. Any other
// modal window is closed, so a test that goes wrong fails instead of hanging.
inline void answerNextBox(QMessageBox::StandardButton button, std::function<void(QMessageBox*)> look = {}) {
  onNextModal([button, look = std::move(look)](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) {  // not the box the test waits for: close it so nothing hangs
      w->close();
      return;
    }
    if (look) look(box);
    if (QAbstractButton* b = box->button(button))
      b->click();
    else
      box->reject();
  });
}

// The object names met by pressing Tab `steps` times from start, which gets
// the focus first (its window is made the active one).
inline QStringList tabWalk(QWidget* start, int steps) {
  QApplication::setActiveWindow(start->window());
  start->setFocus();
  QStringList seen;
  for (int i = 0; i < steps; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    seen << QApplication::focusWidget()->objectName();
  }
  return seen;
}

// While it lives, a modal run of the dialogs (runModal) is answered at once
// and synchronously: the dialog is shown, act drives it (keys, clicks) and
// whatever act left open is cancelled, so a test that goes wrong ends
// instead of waiting. Runs nest: a dialog opened by act gets the next act
// of the queue, or is cancelled when none is left.
class SyncModal {
 public:
  explicit SyncModal(std::vector<std::function<void(QDialog*)>> acts) : acts_(std::move(acts)) {
    previous_ = setModalRunner([this](QDialog* d) {
      ++runs_;
      d->show();
      QApplication::setActiveWindow(d);
      d->activateWindow();
      if (!acts_.empty()) {
        auto act = std::move(acts_.front());
        acts_.erase(acts_.begin());
        act(d);
      }
      if (d->isVisible()) d->reject();
      return d->result();
    });
  }
  ~SyncModal() { setModalRunner(std::move(previous_)); }
  SyncModal(const SyncModal&) = delete;
  SyncModal& operator=(const SyncModal&) = delete;
  int runs() const { return runs_; }
  std::size_t left() const { return acts_.size(); }

 private:
  std::vector<std::function<void(QDialog*)>> acts_;
  ModalRunner previous_;
  int runs_ = 0;
};

}  // namespace gui::testing
