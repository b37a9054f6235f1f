#pragma once
// The modal warning: a read-only text, "&Si, cancelar" (the default button),
// "&Continuar" and the check box "No volver a mostrar esta advertencia".
// CANCELADO is true from creation and turns false only through "&Continuar";
// any other way out (the close box, Escape, Return) leaves it true. Each
// call of ADVIERTE makes a new dialog, so every run starts clear.

#include <QDialog>

#include "platform/gui/DialogResource.h"
#include "platform/gui/QtWindow.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class VADVIERTE : public QDialog, public gui::QtWindow {
 public:
  explicit VADVIERTE(ui::Window* owner);
  static const gui::DialogResource& resource();

  QWidget* widget() const override { return const_cast<VADVIERTE*>(this); }
  void SEGUIR();
  void CANCELAR();

  QPushButton* OCCCANCELAR = nullptr;
  QCheckBox* ODCNOMOSTRAR = nullptr;
  QPlainTextEdit* ODCTEXTO = nullptr;
  QPushButton* OCCSEGUIR = nullptr;
  bool CANCELADO = true;
};
