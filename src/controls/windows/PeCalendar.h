#pragma once
// PECALENDAR: the month calendar drawn by hand over MODELOCALENDARIO
// (controls/Calendario.h): a raised header band with the month, the year
// and two arrows, the weekday names from Monday (weekend in red), six week
// rows between engraved lines, the current day in the palette's highlight.
// It takes every key (Tab does nothing); a move inside the month repaints
// the two cells, another month the whole control. A click on the month
// opens a popup of the months (ids 3001 to 3012), on the year an editor
// with a spinner (1752 to 2999) applied when the calendar has the focus
// back. DLGPECALENDAR ("Calendario") holds it beside a date edit: Enter or
// a double click on a day writes DToC of the date into the edit and
// closes; Esc closes and leaves the edit alone.
// The target edit is not owned and must outlive the dialog. GUI thread only.

#include <QPointer>
#include <functional>
#include <QWidget>

#include "controls/Calendario.h"
#include "platform/gui/DataDialog.h"

class KESTRALSLE;
class QLineEdit;
class QMenu;

class PECALENDAR : public QWidget {
  Q_OBJECT
 public:
  PECALENDAR(QWidget* parent, int ancho, int alto);

  MODELOCALENDARIO& modelo() { return modelo_; }
  Date CURRENTDATE() const { return modelo_.CURRENTDATE(); }
  void CURRENTDATE(Date d);
  // An empty date becomes today.
  void SETUP(KESTRALSLE* edit, Date fecha);
  KESTRALSLE* edit() const;
  // The open year editor, or null; the month popup while it shows, or null.
  QLineEdit* editorAnio() const { return editorAnio_; }
  QWidget* spinnerAnio() const { return spinner_; }
  void EDITMONTH();
  void EDITYEAR();
  // The cell of a date of the month shown, in pixels (as painted).
  QRect celda(Date d) const;
  // How the month popup runs: by default exec() at its place; tests answer
  // a choice synchronously. An empty function restores the default.
  static void ponEjecutorMenu(std::function<QAction*(QMenu*, QPoint)> ejecutor);

 protected:
  bool event(QEvent* ev) override;
  void paintEvent(QPaintEvent* ev) override;
  void keyPressEvent(QKeyEvent* ev) override;
  void mousePressEvent(QMouseEvent* ev) override;
  void mouseDoubleClickEvent(QMouseEvent* ev) override;
  void focusInEvent(QFocusEvent* ev) override;

 private:
  void repinta(Repinta r, Date antes);
  void escribeYCierra();
  void cierraEditorAnio();

  MODELOCALENDARIO modelo_;
  QPointer<KESTRALSLE> edit_;
  QPointer<QLineEdit> editorAnio_;
  QPointer<QWidget> spinner_;
};

class DLGPECALENDAR : public gui::DIALOGWINDOW {
  Q_OBJECT
 public:
  // Placed beside the edit by the screen-half rule.
  DLGPECALENDAR(ui::Window* owner, KESTRALSLE* edit);
  void SETUP(KESTRALSLE* edit, Date fecha) { calendario_->SETUP(edit, fecha); }
  PECALENDAR* calendario() const { return calendario_; }

 private:
  void coloca(KESTRALSLE* edit);
  PECALENDAR* calendario_;
};

// The resource "dlgPECalendar".
gui::DialogResource dlgPECalendar();
// Installs the masked edits' calendar hook: DLGPECALENDAR, modal.
void instalaCalendario();
