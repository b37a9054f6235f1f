#pragma once
// The dialog bases the windows derive from, as thin QDialogs built from a
// DialogResource:
//  - DIALOGWINDOW: SHOW modal (returns when ended, then the pending events
//    are processed) or modeless; a first-show hook EXPOSE; one CLOSE hook
//    that every way out passes once (close box, Esc, ENDWINDOW, ENDDIALOG);
//    no minimise or maximise box; optionally no close box; an icon.
//  - DATADIALOG adds MENUCOMMAND (command) fed by its toolbar, its
//    accelerator table (window shortcuts) and its pop-ups; a toolbar above
//    the controls (the window grows by its height, the controls keep their
//    places below it); F1 as a window shortcut reaching helpKey().
// Modal runs go through one seam: a test installs a runner that drives the
// dialog synchronously instead of an event loop (testing/Modal.h).
// GUI thread only; the dialogs are owned by their callers.

#include <QDialog>
#include <QKeySequence>
#include <QToolBar>
#include <functional>
#include <vector>

#include "platform/gui/DialogResource.h"
#include "platform/gui/QtWindow.h"

namespace gui {

// A key of an accelerator table and the command it sends.
struct Accelerator {
  QKeySequence key;
  int command = 0;
};

// Runs a modal dialog and answers its result; the default is exec().
using ModalRunner = std::function<int(QDialog*)>;
// Installs runner (an empty one restores exec()); answers the previous one.
ModalRunner setModalRunner(ModalRunner runner);
// A modal run through the installed runner.
int runModal(QDialog* dialog);

class DIALOGWINDOW : public QDialog, public QtWindow {
  Q_OBJECT
 public:
  // owner may be null. The controls are built at once from the resource.
  DIALOGWINDOW(QWidget* parent, const DialogResource& resource, const Operations& operations = {},
               ui::Window* owner = nullptr);

  const BuiltDialog& controls() const { return built_; }
  QWidget* control(const std::string& name) const { return built_.byName(name); }
  // A control made by code in the place of a resource's control (a masked
  // edit over an edit, a calendar over a custom control).
  template <class W>
  W* replaceControl(int id, W* w) {
    built_.replace(id, w);
    return w;
  }
  // Modal: returns the result when the dialog has ended; modeless: shows it
  // and returns 0 at once.
  int SHOW(bool modal = true);
  void ENDDIALOG(int result = 0) { done(result); }
  void ENDWINDOW() { done(result()); }
  void setCloseBox(bool on);
  void setIcon(const QIcon& icon) { setWindowIcon(icon); }

  QWidget* widget() const override { return const_cast<DIALOGWINDOW*>(this); }
  ui::Window* owner() const override { return owner_; }
  void done(int r) override;

 protected:
  // The first show, after the window is on screen.
  virtual void EXPOSE() {}
  // Every way out, once, while the window still stands where it was.
  virtual void CLOSE() {}
  void showEvent(QShowEvent* ev) override;

 private:
  BuiltDialog built_;
  ui::Window* owner_;
  bool exposed_ = false;
  bool closed_ = false;
};

class DATADIALOG : public DIALOGWINDOW {
  Q_OBJECT
 public:
  using DIALOGWINDOW::DIALOGWINDOW;

  virtual void MENUCOMMAND(int command) { (void)command; }
  // Replaces the table; keys of the previous one stop working.
  void setAccelerators(const std::vector<Accelerator>& table);
  // The toolbar goes above the controls (owned by the dialog from now on).
  void setToolbar(QToolBar* toolbar);
  QToolBar* toolbar() const { return toolbar_; }

 protected:
  // F1 in the dialog.
  virtual void helpKey() {}
  void showEvent(QShowEvent* ev) override;
  void resizeEvent(QResizeEvent* ev) override;

 private:
  void placeToolbar();
  std::vector<QObject*> shortcuts_;
  QToolBar* toolbar_ = nullptr;
  QObject* f1_ = nullptr;
  int toolbarHeight_ = 0;
};

}  // namespace gui
