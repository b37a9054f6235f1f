#pragma once
// What the pages of the general-parameters dialog share: a child widget
// built from its control table, the bold 8-point "MS Sans Serif" of its
// labels and boxes, group-box captions in the standard colour 1, and the
// keyboard mode of data windows, in which Enter, Return and Down move to
// the next field of the page and Up to the previous one (Space still
// presses a button; a drop-down list keeps its arrows; a grid its keys).
// GUI thread only; the page belongs to its parent.

#include <QCheckBox>
#include <QWidget>
#include <initializer_list>

#include "platform/gui/DialogResource.h"

class PAGINAPARGEN : public QWidget {
  Q_OBJECT
 public:
  PAGINAPARGEN(QWidget* parent, const gui::DialogResource& recurso, const gui::Operations& operaciones = {});

  const gui::BuiltDialog& controles() const { return built_; }
  QWidget* control(const std::string& nombre) const { return built_.byName(nombre); }
  QCheckBox* casilla(const std::string& nombre) const { return built_.get<QCheckBox>(nombre); }
  // Enter, Return, Up and Down walk the page's fields.
  void TECLADODATOS();

 protected:
  void negrita(std::initializer_list<const char*> nombres);
  // Bold, in the standard colour 1.
  void grupoColor1(const char* nombre, bool enNegrita);
  template <class W>
  W* sustituye(int id, W* w) {
    built_.replace(id, w);
    return w;
  }

 private:
  gui::BuiltDialog built_;
};
