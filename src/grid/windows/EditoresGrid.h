#pragma once
// The grid's cell editors: MDPROPSLE, the masked edit in its in-grid mode
// (edit kind 1), and MDPROPCB, a drop-down list of {text, value} pairs
// (edit kind 2). Each ends its edit by a queued FINEDICION call to the grid
// (the end-of-edit message): Up, Down (the masked edit only), Tab,
// Shift+Tab and Enter keep the value, Esc discards it, and a loss of the
// focus discards it without a move, unless it went to the list's own popup
// or to the edit's calculator or calendar. After an ending key the editor
// reacts to nothing more (SIBLOQUEO). The grid owns and deletes them.

#include <QComboBox>
#include <QPointer>

#include "controls/windows/KestralSle.h"

class JGRIDE;

class MDPROPSLE : public KESTRALSLE {
  Q_OBJECT
 public:
  explicit MDPROPSLE(JGRIDE* grid);
  void SETLOCK() { SIBLOQUEO = true; }
  // Selects the whole text and types c into it through the edit's model.
  void teclea(char32_t c);
  // The character that opened the edit, once the edit has the focus: it
  // replaces the text and stays, whenever the focus selection of the
  // masked edit (queued on focus) comes.
  void tecleaAlAbrir(char32_t c);

  bool SIFOCOPERDIDO = false;
  bool SIBLOQUEO = false;

 protected:
  bool event(QEvent* ev) override;
  void focusInEvent(QFocusEvent* ev) override;
  void focusOutEvent(QFocusEvent* ev) override;

 private:
  // The focus selection runs now, before what comes after it.
  void aplicaSeleccionDelFoco();
  QPointer<JGRIDE> grid_;
  bool tecleadoSinFoco_ = false;
};

class MDPROPCB : public QComboBox {
  Q_OBJECT
 public:
  explicit MDPROPCB(JGRIDE* grid);
  void SETLOCK() { SIBLOQUEO = true; }
  // The typed letter acts on the list: the first item it begins.
  void teclea(char32_t c);

  bool SIFOCOPERDIDO = false;
  bool SIBLOQUEO = false;

 protected:
  bool event(QEvent* ev) override;
  void focusOutEvent(QFocusEvent* ev) override;

 private:
  QPointer<JGRIDE> grid_;
};
